#include "driver/held_repeat.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int STICK_ON = 16384; // half way
constexpr int STICK_OFF = 8192; // a quarter

} // namespace

bool pad_turn_set(PadTurn& t, int dir, uint64_t now_ms) {
    if (dir == t.dir) return false;
    t.dir = dir;
    t.next_ms = now_ms + PAD_REPEAT_DELAY_MS;
    return dir != 0;
}

bool pad_turn_repeat_due(PadTurn& t, uint64_t now_ms) {
    if (t.dir == 0 || now_ms < t.next_ms) return false;
    // After a long frame, one repeat and a fresh schedule, not a burst.
    t.next_ms = std::max(t.next_ms, now_ms) + PAD_REPEAT_MS;
    return true;
}

int stick_direction(int was, int axis_value) {
    if (axis_value <= -STICK_ON) return -1;
    if (axis_value >= STICK_ON) return 1;
    if (axis_value > -STICK_OFF && axis_value < STICK_OFF) return 0;
    return was;
}

} // namespace qv
