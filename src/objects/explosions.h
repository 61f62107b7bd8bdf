// Explosions: 40 particles drifting away from a centre.
#pragma once

#include <cstdint>

namespace qv {
struct Game;
void INIT_FIRE_POINT(Game& g, uint8_t index);
void INIT_EXPLOSION(Game& g);
void CONTINUE_EXPLOSION(Game& g);
void GRAYEXPLOSION(Game& g);
} // namespace qv
