// Our font's words and plain boxes on an ARGB picture the window draws
// beside the game's own pixels (the viewer's bar, a race's column). Pure; no
// SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/view.h"

namespace qv {

// The font's glyphs are this many pixels square.
constexpr int PANEL_GLYPH_PX = 8;

// `r` in `colour`, cut to the picture (`argb` is `size.w` x `size.h`).
void fill_argb(std::vector<uint32_t>& argb, Size size, Rect r, uint32_t colour);

// `text` from (x, y) in `colour`, each font pixel `k` x `k`; a glyph that
// would pass the right edge and all after it are left out.
void draw_text_argb(std::vector<uint32_t>& argb, Size size, int x, int y, int k,
                    const std::string& text, uint32_t colour);

} // namespace qv
