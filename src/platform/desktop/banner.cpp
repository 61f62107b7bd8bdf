/*
 * Chooses the words shown over the window's picture and turns them into a block of pixels.
 * banner_lines picks the text from the play's state, and an empty list means no banner.
 * make_banner measures that text in unscaled font pixels, then fills the background, the border
 * and the glyphs in that order, multiplying by the scale as it writes. banner_scale and
 * banner_place give the enlargement and the position from the picture's size. No state is kept
 * between calls.
 */
#include "platform/desktop/banner.h"

#include <algorithm>

#include "driver/speeds.h"
#include "gfx/font8x8.h"

namespace qv {

namespace {
constexpr uint32_t INK = 0xFFFFFFFFu;
constexpr uint32_t PAPER = 0xFF000000u;  // black
constexpr uint32_t BORDER = 0xFF3F7FBFu; // a blue none of the palettes has
constexpr int MARGIN_CELLS = 1;          // around the text, in glyph widths
constexpr int LINE_GAP_PX = 4;           // between lines, before scaling
} // namespace

std::vector<std::string> banner_lines(const TitleFacts& f, bool speed_changed) {
    const std::string score = "Score " + std::to_string(f.score);
    switch (f.state) {
    case PlayStage::paused:
        return {"PAUSED", key_shown(*f.keys, Control::pause) + ": go on   " +
                              key_shown(*f.keys, Control::quit) +
                              (f.watching ? ": stop" : ": quit")};
    case PlayStage::game_over: {
        std::vector<std::string> lines = {"GAME OVER", score,
                                          key_shown(*f.keys, Control::enter) + ": play again   " +
                                              key_shown(*f.keys, Control::quit) + ": quit"};
        const std::string send = key_shown(*f.keys, Control::submit);
        // The hint needs both a board and a key that can be shown, so the line never starts with a
        // bare colon.
        if (f.board_set && !send.empty()) lines.push_back(send + ": send to the board");
        return lines;
    }
    case PlayStage::replay_finished:
        return {"REPLAY FINISHED", score,
                key_shown(*f.keys, Control::enter) + ": watch again   " +
                    key_shown(*f.keys, Control::quit) + ": quit"};
    // These states have no text of their own and fall through to the speed message; the states
    // above return first, so a speed change is not announced over them.
    case PlayStage::stopped: // --frames: the last picture as it is, for a look at it
    case PlayStage::not_started:
    case PlayStage::left:
    case PlayStage::playing:
    case PlayStage::watching:
        break;
    }
    if (!speed_changed) return {};
    const std::string_view name = speed_name(f.fps);
    // A rate of 0 means no pacing, so it gets its own wording instead of "0 frames a second".
    if (f.fps == 0) return {"Speed: frames back to back"};
    return {"Speed: " + (name.empty() ? std::to_string(f.fps) + " frames a second"
                                      : std::string(name) + " (" + std::to_string(f.fps) +
                                            " frames a second)")};
}

Banner make_banner(const std::vector<std::string>& lines, int scale) {
    Banner b;
    // Nothing to draw gives a banner of zero width and height with no pixels.
    if (lines.empty() || scale < 1) return b;
    size_t longest = 0;
    for (const std::string& l : lines)
        longest = std::max(longest, l.size());
    const int cols = static_cast<int>(longest) + 2 * MARGIN_CELLS;
    // Eight pixels above and below the text, and no gap after the last line: two lines take 2 * 12
    // - 4 + 16 = 36 rows, or 72 pixels at scale 2.
    const int rows_px = static_cast<int>(lines.size()) * (8 + LINE_GAP_PX) - LINE_GAP_PX + 16;
    b.width = cols * 8 * scale;
    b.height = rows_px * scale;
    b.argb.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), PAPER);
    const auto put = [&](int x, int y, uint32_t c) {
        b.argb[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)] = c;
    };
    // The border is one font pixel thick and lies inside the margin, so the text drawn later does
    // not touch it.
    for (int x = 0; x < b.width; ++x)
        for (int t = 0; t < scale; ++t) {
            put(x, t, BORDER);
            put(x, b.height - 1 - t, BORDER);
        }
    for (int y = 0; y < b.height; ++y)
        for (int t = 0; t < scale; ++t) {
            put(t, y, BORDER);
            put(b.width - 1 - t, y, BORDER);
        }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Each line centred in the box.
        const int left_px = (cols * 8 - static_cast<int>(line.size()) * 8) / 2;
        // The second line starts at 8 + 12 = 20, still unscaled.
        const int top_px = 8 + static_cast<int>(i) * (8 + LINE_GAP_PX);
        for (size_t c = 0; c < line.size(); ++c) {
            const Glyph& g = glyph_for(static_cast<uint8_t>(line[c]));
            for (int gy = 0; gy < 8; ++gy)
                for (int gx = 0; gx < 8; ++gx) {
                    // The high bit of a glyph row is its leftmost pixel; clear bits leave the
                    // background as it is.
                    if (!(g[static_cast<size_t>(gy)] & (0x80u >> gx))) continue;
                    const int x0 = (left_px + static_cast<int>(c) * 8 + gx) * scale;
                    const int y0 = (top_px + gy) * scale;
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            put(x0 + sx, y0 + sy, INK);
                }
        }
    }
    return b;
}

int banner_scale(int picture_h) {
    // Whole steps only: a picture 480 high gives 2, and one under 240 would give 0 but is held at
    // 1.
    return std::clamp(picture_h / 240, 1, 8);
}

Rect banner_place(const Rect& picture, Size size) {
    return {picture.x + (picture.w - size.w) / 2, picture.y + (picture.h - size.h) / 3, size.w,
            size.h};
}

} // namespace qv
