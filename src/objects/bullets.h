// Bullets in flight, hits and scoring.
#pragma once

#include <cstdint>

#include "game/world.h"

namespace qv {
struct Figure;
struct Game;

// A bullet is concentric rings from this radius up to BULLET_RADIUS,
// vertical pixels.
constexpr int16_t BULLET_INNER_RADIUS = 2;

// The hit square: a bullet hits while both its distances from the target's
// centre, in vertical-pixel lengths, are below this (the two radii).
constexpr int16_t HIT_SQUARE = 27;
static_assert(HIT_SQUARE == TARGET_RADIUS + BULLET_RADIUS);

// The distance from the target's centre, vertical pixels, at which the award
// would fall to nothing. The farthest hit, a corner of the hit square, lies
// inside it, so every hit scores.
constexpr double MARK_ZERO_DISTANCE = 38.124;
static_assert(2 * (HIT_SQUARE - 1) * (HIT_SQUARE - 1) < MARK_ZERO_DISTANCE * MARK_ZERO_DISTANCE);

// A bullet's rings as one figure, made again only for another screen or
// scale (start-up makes it, so that playing never allocates).
const Figure& bullet_figure(Game& g);

void PICTURE_BULLET(Game& g, int16_t x, int16_t y);
void FIRE_BULLET(Game& g); // the space bar's command
void MOVE_BULLET(Game& g, uint8_t index);
void CHECK_BULLET_HIT(Game& g, int16_t& x, int16_t& y);
void COMPRESS_BULLETS_LIST(Game& g);
} // namespace qv
