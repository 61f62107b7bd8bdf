// Saves the native screen as an indexed-colour PNG (16-entry palette, one
// image pixel per screen pixel).
#pragma once

#include <cstdio>
#include <string>

#include "driver/palettes.h"
#include "gfx/device.h"

namespace qv {

// The image keeps the screen's palette indices; `palette` is its colour table.
bool write_indexed_png(std::FILE* file, const Device& dev, std::string& error,
                       const PaletteRgb& palette = palette_rgb(PaletteName::exact));
bool write_indexed_png(const std::string& path, const Device& dev, std::string& error,
                       const PaletteRgb& palette = palette_rgb(PaletteName::exact));

} // namespace qv
