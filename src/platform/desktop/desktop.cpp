// The desktop front end: an SDL2 window around the run driver. Only this file and
// keymap.h see SDL.
#include "platform/desktop/desktop.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/pacing.h"
#include "driver/view.h"
#include "platform/console.h"
#include "platform/desktop/keymap.h"
#include "platform/desktop/snapshot.h"
#include "platform/png_writer.h"
#include "platform/run.h"
#include "platform/signals.h"

namespace qv {

namespace {

constexpr const char* WINDOW_TITLE = "QUILVARENDOS";
// How long to block for events while no frame runs (paused, minimised, or
// showing the last picture of --frames).
constexpr int IDLE_WAIT_MS = 100;

// Keeps whatever libraries print on standard error (Wayland and X client
// libraries, Mesa) out of the one line a graphics error is allowed.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_fd_ = dup(STDERR_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_fd_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
        if (null_fd >= 0) close(null_fd);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_fd_ >= 0) {
            dup2(saved_fd_, STDERR_FILENO);
            close(saved_fd_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_fd_ = -1;
};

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

// Starts SDL's video on a driver that shows a window. SDL left to itself falls
// back to an invisible offscreen driver; that only counts when asked for by
// name in SDL_VIDEODRIVER.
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

// The window, its renderer and the textures the picture passes through:
// the screen at its own size, then (when needed) enlarged by whole factors.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;   // native size, nearest-neighbour
    SDL_Texture* enlarged = nullptr; // screen x factors, filtered linearly
    Size screen_size;
    Size enlarged_size;
    bool enlarged_valid = false; // holds the current screen
    std::array<Uint32, 16> palette{};
    std::vector<uint8_t> shown;  // the pixels last uploaded
    std::vector<Uint32> colours; // the same as colours, as the texture holds them

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (enlarged) SDL_DestroyTexture(enlarged);
        if (screen) SDL_DestroyTexture(screen);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// Shuts SDL down last, after the window is gone.
struct SdlLifetime {
    SdlLifetime() = default;
    SdlLifetime(const SdlLifetime&) = delete;
    SdlLifetime& operator=(const SdlLifetime&) = delete;
    ~SdlLifetime() { SDL_Quit(); }
};

int refresh_rate_of(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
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

// Shows the pixels if they changed (or always, with `force`: the window was
// uncovered, resized, ...).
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

void toggle_fullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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

// What the player's keyboard and the window did since the last frame.
struct Input {
    std::vector<Keystroke> keys;                // for the next frame, in order
    std::array<bool, SDL_NUM_SCANCODES> held{}; // pressed while we had focus
    bool drop_text = false; // the text of the key press just seen is not for the game
    bool quit = false;
    bool had_focus = false;
    bool paused = false;  // focus lost
    bool resumed = false; // paused or hidden until just now: restart the schedule
    bool redraw = true;
};

void release_keys(Input& in) {
    in.keys.clear();
    in.held.fill(false);
    in.drop_text = true;
}

void on_window_event(Input& in, const SDL_WindowEvent& e, bool no_pause) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        in.quit = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        in.had_focus = true;
        if (in.paused) {
            in.paused = false;
            in.resumed = true;
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (in.had_focus && !no_pause) {
            in.paused = true;
            release_keys(in);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        in.redraw = true;
        break;
    default:
        break;
    }
}

void on_key_down(Input& in, const SDL_KeyboardEvent& e, Window& w, const Driver& d) {
    const SDL_Scancode sc = e.keysym.scancode;
    const bool tracked = sc >= 0 && sc < SDL_NUM_SCANCODES;
    in.drop_text = true;
    if (e.repeat) {
        // A key held since before the focus was lost stays released.
        if (!tracked || !in.held[static_cast<size_t>(sc)]) return;
    } else if (tracked) {
        in.held[static_cast<size_t>(sc)] = true;
    }
    switch (window_action_for_key(e.keysym.sym, e.keysym.mod)) {
    case WindowAction::toggle_fullscreen:
        if (!e.repeat) {
            toggle_fullscreen(w.window);
            in.redraw = true;
        }
        return;
    case WindowAction::save_screenshot:
        if (!e.repeat) save_snapshot(d.game->dev);
        return;
    case WindowAction::none:
        break;
    }
    if (driver_done(d)) {
        // The last picture of --frames stays up until Escape.
        if (e.keysym.sym == SDLK_ESCAPE) in.quit = true;
        return;
    }
    if (in.paused) return;
    in.drop_text = false;
    if (const auto k = game_key_for_keydown(e.keysym.sym, e.keysym.mod)) in.keys.push_back(*k);
}

void on_text(Input& in, const SDL_TextInputEvent& e, const Driver& d) {
    if (in.drop_text || in.paused || driver_done(d)) return;
    std::array<uint8_t, sizeof e.text> chars{};
    const int n = game_chars_for_text(e.text, chars.data(), static_cast<int>(chars.size()));
    for (int i = 0; i < n; ++i)
        in.keys.push_back(plain_key(chars[static_cast<size_t>(i)]));
}

void on_event(Input& in, const SDL_Event& e, Window& w, const NativeRun& r) {
    switch (e.type) {
    case SDL_QUIT:
        in.quit = true;
        break;
    case SDL_WINDOWEVENT:
        on_window_event(in, e.window, r.opts.no_pause);
        break;
    case SDL_KEYDOWN:
        on_key_down(in, e.key, w, r.driver);
        break;
    case SDL_KEYUP: {
        const SDL_Scancode sc = e.key.keysym.scancode;
        if (sc >= 0 && sc < SDL_NUM_SCANCODES) in.held[static_cast<size_t>(sc)] = false;
        break;
    }
    case SDL_TEXTINPUT:
        on_text(in, e.text, r.driver);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        w.enlarged_valid = false;
        w.shown.clear();
        in.redraw = true;
        break;
    default:
        break;
    }
}

void drain_events(Input& in, Window& w, const NativeRun& r) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        on_event(in, e, w, r);
}

bool hidden(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void sleep_ticks(uint64_t ticks, uint64_t ticks_per_second) {
    const auto ns = static_cast<int64_t>(ticks * 1000000000ull / ticks_per_second);
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

// Ends that close the window at once; the others (a frame limit, a replay
// played to its end) keep the last picture up until Escape.
bool closes_window(RunEnd e) {
    return e == RunEnd::escape || e == RunEnd::game_over || e == RunEnd::replay_out_of_sync;
}

// Runs the game in an open window until it ends or the player leaves.
void play(NativeRun& r, Window& w, const FrameObserver& observer) {
    Driver& d = r.driver;
    Input in;
    const uint64_t tps = SDL_GetPerformanceFrequency();
    FrameClock clock = make_frame_clock(tps, r.setup.fps, SDL_GetPerformanceCounter());
    bool was_hidden = false;
    while (!in.quit && stop_signal() == 0) {
        const bool now_hidden = hidden(w.window);
        if (was_hidden && !now_hidden) in.resumed = true;
        was_hidden = now_hidden;
        if (in.resumed) {
            reset_frame_clock(clock, SDL_GetPerformanceCounter());
            in.resumed = false;
        }
        if (driver_done(d) || in.paused || now_hidden) {
            if (in.redraw && !now_hidden) {
                present(w, d.game->dev.pixels, true);
                in.redraw = false;
            }
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, IDLE_WAIT_MS)) on_event(in, e, w, r);
            drain_events(in, w, r);
            continue;
        }
        const FrameDecision fd = frame_decision(clock, SDL_GetPerformanceCounter());
        if (!fd.run) {
            sleep_ticks(fd.wait_ticks, tps);
            continue;
        }
        // Keys typed up to now go into this frame; then its steps; then the picture.
        drain_events(in, w, r);
        if (in.quit || in.paused) continue;
        for (const Keystroke k : in.keys)
            driver_key(d, k);
        in.keys.clear();
        if (closes_window(d.end)) return; // Escape while watching a replay
        const RunEnd end = driver_step(d);
        flush_outputs(r); // a live window's trace can be followed as it grows
        if (closes_window(end)) return;
        present(w, d.game->dev.pixels, in.redraw);
        in.redraw = false;
        if (observer.frame_shown &&
            !observer.frame_shown(observer.user, SDL_GetPerformanceCounter(), tps))
            in.quit = true;
    }
}

} // namespace

Outcome run_desktop(const Options& opts, const FrameObserver& observer) {
    Outcome out;
    NativeRun r;
    r.keep_best = true; // a game played in the window may be one of the best
    if (!prepare_run(r, opts, out)) return out;

    SdlLifetime sdl;
    Window w;
    DisplayFacts display;
    {
        // A replay fixes the mode and the pace: read them from the setup.
        QuietStderr quiet;
        display.present = start_video(display.absent_reason) &&
                          open_window(w, opts, {r.setup.mode.width, r.setup.mode.height},
                                      r.setup.fps, display.absent_reason);
    }
    if (!start_run(r, display, out)) return out;
    // The signals SDL turned into quit events stop the run as the others do.
    install_stop_signals();
    SDL_ShowWindow(w.window);
    SDL_StartTextInput();
    play(r, w, observer);
    SDL_HideWindow(w.window);
    finish_run(r, out);
    out.summary.clear(); // the window prints no summary
    return out;
}

} // namespace qv
