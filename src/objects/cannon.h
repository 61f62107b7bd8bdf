// The cannon: a barrel turning about the pivot at the bottom of the field.
#pragma once

#include <cstdint>

#include "game/world.h"

namespace qv {
struct Game;

// How far from the pivot, along the barrel, a target's centre reaches the
// cannon: half the barrel's length and the target's radius, vertical pixels.
// Also the target's pre-tests of nearness, above and beside the pivot.
constexpr int16_t CANNON_REACH = 45;
static_assert(CANNON_REACH == CANNON_LENGTH + TARGET_RADIUS);
// How far from the barrel's axis a target's centre reaches the cannon: half
// the barrel's width (in whole pixels) and the target's radius.
constexpr int16_t CANNON_REACH_ACROSS = 24;
static_assert(CANNON_REACH_ACROSS == CANNON_WIDTH / 2 + TARGET_RADIUS);

// Where the tip of a barrel at `angle` lies from the pivot: CANNON_A
// horizontal pixels to the right and CANNON_B vertical pixels up.
struct CannonTip {
    int16_t a = 0;
    int16_t b = 0;
};
CannonTip cannon_tip(const World& w, double angle);

void PICTURE_CANNON(Game& g, double angle);
void MOVE_CANNON(Game& g);
void CHECK_CANNON_TOUCH(Game& g);
} // namespace qv
