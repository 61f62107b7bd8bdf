// The game's pixels on the screen: uploaded to the window's textures,
// scaled sharply to the 4:3 picture and presented; and F12's screenshots
// and F9's clips.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/device.h"
#include "platform/desktop/video.h"
#include "platform/media/clip_ring.h"

namespace qv {

// Shows the pixels if they changed (or always, with `force`: the window was
// uncovered, resized, ...).
void present(Window& w, const std::vector<uint8_t>& pixels, bool force);

// Where the picture goes in `output`: beside a race's column when racing.
Rect picture_area(const Window& w, Size output);

// A race's column, drawn with the renderer (before it presents) or into the
// window's surface (`whole`: the surface is sent whole, else the column's
// rectangle is added to w.updates).
void present_race_with_renderer(Window& w, Size output);
void present_race_in_surface(Window& w, SDL_Surface* s, bool whole);

// The renderer lost its textures' contents: upload everything again.
void forget_picture(Window& w);

// Saves the screen as an indexed PNG under a new name in the current
// directory and prints the name (or one error line).
void save_snapshot(const Device& dev, const PaletteRgb& palette);

// Saves the frames the ring holds as quilvarendos-DATE-TIME.gif in the
// current directory and prints its name (F9).
void save_clip(const ClipRing& ring);

} // namespace qv
