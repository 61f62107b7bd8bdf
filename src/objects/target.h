// The target: three rings and a cross flying a Lissajous-type path.
#pragma once

#include <cstdint>

#include "game/world.h"

namespace qv {
struct Figure;
struct Game;

// The rings' radii are 2, 3 and 4 steps of this, vertical pixels; the
// outermost is the target's radius.
constexpr int16_t TARGET_RING_STEP = 5;
static_assert(4 * TARGET_RING_STEP == TARGET_RADIUS);

// A swing's phase is one of this many steps of PI / TARGET_PHASES radians.
constexpr uint16_t TARGET_PHASES = 203;
// A swing's frequency factor is 1 + j / TARGET_FREQUENCY_STEPS.
constexpr int TARGET_FREQUENCY_STEPS = 101;
// A new target starts at one of this many points of its path, the parameter
// taking steps of PI / TARGET_START_POINTS radians.
constexpr uint16_t TARGET_START_POINTS = 101;

// The target's speed by level: SPEED_VAR is TARGET_FASTEST_SPEED_VAR at the
// last level and TARGET_SPEED_VAR_STEP more for every level below it.
constexpr int TARGET_SPEED_VAR_STEP = 44;
constexpr int TARGET_FASTEST_SPEED_VAR = 60;

// The target's rings and cross as one figure, made again only for another
// screen or scale.
const Figure& target_figure(Game& g);

void PICTURE_TARGET(Game& g);
void MOVE_TARGET(Game& g);
void INIT_TARGET(Game& g);
} // namespace qv
