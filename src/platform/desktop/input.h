// What the player and the window system do between frames: SDL's events
// turned into keystrokes for the game and into the window's own requests
// (fullscreen, screenshot, pause, speed, play again), focus, gamepads.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "gfx/keys.h"
#include "platform/desktop/gamepad.h"
#include "platform/desktop/video.h"
#include "platform/native/run.h"

namespace qv {

// What the player's keyboard, gamepads and the window did since the last frame.
struct Input {
    std::vector<Keystroke> keys;                // for the next frame, in order
    std::array<bool, SDL_NUM_SCANCODES> held{}; // pressed while we had focus
    bool drop_text = false;     // the text of the key press just seen is not for the game
    bool repeat_queued = false; // a held key's repeat is among `keys`
    bool quit = false;
    bool had_focus = false;
    bool focus_paused = false;  // the focus went elsewhere
    bool player_paused = false; // P, Pause or Start
    bool resumed = false;       // paused or hidden until just now: restart the schedule
    bool redraw = true;
    bool any_key = false;     // the player has pressed something (the title's controls go)
    bool next_speed = false;  // Ctrl+S: the loop changes the pace
    bool save_clip = false;   // F9: the loop saves the last 30 seconds
    bool offer_again = false; // the game is over and Enter may start another (set by the loop)
    bool play_again = false;  // ... and Enter (or A or Start) asked for it
    Gamepads pads;
};

inline bool paused(const Input& in) {
    return in.focus_paused || in.player_paused;
}

// Handles every event waiting.
void drain_events(Input& in, Window& w, const NativeRun& r);

// Waits up to `timeout_ms` for an event, then handles every event waiting.
void wait_events(Input& in, Window& w, const NativeRun& r, int timeout_ms);

// A gamepad's held turn repeats into `keys` (as a held key's repeat does).
void repeat_pad_turn(Input& in, const Driver& d, uint64_t now_ms);

} // namespace qv
