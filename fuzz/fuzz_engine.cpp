// Drives whole games from fuzzer input: a seed, a mode, the autopilot flag and
// a key stream. After every frame the world's rules must hold, the drawing
// area must be the play field again, and no pixel outside the play field may
// change except inside the panel's counters, which RENEW repaints.
//
// Input layout: 4 bytes seed, 1 byte mode, 1 byte flags, then per frame one
// byte n (n % 4 keys this frame) followed by one byte per key: bit 7 set is an
// extended key (arrows mostly, any scan code sometimes), else an ordinary
// character (0 is refused by the queue, as it should be).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checks/rules.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "gfx/crc.h"
#include "panel/panel.h"

namespace {

using namespace qv;

// Frames run after the key stream is used up, so explosions, level changes
// and game overs the keys set up get played out.
constexpr uint64_t TAIL_FRAMES = 300;
constexpr uint64_t MAX_FRAMES = 2000;

struct Span {
    size_t offset;
    size_t length;
};

// The harness's own loops are left out of the coverage the fuzzer steers by.
#define QV_HARNESS __attribute__((no_sanitize("coverage")))

QV_HARNESS bool guarded(const World& w, int x, int y) {
    if (x >= w.MIN_X && x <= w.MAX_X && y >= w.MIN_Y && y <= w.MAX_Y) return false;
    for (const PanelBox& b : PANEL_VALUE_BOXES) // RENEW repaints these
        if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2) return false;
    return true;
}

// Runs of pixels outside the play field that nothing may change once the
// frame and panel are drawn.
QV_HARNESS std::vector<Span> guarded_spans(const Game& g) {
    std::vector<Span> spans;
    for (int y = 0; y < g.dev.height; ++y) {
        int x = 0;
        while (x < g.dev.width) {
            while (x < g.dev.width && !guarded(g.w, x, y))
                ++x;
            const int start = x;
            while (x < g.dev.width && guarded(g.w, x, y))
                ++x;
            if (x > start)
                spans.push_back({static_cast<size_t>(y) * static_cast<size_t>(g.dev.width) +
                                     static_cast<size_t>(start),
                                 static_cast<size_t>(x - start)});
        }
    }
    return spans;
}

[[noreturn]] void broken(const Game& g, const std::string& what) {
    fuzz::broken("frame " + std::to_string(g.frame) + ": " + what);
}

QV_HARNESS void check_screen(const Game& g, const std::vector<uint8_t>& start_picture,
                             const std::vector<Span>& spans) {
    const Device& d = g.dev;
    if (d.pixels.size() != static_cast<size_t>(d.width) * static_cast<size_t>(d.height) ||
        d.pixels.size() != start_picture.size())
        broken(g, "the framebuffer changed size");
    if (d.open && (d.vp_x1 != g.w.MIN_X || d.vp_y1 != g.w.MIN_Y || d.vp_x2 != g.w.MAX_X ||
                   d.vp_y2 != g.w.MAX_Y || !d.clip))
        broken(g, "the drawing area is no longer the clipped play field");
    for (const Span& s : spans)
        if (std::memcmp(d.pixels.data() + s.offset, start_picture.data() + s.offset, s.length))
            broken(g, "a pixel outside the play field changed");
    if (screen_crc(d) != framebuffer_crc(d))
        broken(g, "the screen's kept CRC is not the CRC of the whole screen");
}

void queue_key(Keyboard& kb, uint8_t k) {
    if (k & 0x80u) {
        static constexpr uint8_t arrows[] = {LEFT, RIGHT, 72, 80};
        const uint8_t scan = (k & 0x40u) ? static_cast<uint8_t>(k & 0x3Fu) : arrows[k & 3u];
        push_extended(kb, scan);
    } else {
        push_key(kb, k);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    uint32_t seed;
    std::memcpy(&seed, data, 4);
    const Mode mode = SUPPORTED_MODES[data[4] % std::size(SUPPORTED_MODES)];
    const bool autopilot = data[5] & 1u;
    size_t pos = 6;

    static Game g; // reused so every input does not pay for a new framebuffer
    g = Game{};
    g.dev.display = mode;
    StartOptions so;
    so.seed = seed;
    so.autopilot = autopilot;
    if (!start_game(g, so).ok) broken(g, "a supported mode failed to start");
    std::string rule = check_world_rules(g, nullptr);
    if (!rule.empty()) broken(g, rule);
    const std::vector<uint8_t> start_picture = g.dev.pixels;
    // The play field depends on the mode alone.
    static std::vector<Span> spans_of_mode[std::size(SUPPORTED_MODES)];
    std::vector<Span>& spans = spans_of_mode[data[4] % std::size(SUPPORTED_MODES)];
    if (spans.empty()) spans = guarded_spans(g);

    uint64_t tail = 0;
    World before;
    while (g.end == GameEnd::none && g.frame < MAX_FRAMES && tail < TAIL_FRAMES) {
        if (pos < size) {
            const unsigned n = data[pos++] % 4u;
            for (unsigned i = 0; i < n && pos < size; ++i)
                queue_key(g.kb, data[pos++]);
        } else {
            ++tail;
        }
        before = g.w;
        step_game(g);
        rule = check_world_rules(g, &before);
        if (!rule.empty()) broken(g, rule);
        if (g.kb.count < 0 || g.kb.count > KEY_QUEUE_KEYSTROKES) broken(g, "key queue overran");
        check_screen(g, start_picture, spans);
    }
    return 0;
}
