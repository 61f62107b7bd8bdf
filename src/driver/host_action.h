// What a player can ask of a front end beyond the game's own keys. Each host
// maps its events to these (desktop/keymap.cpp, desktop/input.cpp,
// web/page_input.cpp) and the play (play.h) decides what comes of them.
#pragma once

#include <cstdint>

namespace qv {

enum class HostAction : uint8_t {
    toggle_pause, // P, Pause, a gamepad's Start, the pause button: pause or go on
    restart,      // R, a gamepad's Y: this game again from its start, with its seed
    play_again,   // Enter (a gamepad's A or Start) at the end: another game
    next_speed,   // Ctrl+S: the next named pace (a replay keeps its own)
    stop,         // the window closed, a signal: the run stops and the host closes
    mute,         // M: the sound off and on (the host keeps it in its settings)
    // The host's own, carried out by it alone when play_act says so:
    fullscreen, // F11, Alt+Enter
    screenshot, // F12
    save_clip,  // F9: the last 30 seconds
    submit,     // B at the end of a game: send it to the world board
};

} // namespace qv
