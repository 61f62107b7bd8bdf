#include "platform/desktop/video.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "driver/pacing.h"
#include "gfx/device.h"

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

Window::~Window() {
    if (enlarged) SDL_DestroyTexture(enlarged);
    if (screen) SDL_DestroyTexture(screen);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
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

SDL_Renderer* create_renderer(SDL_Window* window, bool vsync) {
    const Uint32 vsync_flag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!env_or_empty("SDL_RENDER_DRIVER").empty())
        return SDL_CreateRenderer(window, -1, vsync_flag); // the user's choice
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync_flag);
    if (r && !gl_is_software(r)) return r;
    if (r) SDL_DestroyRenderer(r);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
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
    int scale = 1;
    if (opts.scale) {
        scale = *opts.scale;
    } else {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = default_window_scale({usable.w, usable.h});
    }
    const Size size = window_size_for_scale(scale);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                size.w, size.h, flags);
    if (!w.window) {
        reason = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, MIN_WINDOW.w, MIN_WINDOW.h);
    w.renderer = create_renderer(w.window, want_vsync(refresh_rate_of(w.window), fps));
    if (!w.renderer) {
        reason = std::string("cannot draw in a window: ") + SDL_GetError();
        return false;
    }
    // X8R8G8B8 matches a typical window surface, so the software renderer copies
    // rows instead of converting (and, with blending off, blending) pixels.
    w.screen = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 screen.w, screen.h);
    if (!w.screen) {
        reason = std::string("cannot create the screen texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(w.screen, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(w.screen, SDL_BLENDMODE_NONE);
    w.screen_size = screen;
    for (size_t i = 0; i < w.palette.size(); ++i)
        w.palette[i] = 0xFF000000u | PALETTE_RGB[i];
    return true;
}

void toggle_fullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace qv
