// Gamepads through SDL's game controller API, plugged in and out while the
// game runs: the d-pad or the left stick turns the cannon (held, it repeats
// as a held key does), A fires, Start pauses, Y restarts, Back quits.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "driver/bindings.h"
#include "driver/held_repeat.h"
#include "platform/desktop/sdl_handles.h"

namespace qv {

// What a gamepad event asks for (start: the pause button; back: quit).
enum class PadPress : uint8_t {
    none,
    left,
    right,
    fire,
    start,
    back,
    restart,
    enter,
    mute,
    speed,
    fullscreen,
    screenshot,
    clip,
    submit
};

struct Gamepads {
    bool started = false;
    std::vector<ControllerHandle> open;
    bool dpad_left = false; // the buttons bound to left and right (the d-pad's)
    bool dpad_right = false;
    int stick = 0;
    PadTurn turn;
};

// Starts SDL's game controller support (after the first picture, so it costs
// start-up nothing); the pads already plugged in arrive as plug-in events.
void start_gamepads(Gamepads& g);
void close_gamepads(Gamepads& g);

// Follows a controller event (plug-in, removal, buttons, the stick) and
// returns what it asks for, its buttons as bound (the left stick always turns).
PadPress gamepad_event(Gamepads& g, const SDL_Event& e, uint64_t now_ms,
                       const Bindings& b = default_bindings());

} // namespace qv
