// Bullets in flight, hits and scoring.
#pragma once

#include <cstdint>

namespace qv {
struct Game;
void PICTURE_BULLET(Game& g, int16_t x, int16_t y);
void FIRE_BULLET(Game& g); // the space bar's command
void MOVE_BULLET(Game& g, uint8_t index);
void CHECK_BULLET_HIT(Game& g, int16_t& x, int16_t& y);
void COMPRESS_BULLETS_LIST(Game& g);
} // namespace qv
