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
#include "platform/desktop/overlay.h"
#include "platform/desktop/race_panel.h"
#include "platform/desktop/sdl_handles.h"
#include "platform/desktop/sharp_scale.h"
#include "platform/desktop/viewer_bar.h"

namespace qv {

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

// The window and how the picture reaches it. With a GPU: a renderer, the
// screen as a texture, enlarged by whole factors into a texture it renders
// into, filtered linearly to the picture. Without one: no renderer at all;
// our own scaler writes the picture into the window's surface where the
// screen changed, and only those rectangles are sent to the display.
struct Window {
    WindowHandle window;
    SDL_Rect windowed{};     // where the window is when not fullscreen
    RendererHandle renderer; // none when drawing into the surface
    TextureHandle screen;    // native size, nearest-neighbour
    TextureHandle enlarged;  // screen x factors, filtered linearly
    Size enlarged_size;
    bool enlarged_valid = false;    // holds the current screen
    SDL_Surface* surface = nullptr; // the window's as last drawn (SDL's own, not ours)
    Size surface_size;
    SharpScaler scaler; // for the surface; empty until the first picture
    Size screen_size;
    std::array<Uint32, 16> palette{}; // 0xFFRRGGBB of each index
    PaletteName palette_name = PaletteName::exact;
    std::vector<uint8_t> shown;    // the pixels last shown
    std::vector<Uint32> colours;   // the same pixels, as 0xXXRRGGBB
    std::vector<Span> changed;     // per screen row: the columns that changed
    std::vector<SDL_Rect> updates; // window rectangles to send to the display
    // The bar below the picture (viewer_bar.h), when one is shown.
    bool with_bar = false;
    BarFacts bar;
    std::vector<uint32_t> bar_pixels;
    TextureHandle bar_texture;
    Size bar_texture_size;
    // A race: the recorded game's pixels and both games' facts, shown in a
    // column beside the picture (race_panel.h); null when not racing.
    const std::vector<uint8_t>* race_pixels = nullptr;
    RaceFacts race_facts;
    std::vector<Uint32> race_argb;
    TextureHandle race_texture; // with a renderer: the column
    Size race_texture_size;
    Overlay overlay; // what the window says over the picture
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

// Enters or leaves fullscreen (and makes it happen where no window manager
// would).
void toggle_fullscreen(Window& w);

} // namespace qv
