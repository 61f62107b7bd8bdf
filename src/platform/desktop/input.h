// What the player and the window system do between frames: SDL's events
// turned into keystrokes for the game, the window's own keys, focus.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "gfx/keys.h"
#include "platform/desktop/video.h"
#include "platform/run.h"

namespace qv {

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

// Handles every event waiting.
void drain_events(Input& in, Window& w, const NativeRun& r);

// Waits up to `timeout_ms` for an event, then handles every event waiting.
void wait_events(Input& in, Window& w, const NativeRun& r, int timeout_ms);

} // namespace qv
