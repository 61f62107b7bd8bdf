// The cannon: a barrel turning about the pivot at the bottom of the field.
#pragma once

namespace qv {
struct Game;
void PICTURE_CANNON(Game& g, double angle);
void MOVE_CANNON(Game& g);
void CHECK_CANNON_TOUCH(Game& g);
} // namespace qv
