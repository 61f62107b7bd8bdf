// Our own 8x8 bitmap font: printable ASCII and the code page 862 Hebrew
// letters (0x80 alef .. 0x9A tav). Other bytes show a placeholder box.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

// Eight rows, top first; in each row bit 7 is the leftmost pixel.
using Glyph = std::array<uint8_t, 8>;

const Glyph& glyph_for(uint8_t code);

// A glyph's lit pixels in drawing order (rows from the top, each from the
// left), each as row × 8 + column.
struct GlyphPixels {
    uint8_t count = 0;
    std::array<uint8_t, 64> at{};
};

const GlyphPixels& glyph_pixels_for(uint8_t code);
// True when `code` has a real glyph of its own (not the placeholder).
bool has_glyph(uint8_t code);

} // namespace qv
