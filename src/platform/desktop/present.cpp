#include "platform/desktop/present.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/console.h"
#include "platform/desktop/snapshot.h"
#include "platform/png_writer.h"

namespace qv {

namespace {

// Brings the screen texture up to date with the game's indexed pixels,
// converting only the rows that changed. Returns false if none did.
bool upload_screen(Window& w, const std::vector<uint8_t>& pixels) {
    const size_t width = static_cast<size_t>(w.screen_size.w);
    const int height = w.screen_size.h;
    if (pixels.size() != width * static_cast<size_t>(height)) return false;
    const bool all = w.shown.size() != pixels.size();
    if (all) {
        w.shown.assign(pixels.size(), 0);
        w.colours.assign(pixels.size(), 0);
    }
    int first = height, last = -1;
    for (int y = 0; y < height; ++y) {
        const size_t at = static_cast<size_t>(y) * width;
        if (!all && std::memcmp(pixels.data() + at, w.shown.data() + at, width) == 0) continue;
        std::memcpy(w.shown.data() + at, pixels.data() + at, width);
        for (size_t x = 0; x < width; ++x)
            w.colours[at + x] = w.palette[pixels[at + x] & 0x0F];
        if (first > y) first = y;
        last = y;
    }
    if (last < 0) return false;
    const SDL_Rect rows = {0, first, w.screen_size.w, last - first + 1};
    SDL_UpdateTexture(w.screen, &rows, w.colours.data() + static_cast<size_t>(first) * width,
                      static_cast<int>(width * sizeof(Uint32)));
    w.enlarged_valid = false;
    return true;
}

// Makes sure the enlarged texture has the given size; false if the renderer
// cannot draw into textures.
bool ensure_enlarged(Window& w, Size size) {
    if (w.enlarged && w.enlarged_size.w == size.w && w.enlarged_size.h == size.h) return true;
    if (w.enlarged) SDL_DestroyTexture(w.enlarged);
    w.enlarged = nullptr;
    w.enlarged_valid = false;
    if (!SDL_RenderTargetSupported(w.renderer)) return false;
    w.enlarged = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   size.w, size.h);
    if (!w.enlarged) return false;
    SDL_SetTextureScaleMode(w.enlarged, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(w.enlarged, SDL_BLENDMODE_NONE);
    w.enlarged_size = size;
    return true;
}

} // namespace

void present(Window& w, const std::vector<uint8_t>& pixels, bool force) {
    if (!upload_screen(w, pixels) && !force) return;
    Size output;
    if (SDL_GetRendererOutputSize(w.renderer, &output.w, &output.h) != 0) return;
    const Rect pic = picture_rect(output);
    if (pic.w <= 0 || pic.h <= 0) return;
    const SDL_Rect dst = {pic.x, pic.y, pic.w, pic.h};
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    if (pic.w != output.w || pic.h != output.h) SDL_RenderClear(w.renderer);

    const Size f = prescale_factors(w.screen_size, {pic.w, pic.h});
    const Size big = {w.screen_size.w * f.w, w.screen_size.h * f.h};
    if (big.w == pic.w && big.h == pic.h) {
        // Whole factors fit exactly: nearest-neighbour straight to the window.
        SDL_RenderCopy(w.renderer, w.screen, nullptr, &dst);
    } else if (ensure_enlarged(w, big)) {
        if (!w.enlarged_valid) {
            SDL_SetRenderTarget(w.renderer, w.enlarged);
            SDL_RenderCopy(w.renderer, w.screen, nullptr, nullptr);
            SDL_SetRenderTarget(w.renderer, nullptr);
            w.enlarged_valid = true;
        }
        SDL_RenderCopy(w.renderer, w.enlarged, nullptr, &dst);
    } else {
        SDL_SetTextureScaleMode(w.screen, SDL_ScaleModeLinear);
        SDL_RenderCopy(w.renderer, w.screen, nullptr, &dst);
        SDL_SetTextureScaleMode(w.screen, SDL_ScaleModeNearest);
    }
    SDL_RenderPresent(w.renderer);
}

void forget_picture(Window& w) {
    w.enlarged_valid = false;
    w.shown.clear();
}

void save_snapshot(const Device& dev) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = snapshot_file_name(local, attempt);
        std::FILE* f = std::fopen(name.c_str(), "wbx"); // never overwrite
        if (!f) {
            if (errno == EEXIST) continue;
            print_error("cannot save screenshot " + name + ": " + std::strerror(errno));
            return;
        }
        std::string error;
        const bool ok = write_indexed_png(f, dev, error);
        const bool closed = std::fclose(f) == 0;
        if (!ok || !closed) {
            std::remove(name.c_str());
            print_error("cannot save screenshot " + name + ": " + (ok ? "write failed" : error));
            return;
        }
        print_line(name);
        return;
    }
    print_error("cannot save screenshot: no free file name");
}

} // namespace qv
