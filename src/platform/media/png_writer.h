// Saves the native screen as an indexed-colour PNG (16-entry palette, one
// image pixel per screen pixel).
#pragma once

#include <cstdio>
#include <string>

#include "gfx/device.h"

namespace qv {

bool write_indexed_png(std::FILE* file, const Device& dev, std::string& error);
bool write_indexed_png(const std::string& path, const Device& dev, std::string& error);

} // namespace qv
