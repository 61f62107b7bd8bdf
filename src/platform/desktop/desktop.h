// The desktop front end: an SDL2 window around the run driver. SDL is seen by
// video.*, present.*, input.*, gamepad.*, keymap.*, x11_window.*,
// attract_show.*, session.*, sdl_handles.h and desktop.cpp in this folder and by no other file
// under src/ (this header does not include it).
#pragma once

#include <cstdint>

#include "platform/native/run.h"

namespace qv {

// Told about each frame right after it is presented, with the performance
// counter's reading then; returning false ends the game as the close button
// does. For benchmarks: with an observer the window closes when the game
// ends, without waiting at its last picture.
struct FrameObserver {
    bool (*frame_shown)(void* user, uint64_t counter, uint64_t counter_per_second) = nullptr;
    void* user = nullptr;
};

// Runs the game in a window, and more games while the player asks for them
// at the end of one; returns how the program ends (a summary line for each
// game).
Outcome run_desktop(const Options& opts, const FrameObserver& observer = {});
} // namespace qv
