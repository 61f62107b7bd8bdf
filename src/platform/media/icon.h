// The application icon: the target figure as the game draws it
// (PICTURE_TARGET on a 640x480 screen), cropped square. The installed icons
// (qv_make_icon) and the window's own icon are both these pixels.
#pragma once

#include <string>

#include "gfx/device.h"

namespace qv {

// The figure fits in this square on a 640x480 screen (41 pixels across).
constexpr int ICON_PIXELS = 48;

// Draws the icon into `icon` (ICON_PIXELS * scale square, the game's 16
// colours, each pixel enlarged `scale` times). Returns false with the
// graphics error's text in `error`.
bool draw_icon(Device& icon, int scale, std::string& error);

} // namespace qv
