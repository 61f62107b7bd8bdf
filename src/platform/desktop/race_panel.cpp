/*
 * Lays out a race window and paints the column beside the player's picture. race_layout splits an
 * output into the two rectangles, and the size functions apply the same proportions when a window
 * is chosen. draw_race_column fills a buffer of the column's size with the rival's scaled picture,
 * then puts the text from race_lines beneath it.
 */
#include "platform/desktop/race_panel.h"

#include <algorithm>

#include "platform/desktop/panel_text.h"

namespace qv {

namespace {

constexpr uint32_t BACKGROUND = 0xFF000000;
constexpr uint32_t TEXT = 0xFFC0C0C0;

} // namespace

RaceLayout race_layout(Size output) {
    // The picture and the column together are 3:2 units wide for 3 high.
    const int w = std::min(output.w * 2 / 3, output.h * 4 / 3) / 4 * 4;
    if (w <= 0) return {};
    RaceLayout l;
    // w is a multiple of 4, so its half and three quarters are exact. In 1000x600 the bound 666
    // becomes 664: a 664x498 picture at (2, 51) and a 332x498 column at x 666.
    const int x = (output.w - w - w / 2) / 2;
    const int y = (output.h - w * 3 / 4) / 2;
    l.picture = {x, y, w, w * 3 / 4};
    l.column = {x + w, y, w / 2, w * 3 / 4};
    return l;
}

Size race_window_size(Size picture) {
    return {picture.w + picture.w / 2, picture.h};
}

// Rounding down keeps the sum inside: of 1000 the picture gets 666, and 666 + 333 is 999.
Size race_picture_room(Size usable) {
    return {usable.w * 2 / 3, usable.h};
}

namespace {

std::string spaced(std::string word) {
    std::replace(word.begin(), word.end(), '_', ' ');
    return word;
}

} // namespace

std::vector<std::string> race_lines(const RaceFacts& f) {
    std::vector<std::string> lines = {"you   " + std::to_string(f.player_score),
                                      "rival " + std::to_string(f.rival_score)};
    if (!f.player_end.empty()) lines.push_back("you: " + spaced(f.player_end));
    if (!f.rival_end.empty()) lines.push_back("rival: " + spaced(f.rival_end));
    // A filled rival_end marks the rival's end, so the verdict waits for both games.
    if (f.player_ended && !f.rival_end.empty()) {
        if (f.player_score == f.rival_score)
            lines.emplace_back("a draw");
        else
            lines.emplace_back(f.player_score > f.rival_score ? "you win" : "rival wins");
    }
    return lines;
}

void draw_race_column(std::vector<uint32_t>& argb, Size size, const std::vector<uint8_t>& pixels,
                      Size screen, const std::array<uint32_t, 16>& palette, const RaceFacts& f) {
    argb.assign(static_cast<size_t>(std::max(size.w, 0)) * static_cast<size_t>(std::max(size.h, 0)),
                BACKGROUND);
    if (size.w <= 0 || size.h <= 0) return;
    const int pic_h = std::min(size.w * 3 / 4, size.h);
    if (screen.w > 0 && screen.h > 0 &&
        pixels.size() == static_cast<size_t>(screen.w) * static_cast<size_t>(screen.h)) {
        // Nearest neighbour: each column pixel shows the screen pixel at its centre.
        for (int y = 0; y < pic_h; ++y) {
            // With 249 rows from a 200-high screen, y 248 reads 497 * 200 / 498 = 199, still the
            // last row.
            const int sy = static_cast<int>((2LL * y + 1) * screen.h / (2LL * pic_h));
            for (int x = 0; x < size.w; ++x) {
                const int sx = static_cast<int>((2LL * x + 1) * screen.w / (2LL * size.w));
                const size_t at =
                    static_cast<size_t>(y) * static_cast<size_t>(size.w) + static_cast<size_t>(x);
                const size_t from = static_cast<size_t>(sy) * static_cast<size_t>(screen.w) +
                                    static_cast<size_t>(sx);
                argb[at] = palette[pixels[from] & 0x0F];
            }
        }
    }
    const int k = std::max(1, size.w / (PANEL_GLYPH_PX * 16));
    int y = pic_h + PANEL_GLYPH_PX * k;
    for (const std::string& line : race_lines(f)) {
        if (y + PANEL_GLYPH_PX * k > size.h) break;
        draw_text_argb(argb, size, PANEL_GLYPH_PX * k, y, k, line, TEXT);
        y += PANEL_GLYPH_PX * k * 3 / 2;
    }
}

} // namespace qv
