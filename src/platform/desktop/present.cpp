/*
 * Turns the game's indexed pixels into 32-bit colours and shows them through the SDL renderer, or
 * in the window's surface when there is no renderer. present first has convert_changed compare the
 * frame with the copy in w.shown; the rows and spans it finds decide what is uploaded or rescaled.
 * Both routes then add the race column, the overlay and the bar. Emptying w.shown makes the next
 * frame count as wholly changed, which is how forget_picture gets everything uploaded again.
 * Screenshots and clips are saved apart from this, each under a free file name.
 */
#include "platform/desktop/present.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/desktop/snapshot.h"
#include "platform/media/png_writer.h"
#include "platform/native/console.h"

namespace qv {

namespace {

// Brings w.colours up to date with the game's indexed pixels, converting only
// what changed, and notes in w.changed which columns of each row did.
// Returns the rows that changed.
Span convert_changed(Window& w, const std::vector<uint8_t>& pixels) {
    const auto width = static_cast<size_t>(w.screen_size.w);
    const int height = w.screen_size.h;
    w.changed.assign(static_cast<size_t>(height), Span{});
    // A frame of the wrong size leaves the shown copy untouched, and the spans just reset say that
    // no column changed.
    if (pixels.size() != width * static_cast<size_t>(height) || width == 0) return {};
    // w.shown is empty after forget_picture, so there is nothing to compare with and each row is
    // converted in full.
    const bool all = w.shown.size() != pixels.size();
    if (all) {
        w.shown.assign(pixels.size(), 0);
        w.colours.assign(pixels.size(), 0);
    }
    Span rows{height, -1};
    for (int y = 0; y < height; ++y) {
        const size_t at = static_cast<size_t>(y) * width;
        const uint8_t* now = pixels.data() + at;
        uint8_t* was = w.shown.data() + at;
        size_t first = 0, last = width - 1;
        if (!all) {
            if (std::memcmp(now, was, width) == 0) continue;
            // memcmp found a difference, so both scans stop inside the row without a bounds check.
            // Changes at columns 5 and 9 give the span 5 to 9, and the equal pixels between are
            // converted too.
            while (now[first] == was[first])
                ++first;
            while (now[last] == was[last])
                --last;
        }
        for (size_t x = first; x <= last; ++x) {
            was[x] = now[x];
            w.colours[at + x] = w.palette[now[x] & 0x0F];
        }
        w.changed[static_cast<size_t>(y)] = {static_cast<int>(first), static_cast<int>(last)};
        // The result is one band: changes in rows 10 and 12 return 10 to 12, though w.changed for
        // row 11 stays empty.
        rows.first = std::min(rows.first, y);
        rows.last = y;
    }
    if (rows.last < 0) return {};
    return rows;
}

// Without a GPU: our scaler writes the picture into the window's surface
// where the screen changed (everywhere when the surface is new, resized, or
// `whole`), and only those rectangles go to the display.
// Where the picture goes in an output of `output` pixels, and the bar if any.
BarLayout layout_of(const Window& w, Size output) {
    BarLayout l = w.with_bar ? bar_layout(output) : BarLayout{picture_rect(output), {}};
    if (w.race_pixels) l.picture = picture_area(w, output); // beside a race's column
    return l;
}

// The bar into the window's surface, and to the display.
void bar_in_surface(Window& w, SDL_Surface* s, Rect bar) {
    if (bar.w <= 0 || bar.h <= 0) return;
    draw_bar(w.bar_pixels, {bar.w, bar.h}, w.bar);
    // Surface rows may be padded, so the copy steps by the pitch, which SDL gives in bytes, and
    // not by the width.
    const auto pitch = static_cast<size_t>(s->pitch) / sizeof(uint32_t);
    for (int y = 0; y < bar.h; ++y)
        std::copy_n(w.bar_pixels.begin() + static_cast<ptrdiff_t>(y) * bar.w, bar.w,
                    static_cast<uint32_t*>(s->pixels) + static_cast<size_t>(bar.y + y) * pitch +
                        static_cast<size_t>(bar.x));
    const SDL_Rect r = {bar.x, bar.y, bar.w, bar.h};
    SDL_UpdateWindowSurfaceRects(w.window.get(), &r, 1);
}

// The bar through the renderer, before the present.
void bar_with_renderer(Window& w, Rect bar) {
    if (bar.w <= 0 || bar.h <= 0) return;
    // A texture's size is fixed, so a new bar size needs a new texture. A failed creation leaves
    // the handle null and is tried again at the next present.
    if (!w.bar_texture || w.bar_texture_size.w != bar.w || w.bar_texture_size.h != bar.h) {
        w.bar_texture.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, bar.w, bar.h));
        w.bar_texture_size = {bar.w, bar.h};
    }
    if (!w.bar_texture) return;
    draw_bar(w.bar_pixels, {bar.w, bar.h}, w.bar);
    SDL_UpdateTexture(w.bar_texture.get(), nullptr, w.bar_pixels.data(),
                      static_cast<int>(static_cast<size_t>(bar.w) * sizeof(uint32_t)));
    const SDL_Rect dst = {bar.x, bar.y, bar.w, bar.h};
    SDL_RenderCopy(w.renderer.get(), w.bar_texture.get(), nullptr, &dst);
}

// convert_changed must have run for this frame, since w.changed tells the scaler which columns to
// redo.
void present_in_surface(Window& w, bool whole) {
    SDL_Surface* s = SDL_GetWindowSurface(w.window.get());
    // The pixels are written as whole uint32_t values, so a surface of another depth is left
    // alone.
    if (!s || s->format->BytesPerPixel != 4) return;
    const BarLayout layout = layout_of(w, {s->w, s->h});
    const Rect pic = layout.picture;
    if (pic.w <= 0 || pic.h <= 0) return;
    // A new surface does not hold the old picture, and the scaler is set up for one picture size,
    // so a change in either calls for a full redraw.
    whole = whole || s != w.surface || s->w != w.surface_size.w || s->h != w.surface_size.h ||
            w.scaler.picture.w != pic.w || w.scaler.picture.h != pic.h;
    if (whole) {
        w.surface = s;
        w.surface_size = {s->w, s->h};
        sharp_scaler_init(w.scaler, w.screen_size, {pic.w, pic.h});
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0)); // the bars
        // The fill has blacked out the picture too, so each row is marked as changed from edge to
        // edge and sharp_scale writes it all back.
        std::fill(w.changed.begin(), w.changed.end(), Span{0, w.screen_size.w - 1});
    }
    const auto pitch = static_cast<size_t>(s->pitch) / sizeof(uint32_t);
    uint32_t* origin = static_cast<uint32_t*>(s->pixels) + static_cast<size_t>(pic.y) * pitch +
                       static_cast<size_t>(pic.x);
    std::vector<Rect> rects;
    sharp_scale(w.scaler, w.colours.data(), w.changed.data(), origin, pitch, rects);
    w.updates.clear();
    // The overlay comes after the scaling, which would otherwise write over it.
    draw_overlay(w.overlay, s, pic, w.updates);
    if (w.with_bar) bar_in_surface(w, s, layout.bar);
    if (whole) {
        present_race_in_surface(w, s, true);
        SDL_UpdateWindowSurface(w.window.get());
        return;
    }
    // The scaler's rectangles count from the picture's corner: with the picture at x 80, one at x
    // 10 is sent from x 90.
    for (const Rect& r : rects)
        w.updates.push_back({pic.x + r.x, pic.y + r.y, r.w, r.h});
    present_race_in_surface(w, s, false);
    if (!w.updates.empty())
        SDL_UpdateWindowSurfaceRects(w.window.get(), w.updates.data(),
                                     static_cast<int>(w.updates.size()));
}

// Makes sure the enlarged texture has the given size; false if the renderer
// cannot draw into textures.
bool ensure_enlarged(Window& w, Size size) {
    if (w.enlarged && w.enlarged_size.w == size.w && w.enlarged_size.h == size.h) return true;
    w.enlarged.reset();
    // A new texture has no defined contents, so it must be filled before it is shown; the early
    // return above keeps the flag, and so the enlargement already made.
    w.enlarged_valid = false;
    if (!SDL_RenderTargetSupported(w.renderer.get())) return false;
    w.enlarged.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_TARGET, size.w, size.h));
    if (!w.enlarged) return false;
    SDL_SetTextureScaleMode(w.enlarged.get(), SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(w.enlarged.get(), SDL_BLENDMODE_NONE);
    w.enlarged_size = size;
    return true;
}

// With a renderer: the screen texture, enlarged by whole factors on the GPU
// and filtered linearly to the picture; the whole window every time.
void present_with_renderer(Window& w, Span rows) {
    // For rows 10 to 12 the rectangle starts at row 10, is 3 high and reads from 10 * width in
    // w.colours. The enlarged copy is then out of date.
    if (rows.last >= rows.first) {
        const auto width = static_cast<size_t>(w.screen_size.w);
        const SDL_Rect rect = {0, rows.first, w.screen_size.w, rows.last - rows.first + 1};
        SDL_UpdateTexture(w.screen.get(), &rect,
                          w.colours.data() + static_cast<size_t>(rows.first) * width,
                          static_cast<int>(width * sizeof(Uint32)));
        w.enlarged_valid = false;
    }
    Size output;
    if (SDL_GetRendererOutputSize(w.renderer.get(), &output.w, &output.h) != 0) return;
    const BarLayout layout = layout_of(w, output);
    const Rect pic = layout.picture;
    if (pic.w <= 0 || pic.h <= 0) return;
    const SDL_Rect dst = {pic.x, pic.y, pic.w, pic.h};
    SDL_SetRenderDrawColor(w.renderer.get(), 0, 0, 0, 255);
    // The back buffer's contents can't be relied on after a present, so the margins are cleared
    // each time; a picture as large as the output covers them itself.
    if (pic.w != output.w || pic.h != output.h) SDL_RenderClear(w.renderer.get());

    const Size f = prescale_factors(w.screen_size, {pic.w, pic.h});
    const Size big = {w.screen_size.w * f.w, w.screen_size.h * f.h};
    // If a 320x240 screen has factors 2 by 2, a 640x480 picture is copied directly, while a
    // 700x525 one goes through the enlarged texture.
    if (big.w == pic.w && big.h == pic.h) {
        // Whole factors fit exactly: nearest-neighbour straight to the window.
        SDL_RenderCopy(w.renderer.get(), w.screen.get(), nullptr, &dst);
    } else if (ensure_enlarged(w, big)) {
        if (!w.enlarged_valid) {
            SDL_SetRenderTarget(w.renderer.get(), w.enlarged.get());
            SDL_RenderCopy(w.renderer.get(), w.screen.get(), nullptr, nullptr);
            // Drawing must go back to the window before the next copy, or the texture would be
            // drawn into itself.
            SDL_SetRenderTarget(w.renderer.get(), nullptr);
            w.enlarged_valid = true;
        }
        SDL_RenderCopy(w.renderer.get(), w.enlarged.get(), nullptr, &dst);
    } else {
        // Without an enlarged texture the screen is filtered directly, which is softer. The mode
        // is put back because the other branches need hard pixel edges.
        SDL_SetTextureScaleMode(w.screen.get(), SDL_ScaleModeLinear);
        SDL_RenderCopy(w.renderer.get(), w.screen.get(), nullptr, &dst);
        SDL_SetTextureScaleMode(w.screen.get(), SDL_ScaleModeNearest);
    }
    present_race_with_renderer(w, output);
    draw_overlay(w.overlay, w.renderer.get(), pic);
    if (w.with_bar) bar_with_renderer(w, layout.bar);
    SDL_RenderPresent(w.renderer.get());
}

} // namespace

void present(Window& w, const std::vector<uint8_t>& pixels, bool force) {
    const Span rows = convert_changed(w, pixels);
    // The bar and the race column can change while the picture stands still, so with either on,
    // each call draws.
    if (rows.last < rows.first && !force && !w.with_bar && !w.race_pixels) return;
    if (w.renderer)
        present_with_renderer(w, rows);
    else
        present_in_surface(w, force);
}

void forget_picture(Window& w) {
    forget_overlay_texture(w.overlay);
    w.enlarged_valid = false;
    w.shown.clear();
    // A null pointer can't match the surface SDL returns, so the next surface present is a whole
    // one.
    w.surface = nullptr;
}

void save_snapshot(const Device& dev, const PaletteRgb& palette) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The time is read once, so the tries differ only in the number added to the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = snapshot_file_name(local, attempt);
        std::FILE* f = std::fopen(name.c_str(), "wbx"); // never overwrite
        if (!f) {
            // Only a taken name is worth another try; other errors end the save.
            if (errno == EEXIST) continue;
            print_error("cannot save screenshot " + name + ": " + std::strerror(errno));
            return;
        }
        std::string error;
        const bool ok = write_indexed_png(f, dev, error, palette);
        // Closing writes out what is still buffered, so a full disk may show only here. Either
        // failure removes the partial file.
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

void save_clip(const ClipRing& ring) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = clip_file_name(local, attempt);
        // clip_ring_save is given a name and not an open file, so taken names are passed over by
        // looking first.
        if (std::filesystem::exists(name)) continue; // never overwrite
        const ClipResult r = clip_ring_save(ring, name);
        if (!r.error.empty()) {
            print_error("cannot save clip " + name + ": " + r.error);
            return;
        }
        print_line(name);
        return;
    }
    print_error("cannot save clip: no free file name");
}

} // namespace qv
