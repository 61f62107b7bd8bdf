// A held control that repeats as a held key does: a gamepad's turn in the
// window and on the page, and the page's touch buttons. Pure: the front end
// hands it the time.
#pragma once

#include <cstdint>

namespace qv {

// A held control repeats after this long, then this often (as a desktop's
// key repeat does).
constexpr uint64_t PAD_REPEAT_DELAY_MS = 250;
constexpr uint64_t PAD_REPEAT_MS = 40;

// What is held and when it repeats.
struct PadTurn {
    int dir = 0;          // -1 left, 1 right (or 1: held), 0 none
    uint64_t next_ms = 0; // when the held control repeats next
};

// The held direction becomes `dir` at `now_ms`; true when that is a new
// press (a direction that was not held).
bool pad_turn_set(PadTurn& t, int dir, uint64_t now_ms);

// Whether the held control repeats at `now_ms`; if so the next one is
// scheduled.
bool pad_turn_repeat_due(PadTurn& t, uint64_t now_ms);

// The stick's direction with hysteresis: it turns past half way and stops
// only back inside a quarter, so a stick resting near the edge does not
// chatter. `was` is the direction so far, `axis_value` from -32768 to 32767.
int stick_direction(int was, int axis_value);

} // namespace qv
