#include "platform/desktop/viewer_bar.h"

#include <algorithm>

#include "driver/viewer.h"
#include "gfx/font8x8.h"

namespace qv {

namespace {

constexpr uint32_t BACKGROUND = 0xFF181818;
constexpr uint32_t TRACK = 0xFF404040;
constexpr uint32_t PLAYED = 0xFF00AAAA; // the game's cyan
constexpr uint32_t TEXT = 0xFFC0C0C0;
constexpr int MIN_BAR_PX = 12; // one line of text and a thin timeline
constexpr int GLYPH_PX = 8;

void fill(std::vector<uint32_t>& argb, Size size, Rect r, uint32_t colour) {
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, size.w);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, size.h);
    for (int y = y0; y < y1; ++y)
        std::fill(argb.begin() + y * size.w + x0, argb.begin() + y * size.w + x1, colour);
}

// `text` from (x, y), each font pixel `k` x `k`, cut at the bar's right edge.
void draw_text(std::vector<uint32_t>& argb, Size size, int x, int y, int k,
               const std::string& text) {
    for (const char c : text) {
        if (x + GLYPH_PX * k > size.w) return;
        const Glyph& g = glyph_for(static_cast<uint8_t>(c));
        for (int row = 0; row < GLYPH_PX; ++row)
            for (int col = 0; col < GLYPH_PX; ++col)
                if (g[static_cast<size_t>(row)] & (0x80 >> col))
                    fill(argb, size, {x + col * k, y + row * k, k, k}, TEXT);
        x += GLYPH_PX * k;
    }
}

} // namespace

int bar_height(Size output) {
    if (output.w <= 0 || output.h < 4 * MIN_BAR_PX) return 0;
    // The picture and the bar together are 640 x (480 + BAR_UNIT_ROWS) units.
    const int by_width = output.w * BAR_UNIT_ROWS / PICTURE_UNIT.w;
    const int by_height = output.h * BAR_UNIT_ROWS / (PICTURE_UNIT.h + BAR_UNIT_ROWS);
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
    argb.assign(static_cast<size_t>(std::max(size.w, 0)) * static_cast<size_t>(std::max(size.h, 0)),
                BACKGROUND);
    if (size.w <= 0 || size.h <= 0) return;
    int text_top = 0;
    if (f.timeline) {
        const int track_h = std::max(size.h / 4, 2);
        fill(argb, size, {0, 0, size.w, track_h}, TRACK);
        const uint64_t last = std::max<uint64_t>(f.last_frame, 1);
        const auto played =
            static_cast<int>(std::min(f.frame, last) * static_cast<uint64_t>(size.w) / last);
        fill(argb, size, {0, 0, played, track_h}, PLAYED);
        text_top = track_h;
    }
    const int room = size.h - text_top;
    const int k = std::max(1, room / (GLYPH_PX + 4));
    const int y = text_top + (room - GLYPH_PX * k) / 2;
    draw_text(argb, size, k * 4, y, k, bar_text(f));
}

uint64_t bar_frame_at(int x, int width, uint64_t last_frame) {
    if (width <= 1 || x <= 0) return 0;
    if (x >= width - 1) return last_frame;
    return (static_cast<uint64_t>(x) * last_frame + static_cast<uint64_t>(width - 1) / 2) /
           static_cast<uint64_t>(width - 1);
}

} // namespace qv
