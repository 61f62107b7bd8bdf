// Any text given to the replay parser is either refused with a one-line
// message or gives a replay whose keys and check lines are in frame order,
// within the limits, and up to its last frame; parsing it again agrees.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/replay.h"
#include "fuzz_support.h"
#include "gfx/keyboard.h"

using qv::fuzz::broken;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qv::ReplayLimits limits;
    limits.max_lines = 4096;
    qv::Replay r;
    std::string error;
    if (!qv::parse_replay(text, r, error, limits)) {
        if (error.empty() || error.find('\n') != std::string::npos)
            broken("refused without a one-line message");
        return 0;
    }
    if (!error.empty()) broken("accepted with a message");
    if (!qv::is_supported_mode(r.header.mode)) broken("an unsupported mode");
    uint64_t last = 1;
    int in_frame = 0;
    for (const qv::TimedKey& k : r.keys) {
        if (k.frame < last || k.frame == 0 || k.frame > r.last_frame)
            broken("a key out of frame order");
        in_frame = k.frame == last ? in_frame + 1 : 1;
        if (in_frame > qv::KEY_QUEUE_KEYSTROKES)
            broken("more keys in a frame than the queue holds");
        if (!k.key.extended && k.key.code == 0) broken("a lone 0");
        last = k.frame;
    }
    uint64_t due = qv::REPLAY_CHECK_INTERVAL;
    for (const qv::ReplayCheck& c : r.checks) {
        if (c.frame != due || c.frame > r.last_frame) broken("a check line out of place");
        due += qv::REPLAY_CHECK_INTERVAL;
    }
    if (r.last_frame > limits.max_frame) broken("past the frame limit");
    if (r.has_end && r.end.frame != r.last_frame) broken("the end line is not the last frame");
    qv::Replay again;
    std::string error2;
    if (!qv::parse_replay(text, again, error2, limits) || again.keys.size() != r.keys.size() ||
        again.checks.size() != r.checks.size() || again.last_frame != r.last_frame)
        broken("a second parse disagrees");
    return 0;
}
