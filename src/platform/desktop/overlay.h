// The banner (banner.h) drawn over the presented picture: with a renderer as
// a texture, without one written into the window's surface. Only
// the window's pixels change; the game's framebuffer is never touched.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "driver/view.h"
#include "platform/desktop/banner.h"
#include "platform/desktop/sdl_handles.h"

namespace qv {

struct Overlay {
    std::vector<std::string> lines; // none: nothing is drawn
    Banner banner;                  // the lines drawn, at `scale`
    int scale = 0;
    TextureHandle texture; // the banner on the renderer (freed before it: declared after it)
    SDL_Renderer* texture_owner = nullptr;
};

// Sets the lines to show; true when they changed (the picture must then be
// presented again, whole).
bool set_overlay_lines(Overlay& o, std::vector<std::string> lines);

// Lets the banner's texture go (before its renderer does, or when the
// renderer lost its textures).
void forget_overlay_texture(Overlay& o);

// Draws the banner over the picture at `picture`: on the renderer's target,
// or into `surface` (adding the rectangle it changed to `updates`).
void draw_overlay(Overlay& o, SDL_Renderer* renderer, const Rect& picture);
void draw_overlay(Overlay& o, SDL_Surface* surface, const Rect& picture,
                  std::vector<SDL_Rect>& updates);

} // namespace qv
