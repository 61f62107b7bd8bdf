// Explosions: 40 particles drifting away from a centre.
#pragma once

#include <cstdint>

namespace qv {
struct Game;
struct World;

// The six explosion settings of the game's two kinds of explosion, written
// together just before INIT_EXPLOSION: a target explosion around (x, y), or a
// cannon explosion around the barrel's midpoint as CANNON_A/CANNON_B give it.
void set_target_explosion(World& w, int16_t x, int16_t y);
void set_cannon_explosion(World& w);

void INIT_FIRE_POINT(Game& g, uint8_t index);
void INIT_EXPLOSION(Game& g);
void CONTINUE_EXPLOSION(Game& g);
void GRAYEXPLOSION(Game& g);
} // namespace qv
