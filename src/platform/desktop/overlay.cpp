/*
 * Draws the banner over the picture by one of two routes, a renderer texture or direct writes to a
 * window surface. Both first call ready, which rebuilds the banner for the picture's size and
 * drops the texture only when the result differs. The texture is then made on demand and reused
 * until the lines, banner or renderer change.
 */
#include "platform/desktop/overlay.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

void drop_texture(Overlay& o) {
    o.texture.reset();
    o.texture_owner = nullptr;
}

// Makes the banner for a picture of this size; false when there is none.
bool ready(Overlay& o, const Rect& picture) {
    if (o.lines.empty() || picture.w <= 0 || picture.h <= 0) return false;
    // Starts from the scale suited to the height and steps down until the width fits. At scale 1
    // the banner may still be wider than the picture.
    int scale = banner_scale(picture.h);
    Banner b = make_banner(o.lines, scale);
    while (scale > 1 && b.width > picture.w)
        b = make_banner(o.lines, --scale);
    if (scale != o.scale || b.width != o.banner.width || b.height != o.banner.height ||
        b.argb != o.banner.argb) {
        o.banner = std::move(b);
        o.scale = scale;
        drop_texture(o);
    }
    return o.banner.width > 0;
}

} // namespace

void forget_overlay_texture(Overlay& o) {
    drop_texture(o);
}

bool set_overlay_lines(Overlay& o, std::vector<std::string> lines) {
    // Unchanged lines keep the banner and texture, and spare the caller a redraw.
    if (lines == o.lines) return false;
    o.lines = std::move(lines);
    o.banner = {};
    o.scale = 0;
    drop_texture(o);
    return true;
}

void draw_overlay(Overlay& o, SDL_Renderer* renderer, const Rect& picture) {
    if (!ready(o, picture)) return;
    // A texture can be drawn only by the renderer that created it.
    if (o.texture_owner != renderer) drop_texture(o);
    if (!o.texture) {
        o.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STATIC, o.banner.width,
                                          o.banner.height));
        // Nothing is cached on failure, so the next draw tries again.
        if (!o.texture) return;
        o.texture_owner = renderer;
        SDL_SetTextureBlendMode(o.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(o.texture.get(), nullptr, o.banner.argb.data(),
                          o.banner.width * static_cast<int>(sizeof(uint32_t)));
    }
    const Rect at = banner_place(picture, {o.banner.width, o.banner.height});
    const SDL_Rect dst = {at.x, at.y, at.w, at.h};
    SDL_RenderCopy(renderer, o.texture.get(), nullptr, &dst);
}

void draw_overlay(Overlay& o, SDL_Surface* surface, const Rect& picture,
                  std::vector<SDL_Rect>& updates) {
    // Pixels are written as whole uint32_t values, so other depths are refused.
    if (!surface || surface->format->BytesPerPixel != 4 || !ready(o, picture)) return;
    const Rect at = banner_place(picture, {o.banner.width, o.banner.height});
    // Clips to the surface: a banner at x -5 starts at column 0 and reads its source from column
    // 5.
    const int x0 = std::max(at.x, 0), y0 = std::max(at.y, 0);
    const int x1 = std::min(at.x + at.w, surface->w), y1 = std::min(at.y + at.h, surface->h);
    if (x0 >= x1 || y0 >= y1) return;
    const SDL_PixelFormat* f = surface->format;
    for (int y = y0; y < y1; ++y) {
        // The pitch is in bytes and may include padding, hence the byte pointer.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<size_t>(y) * surface->pitch);
        const uint32_t* src =
            o.banner.argb.data() + static_cast<size_t>(y - at.y) * static_cast<size_t>(at.w);
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = src[x - at.x];
            // Alpha is ignored here, so the banner is opaque, unlike the blended texture.
            row[x] = SDL_MapRGB(f, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                static_cast<Uint8>(c));
        }
    }
    updates.push_back({x0, y0, x1 - x0, y1 - y0});
}

} // namespace qv
