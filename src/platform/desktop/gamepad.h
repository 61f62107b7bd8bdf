// Gamepads through SDL's game controller API, plugged in and out while the
// game runs: the d-pad or the left stick turns the cannon (held, it repeats
// as a held key does), A fires, Start pauses, Back quits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace qv {

// What a gamepad event asks for.
enum class PadPress : uint8_t { none, left, right, fire, start, back };

// A held turn repeats after this long, then this often (as a desktop's key
// repeat does).
constexpr uint64_t PAD_REPEAT_DELAY_MS = 250;
constexpr uint64_t PAD_REPEAT_MS = 40;

// The turn held on the pads and when it repeats. Pure.
struct PadTurn {
    int dir = 0;          // -1 left, 1 right, 0 none
    uint64_t next_ms = 0; // when the held turn repeats next
};

// The held direction becomes `dir` at `now_ms`; true when that is a new
// press (a direction that was not held).
bool pad_turn_set(PadTurn& t, int dir, uint64_t now_ms);

// Whether the held turn repeats at `now_ms`; if so the next one is scheduled.
bool pad_turn_repeat_due(PadTurn& t, uint64_t now_ms);

// The stick's direction with hysteresis: it turns past half way and stops
// only back inside a quarter, so a stick resting near the edge does not
// chatter. `was` is the direction so far.
int stick_direction(int was, int axis_value);

struct Gamepads {
    bool started = false;
    std::vector<SDL_GameController*> open;
    bool dpad_left = false;
    bool dpad_right = false;
    int stick = 0;
    PadTurn turn;
};

// Starts SDL's game controller support (after the first picture, so it costs
// start-up nothing); the pads already plugged in arrive as plug-in events.
void start_gamepads(Gamepads& g);
void close_gamepads(Gamepads& g);

// Follows a controller event (plug-in, removal, buttons, the stick) and
// returns what it asks for.
PadPress gamepad_event(Gamepads& g, const SDL_Event& e, uint64_t now_ms);

} // namespace qv
