// Explosions: 40 particles drifting away from a centre.
#pragma once

#include <cstdint>

namespace qv {
struct Game;
struct World;

// The two kinds of explosion: how much a moving particle's distance from the
// centre grows per step, and how many steps (frames) the explosion lasts.
constexpr double TARGET_EXPLOSION_ALFA = 2.0;
constexpr uint16_t TARGET_EXPLOSION_STEPS = 20;
constexpr double CANNON_EXPLOSION_ALFA = 1.3;
constexpr uint16_t CANNON_EXPLOSION_STEPS = 40;

// In every step a particle is placed anew with this chance, in percent;
// otherwise it moves outward.
constexpr uint16_t FIRE_POINT_RESTART_PERCENT = 30;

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
