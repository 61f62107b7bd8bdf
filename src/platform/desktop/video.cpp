#include "platform/desktop/video.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "driver/pacing.h"
#include "gfx/device.h"
#include "platform/desktop/title.h"
#include "platform/desktop/x11_window.h"
#include "platform/media/icon.h"

namespace qv {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_fd_ = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_fd_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
}

QuietStderr::~QuietStderr() {
    std::fflush(stderr);
    if (saved_fd_ >= 0) {
        dup2(saved_fd_, STDERR_FILENO);
        close(saved_fd_);
    }
}

namespace {

// Drivers that open nothing a player could see.
bool is_invisible_driver(std::string_view name) {
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string no_display_reason() {
    const std::string x11 = env_or_empty("DISPLAY");
    const std::string wayland = env_or_empty("WAYLAND_DISPLAY");
    if (!x11.empty()) return "cannot open display " + x11;
    if (!wayland.empty()) return "cannot connect to Wayland display " + wayland;
    return "DISPLAY is not set";
}

// The GL renderers run on Mesa's CPU rasteriser where there is no GPU (a
// virtual X server, a VM); SDL's own software renderer writing straight into
// the X server's shared memory is far cheaper there.
bool gl_is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    const std::string_view name = info.name ? info.name : "";
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER_ENUM = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const unsigned char* text = get_string(GL_RENDERER_ENUM);
    if (!text) return false;
    const std::string_view gl_renderer = reinterpret_cast<const char*>(text);
    for (const std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (gl_renderer.find(soft) != std::string_view::npos) return true;
    return false;
}

bool is_xrgb32(const SDL_Surface* s) {
    return s && s->format &&
           (s->format->format == SDL_PIXELFORMAT_RGB888 ||
            s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// A GPU renderer where there is a GPU; otherwise the window's own surface
// (the X server's shared memory) for our scaler, or failing that SDL's
// software renderer.
bool choose_drawing(Window& w, bool vsync, std::string& reason) {
    const Uint32 vsync_flag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!env_or_empty("SDL_RENDER_DRIVER").empty()) {
        w.renderer.reset(SDL_CreateRenderer(w.window.get(), -1, vsync_flag)); // the user's choice
    } else {
        if (x11_gpu_possible(w.window.get())) {
            // A GPU may be there; the GL driver's renderer string tells.
            RendererHandle r{
                SDL_CreateRenderer(w.window.get(), -1, SDL_RENDERER_ACCELERATED | vsync_flag)};
            if (r && !gl_is_software(r.get())) w.renderer = std::move(r);
        }
        if (!w.renderer) {
            // Without this SDL would create a GL context of its own to decide
            // how to show the surface's pixels.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_Surface* surface = SDL_GetWindowSurface(w.window.get());
            if (is_xrgb32(surface)) return true;
            w.renderer.reset(SDL_CreateRenderer(w.window.get(), -1, SDL_RENDERER_SOFTWARE));
        }
    }
    if (!w.renderer) {
        reason = std::string("cannot draw in a window: ") + SDL_GetError();
        return false;
    }
    // X8R8G8B8 matches a typical window surface, so the software renderer copies
    // rows instead of converting (and, with blending off, blending) pixels.
    w.screen.reset(SDL_CreateTexture(w.renderer.get(), SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, w.screen_size.w,
                                     w.screen_size.h));
    if (!w.screen) {
        reason = std::string("cannot create the screen texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(w.screen.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(w.screen.get(), SDL_BLENDMODE_NONE);
    return true;
}

// The window's icon: the same pixels as the installed icons, drawn here so
// a game run from its build directory has it too.
void set_icon(SDL_Window* window) {
    Device icon;
    std::string error;
    if (!draw_icon(icon, 1, error)) return;
    const SurfaceHandle surface{
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!surface) return;
    SDL_Surface* s = surface.get();
    for (int y = 0; y < icon.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < icon.width; ++x)
            row[x] = 0xFF000000u | PALETTE_RGB[pixel_at(icon, x, y) & 0x0F];
    }
    SDL_SetWindowIcon(window, s);
}

int refresh_rate_of(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

} // namespace

bool start_video(std::string& reason) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        reason = SDL_GetError();
        return false;
    }
    const std::string requested = env_or_empty("SDL_VIDEODRIVER");
    if (!requested.empty()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        reason = SDL_GetError();
        return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || is_invisible_driver(name)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    reason = no_display_reason();
    return false;
}

bool open_window(Window& w, const Options& opts, Size screen, int fps, std::string& reason) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    Size room = {usable.w, usable.h};
    if (opts.race_path) room = race_picture_room(room); // the recorded game's column beside
    const int scale =
        opts.scale ? fitting_window_scale(*opts.scale, room) : default_window_scale(room);
    Size size = window_size_for_scale(scale);
    if (opts.race_path) size = race_window_size(size);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window.reset(SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.w, size.h, flags));
    if (!w.window) {
        reason = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_Rect bounds{0, 0, size.w, size.h};
    SDL_GetDisplayBounds(0, &bounds);
    w.windowed = {bounds.x + (bounds.w - size.w) / 2, bounds.y + (bounds.h - size.h) / 2, size.w,
                  size.h};
    w.screen_size = screen;
    if (!choose_drawing(w, want_vsync(refresh_rate_of(w.window.get()), fps), reason)) return false;
    // Only now: creating a GL renderer makes the window anew, without it.
    SDL_SetWindowMinimumSize(w.window.get(), MIN_WINDOW.w, MIN_WINDOW.h);
    set_icon(w.window.get());
    w.palette_name = opts.palette.value_or(PaletteName::exact);
    for (size_t i = 0; i < w.palette.size(); ++i)
        w.palette[i] = 0xFF000000u | palette_rgb(w.palette_name)[i];
    return true;
}

void toggle_fullscreen(Window& w) {
    const bool full = (SDL_GetWindowFlags(w.window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
        SDL_GetWindowPosition(w.window.get(), &w.windowed.x, &w.windowed.y);
        SDL_GetWindowSize(w.window.get(), &w.windowed.w, &w.windowed.h);
    }
    SDL_SetWindowFullscreen(w.window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    x11_carry_out_fullscreen(w.window.get(), w.windowed);
}

} // namespace qv
