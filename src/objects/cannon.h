// The cannon: a barrel turning about the pivot at the bottom of the field.
#pragma once

#include <cstdint>

namespace qv {
struct Game;
struct World;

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
