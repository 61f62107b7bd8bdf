// What the player and the window system do between frames: SDL's events
// turned into keystrokes for the game and into the player's actions
// (fullscreen, screenshot, pause, restart, speed, play again), focus, gamepads.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

#include "driver/bindings.h"
#include "driver/play.h"
#include "driver/view.h"
#include "gfx/keys.h"
#include "platform/desktop/gamepad.h"
#include "platform/desktop/video.h"
#include "platform/native/run.h"

namespace qv {

// A point of the window, in its coordinates.
struct Point {
    int x = 0;
    int y = 0;
};

// What the player's keyboard, gamepads and the window did since the last
// frame, besides what they asked of the play (driver/play.h).
struct Input {
    std::vector<Keystroke> keys;                // for the next frame, in order
    std::array<bool, SDL_NUM_SCANCODES> held{}; // pressed while we had focus
    bool drop_text = false;     // the text of the key press just seen is not for the game
    bool repeat_queued = false; // a held key's repeat is among `keys`
    bool had_focus = false;
    bool redraw = true;
    bool save_clip = false; // F9: the loop saves the last 30 seconds
    uint64_t presses = 0;   // keys, buttons and clicks pressed so far (attract mode)
    bool submit = false;    // B at the end: the loop sends the game to the world board
    Gamepads pads;
    Bindings bindings = default_bindings(); // the settings file's keys and buttons
    // The left button pressed or dragged at this point of the window, for
    // the viewer's timeline in the bar (its rectangle in the window).
    std::optional<Point> pointer;
    Rect bar;
};

// Handles every event waiting.
void drain_events(Input& in, Play& play, Window& w, NativeRun& r);

// Waits up to `timeout_ms` for an event, then handles every event waiting.
void wait_events(Input& in, Play& play, Window& w, NativeRun& r, int timeout_ms);

// A gamepad's held turn repeats into `keys` (as a held key's repeat does).
void repeat_pad_turn(Input& in, const Play& play, const Driver& d, uint64_t now_ms);

} // namespace qv
