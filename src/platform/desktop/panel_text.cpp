/*
 * Paints text as filled boxes: draw_text_argb turns each set font bit into one fill_argb call,
 * whose clipping drops the glyph rows above or below the picture.
 */
#include "platform/desktop/panel_text.h"

#include <algorithm>

#include "gfx/font8x8.h"

namespace qv {

void fill_argb(std::vector<uint32_t>& argb, Size size, Rect r, uint32_t colour) {
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, size.w);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, size.h);
    for (int y = y0; y < y1; ++y)
        std::fill(argb.begin() + y * size.w + x0, argb.begin() + y * size.w + x1, colour);
}

void draw_text_argb(std::vector<uint32_t>& argb, Size size, int x, int y, int k,
                    const std::string& text, uint32_t colour) {
    for (const char c : text) {
        if (x + PANEL_GLYPH_PX * k > size.w) return;
        const Glyph& g = glyph_for(static_cast<uint8_t>(c));
        // Each glyph row is a bit mask whose 0x80 bit is the leftmost pixel, so the mask moves
        // right as the column grows.
        for (int row = 0; row < PANEL_GLYPH_PX; ++row)
            for (int col = 0; col < PANEL_GLYPH_PX; ++col)
                if (g[static_cast<size_t>(row)] & (0x80 >> col))
                    fill_argb(argb, size, {x + col * k, y + row * k, k, k}, colour);
        x += PANEL_GLYPH_PX * k;
    }
}

} // namespace qv
