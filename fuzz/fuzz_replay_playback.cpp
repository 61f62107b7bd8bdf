// A changed replay either fails or plays the same game: the input is a replay
// file (the seeds are the fixtures, which the fuzzer then alters). If its
// header is that of a fixture and it plays in sync, every frame it played
// must be the fixture's frame, pixel for pixel; a change in effect that the
// checks let through is a finding.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "driver/driver.h"
#include "driver/replay_check.h"
#include "fuzz_support.h"
#include "gfx/crc.h"

using qv::fuzz::broken;

namespace {

constexpr uint64_t MAX_FRAMES = 1200; // keeps each input quick

using HeaderKey = std::tuple<int, int, uint32_t, bool>; // mode, seed, autopilot

HeaderKey key_of(const qv::ReplayHeader& h) {
    return {h.mode.width, h.mode.height, h.seed, h.autopilot};
}

// Plays `text`; returns false if it does not start. `crcs` gets every frame's
// framebuffer CRC, frame 0 first.
bool play(const std::string& text, qv::Driver& d, std::vector<uint32_t>& crcs) {
    auto playback = std::make_shared<qv::ReplayPlayback>();
    qv::StringLineSource first(text);
    std::string error;
    if (!qv::prepare_replay(first, std::make_unique<qv::StringLineSource>(text), *playback, error))
        return false;
    if (error.find('\n') != std::string::npos) broken("a message over two lines");
    qv::RunSetup setup;
    setup.mode = playback->header.mode;
    setup.seed = playback->header.seed;
    setup.autopilot = playback->header.autopilot;
    setup.frame_limit = MAX_FRAMES;
    setup.replay = playback;
    if (!qv::driver_start(d, setup, qv::DisplayFacts{}).empty()) broken("start-up failed");
    // The whole screen's CRC, which the kept one the playback checks with
    // must equal.
    const auto take = [&crcs, &d] {
        const uint32_t whole = qv::framebuffer_crc(d.game->dev);
        if (qv::screen_crc(d.game->dev) != whole) broken("the kept screen CRC differs");
        crcs.push_back(whole);
    };
    take();
    while (!qv::driver_done(d)) {
        qv::driver_step(d);
        take();
    }
    return true;
}

// The fixtures' games, by header.
const std::map<HeaderKey, std::vector<uint32_t>>& fixtures() {
    static const auto* all = [] {
        auto* m = new std::map<HeaderKey, std::vector<uint32_t>>();
        for (const char* name : {"human_640x480.qvr", "autopilot_640x200.qvr"}) {
            std::ifstream in(std::string(QV_FIXTURE_DIR) + "/" + name, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            qv::Replay r;
            std::string error;
            if (!qv::parse_replay(s.str(), r, error)) broken(std::string("fixture ") + name);
            qv::Driver d;
            std::vector<uint32_t> crcs;
            play(s.str(), d, crcs);
            (*m)[key_of(r.header)] = crcs;
        }
        return m;
    }();
    return *all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto& known = fixtures();
    qv::Driver d;
    std::vector<uint32_t> crcs;
    if (!play(text, d, crcs)) return 0;
    if (d.end == qv::RunEnd::replay_out_of_sync) return 0; // caught
    const auto it = known.find(key_of(d.checker.playback->header));
    if (it == known.end()) return 0; // some other game: only must not crash
    // What a passed check line vouches for (with a hash: every frame up to
    // it; a file without one is only checked every 60th frame) must be the
    // recorded game. A file without its end line plays its tail unchecked,
    // and says so (replay=partial, exit code 4).
    if (d.checker.playback->header.version < 2) return 0;
    const std::vector<uint32_t>& original = it->second;
    const uint64_t vouched = d.checker.verified_through;
    for (size_t f = 0; f <= vouched && f < crcs.size() && f < original.size(); ++f)
        if (crcs[f] != original[f])
            broken("a changed replay played in sync but frame " + std::to_string(f) +
                   " differs from the recording");
    if (d.checker.reached_end_line && crcs.size() != original.size())
        broken("a changed replay ended in sync at another frame than the recording");
    return 0;
}
