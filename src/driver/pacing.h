// The frame schedule: fixed deadlines on a tick counter (the performance
// counter in the window), so the game's speed does not depend on how long a
// frame or a present takes.
#pragma once

#include <cstdint>

namespace qv {

// Falling further behind than this resets the schedule instead of running
// frames back to back to catch up.
constexpr uint64_t MAX_FRAMES_BEHIND = 4;

struct FrameClock {
    uint64_t ticks_per_second = 1;
    int fps = 60;        // 0: no waiting at all
    uint64_t origin = 0; // tick of frame 0 of the current schedule
    uint64_t index = 0;  // frames run since `origin`
    // Lateness beyond this many ticks resets the schedule; make_frame_clock
    // sets MAX_FRAMES_BEHIND frames. A host that can only run frames at its
    // display's refresh (the page) allows a few refreshes instead, so that
    // rates above the refresh rate still keep time.
    uint64_t max_late_ticks = 0;
};

struct FrameDecision {
    bool run = false;        // run a frame now
    uint64_t wait_ticks = 0; // otherwise: sleep this long, then ask again
};

FrameClock make_frame_clock(uint64_t ticks_per_second, int fps, uint64_t now);

// Starts a new schedule whose first frame is due at `now` (after a pause, a
// minimised spell, or falling too far behind).
void reset_frame_clock(FrameClock& c, uint64_t now);

// The tick at which the next frame is due.
uint64_t next_deadline(const FrameClock& c);

// Asks whether a frame is due at `now`; when it is, counts it as run.
FrameDecision frame_decision(FrameClock& c, uint64_t now);

// Vsync only helps when the display reports a refresh rate at least as fast as
// the game runs; otherwise it would slow the game down (or, with no rate at
// all, as on a virtual X server, do nothing reliable).
bool want_vsync(int refresh_hz, int fps);

} // namespace qv
