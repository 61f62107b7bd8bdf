// The window and what draws into it: SDL's video started on a driver that
// shows something, the renderer chosen, the window opened with the textures
// the picture passes through.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/view.h"

namespace qv {

constexpr const char* WINDOW_TITLE = "QUILVARENDOS";

// Keeps whatever libraries print on standard error (Wayland and X client
// libraries, Mesa) out of the one line a graphics error is allowed.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_fd_ = -1;
};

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
    ~Window();
};

// Shuts SDL down last, after the window is gone.
struct SdlLifetime {
    SdlLifetime() = default;
    SdlLifetime(const SdlLifetime&) = delete;
    SdlLifetime& operator=(const SdlLifetime&) = delete;
    ~SdlLifetime() { SDL_Quit(); }
};

// Starts SDL's video on a driver that shows a window. SDL left to itself falls
// back to an invisible offscreen driver; that only counts when asked for by
// name in SDL_VIDEODRIVER.
bool start_video(std::string& reason);

// Opens the (hidden) window for a screen of `screen` pixels run at `fps`.
bool open_window(Window& w, const Options& opts, Size screen, int fps, std::string& reason);

void toggle_fullscreen(SDL_Window* window);

} // namespace qv
