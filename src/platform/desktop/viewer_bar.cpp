/*
 * Lays out, words and draws the bar under the picture, and maps a click on it back to a frame.
 * bar_layout takes the height from bar_height and fits the picture into the rows that are left;
 * draw_bar fills a pixel buffer with the timeline, if there is one, and the line from bar_text.
 */
#include "platform/desktop/viewer_bar.h"

#include <algorithm>

#include "driver/viewer.h"
#include "platform/desktop/panel_text.h"

namespace qv {

namespace {

constexpr uint32_t BACKGROUND = 0xFF181818;
constexpr uint32_t TRACK = 0xFF404040;
constexpr uint32_t PLAYED = 0xFF00AAAA; // the game's cyan
constexpr uint32_t TEXT = 0xFFC0C0C0;
constexpr int MIN_BAR_PX = 12; // one line of text and a thin timeline

} // namespace

int bar_height(Size output) {
    if (output.w <= 0 || output.h < 4 * MIN_BAR_PX) return 0;
    // The picture and the bar together are 640 x (480 + BAR_UNIT_ROWS) units.
    const int by_width = output.w * BAR_UNIT_ROWS / PICTURE_UNIT.w;
    const int by_height = output.h * BAR_UNIT_ROWS / (PICTURE_UNIT.h + BAR_UNIT_ROWS);
    // The smaller value wins, so the bar keeps the picture's scale whichever side limits it:
    // 1280x504 gives 48 by width but 24 by height, hence 24.
    return std::max(std::min(by_width, by_height), MIN_BAR_PX);
}

BarLayout bar_layout(Size output) {
    const int h = bar_height(output);
    BarLayout l;
    l.picture = picture_rect({output.w, output.h - h});
    l.bar = {0, output.h - h, output.w, h};
    if (h == 0) l.bar = {};
    return l;
}

std::string bar_text(const BarFacts& f) {
    std::string t;
    if (f.timeline) {
        t = viewer_clock_text(f.frame, f.fps) + " / " + viewer_clock_text(f.last_frame, f.fps) +
            "  frame " + std::to_string(f.frame) + " / " + std::to_string(f.last_frame) + "  " +
            f.speed + (f.paused ? "  paused" : "") + "  ";
    }
    t += f.autopilot ? "autopilot" : "player";
    if (!f.keys.empty()) t += ": " + f.keys;
    return t;
}

void draw_bar(std::vector<uint32_t>& argb, Size size, const BarFacts& f) {
    // Negative sizes are clamped before the cast, which would turn them into huge unsigned counts.
    argb.assign(static_cast<size_t>(std::max(size.w, 0)) * static_cast<size_t>(std::max(size.h, 0)),
                BACKGROUND);
    if (size.w <= 0 || size.h <= 0) return;
    int text_top = 0;
    if (f.timeline) {
        const int track_h = std::max(size.h / 4, 2);
        fill_argb(argb, size, {0, 0, size.w, track_h}, TRACK);
        // At least 1, so a replay whose last frame is 0 does not divide by zero.
        const uint64_t last = std::max<uint64_t>(f.last_frame, 1);
        const auto played =
            static_cast<int>(std::min(f.frame, last) * static_cast<uint64_t>(size.w) / last);
        fill_argb(argb, size, {0, 0, played, track_h}, PLAYED);
        text_top = track_h;
    }
    const int room = size.h - text_top;
    const int k = std::max(1, room / (PANEL_GLYPH_PX + 4));
    const int y = text_top + (room - PANEL_GLYPH_PX * k) / 2;
    draw_text_argb(argb, size, k * 4, y, k, bar_text(f), TEXT);
}

uint64_t bar_frame_at(int x, int width, uint64_t last_frame) {
    if (width <= 1 || x <= 0) return 0;
    if (x >= width - 1) return last_frame;
    // Adding half the divisor rounds to the nearest frame: with width 101 and last frame 10, x 54
    // gives 5 and x 55 gives 6.
    return (static_cast<uint64_t>(x) * last_frame + static_cast<uint64_t>(width - 1) / 2) /
           static_cast<uint64_t>(width - 1);
}

} // namespace qv
