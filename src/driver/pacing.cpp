/*
 * Decides when each frame is due. A clock keeps the tick its schedule began at and the frames run
 * since; deadlines are computed from those two, and a frame that comes too late starts a new
 * schedule.
 */
#include "driver/pacing.h"

namespace qv {

FrameClock make_frame_clock(uint64_t ticks_per_second, int fps, uint64_t now) {
    FrameClock c;
    c.ticks_per_second = ticks_per_second == 0 ? 1 : ticks_per_second;
    c.fps = fps < 0 ? 0 : fps;
    if (c.fps > 0)
        c.max_late_ticks = MAX_FRAMES_BEHIND * (c.ticks_per_second / static_cast<uint64_t>(c.fps));
    reset_frame_clock(c, now);
    return c;
}

void reset_frame_clock(FrameClock& c, uint64_t now) {
    c.origin = now;
    c.index = 0;
}

uint64_t next_deadline(const FrameClock& c) {
    if (c.fps == 0) return c.origin;
    // Whole frames from the origin, so the rounding of one period never adds up.
    const auto fps = static_cast<uint64_t>(c.fps);
    const uint64_t whole = c.index / fps;
    const uint64_t rest = c.index % fps;
    // At 1000 ticks a second and 60 fps, index 61 is due 1000 + 1000 / 60 = 1016 ticks after the
    // origin. Multiplying only the remainder keeps that product small however long the schedule
    // runs.
    return c.origin + whole * c.ticks_per_second + rest * c.ticks_per_second / fps;
}

FrameDecision frame_decision(FrameClock& c, uint64_t now) {
    if (c.fps == 0) return {true, 0};
    const uint64_t due = next_deadline(c);
    if (now < due) return {false, due - now};
    // The late frame becomes frame 0 of the new schedule and is counted below, so the next is due
    // one period after `now`.
    if (now - due > c.max_late_ticks) reset_frame_clock(c, now);
    ++c.index;
    return {true, 0};
}

bool want_vsync(int refresh_hz, int fps) {
    // The 1 Hz of slack lets a display that reports 59 serve a game at 60.
    return fps > 0 && refresh_hz > 0 && refresh_hz + 1 >= fps;
}

} // namespace qv
