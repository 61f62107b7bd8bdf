// A race's column on the screen: drawn by race_panel, then copied into the
// window beside the picture, with the renderer or into the window's surface.
#include <cstring>

#include "platform/desktop/present.h"
#include "platform/desktop/viewer_bar.h"

namespace qv {

namespace {

// What the picture and a race's column share: the output above the bar.
Size above_bar(const Window& w, Size output) {
    return w.with_bar ? Size{output.w, output.h - bar_height(output)} : output;
}

// Draws the column for `output` into w.race_argb; its place, or an empty
// rectangle when not racing or there is no room.
Rect draw_column(Window& w, Size output) {
    if (!w.race_pixels) return {};
    const Rect at = race_layout(above_bar(w, output)).column;
    if (at.w <= 0 || at.h <= 0) return {};
    draw_race_column(w.race_argb, {at.w, at.h}, *w.race_pixels, w.screen_size, w.palette,
                     w.race_facts);
    return at;
}

} // namespace

Rect picture_area(const Window& w, Size output) {
    return w.race_pixels ? race_layout(above_bar(w, output)).picture : picture_rect(output);
}

void present_race_with_renderer(Window& w, Size output) {
    const Rect at = draw_column(w, output);
    if (at.w <= 0) return;
    if (!w.race_texture || w.race_texture_size.w != at.w || w.race_texture_size.h != at.h) {
        w.race_texture.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, at.w, at.h));
        w.race_texture_size = {at.w, at.h};
        if (!w.race_texture) return;
    }
    SDL_UpdateTexture(w.race_texture.get(), nullptr, w.race_argb.data(),
                      static_cast<int>(static_cast<size_t>(at.w) * sizeof(Uint32)));
    const SDL_Rect dst = {at.x, at.y, at.w, at.h};
    SDL_RenderCopy(w.renderer.get(), w.race_texture.get(), nullptr, &dst);
}

void present_race_in_surface(Window& w, SDL_Surface* s, bool whole) {
    const Rect at = draw_column(w, {s->w, s->h});
    if (at.w <= 0) return;
    const auto pitch = static_cast<size_t>(s->pitch) / sizeof(uint32_t);
    auto* origin = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < at.h; ++y)
        std::memcpy(origin + static_cast<size_t>(at.y + y) * pitch + static_cast<size_t>(at.x),
                    w.race_argb.data() + static_cast<size_t>(y) * static_cast<size_t>(at.w),
                    static_cast<size_t>(at.w) * sizeof(uint32_t));
    if (!whole) w.updates.push_back({at.x, at.y, at.w, at.h});
}

} // namespace qv
