// The colours the 16 palette indices are shown in. The game draws indices
// only; a host turns them into colours through one of these palettes, so the
// framebuffer, traces, replays and screenshots' indices are the same whichever
// is chosen. Besides the exact palette there is one for each kind of
// dichromacy and one of high contrast, chosen by measurement (docs/ACCESS.md).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

enum class PaletteName { exact, protanopia, deuteranopia, tritanopia, high_contrast };

// 0xRRGGBB for each palette index.
using PaletteRgb = std::array<uint32_t, 16>;

constexpr PaletteName ALL_PALETTES[] = {PaletteName::exact, PaletteName::protanopia,
                                        PaletteName::deuteranopia, PaletteName::tritanopia,
                                        PaletteName::high_contrast};

const PaletteRgb& palette_rgb(PaletteName p);

// "exact", "protanopia", "deuteranopia", "tritanopia", "high-contrast".
std::string_view palette_word(PaletteName p);
std::optional<PaletteName> palette_from_word(std::string_view word);

// "exact, protanopia, deuteranopia, tritanopia or high-contrast".
std::string_view palette_words();

} // namespace qv
