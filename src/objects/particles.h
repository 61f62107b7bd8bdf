// An explosion's particles: where one is placed, how it moves, and one step
// of all forty, written plainly and without a branch on the draws.
#pragma once

#include <cstdint>

#include "game/world.h"

namespace qv {
struct Game;

// A random point of a MOVE_STEP_X by MOVE_STEP_Y box around (ox, oy); the x
// is drawn first.
void place_around(Game& g, FIRE_POINT& p, int16_t ox, int16_t oy);

// Places particle `index` on the barrel, index/40 of the way from the pivot
// to the tip, in a MOVE_STEP_X by MOVE_STEP_Y box around that point.
void place_on_barrel(Game& g, uint8_t index);

// Round(d × ALFA) for a 16-bit difference d. A whole ALFA (the target
// explosion's 2) makes the product a whole number, which integers give
// exactly, without the rounding.
struct Growth {
    double alfa;
    bool whole;
    int64_t times;
};

Growth growth_of(double alfa);

inline int16_t grown(const Growth& k, int16_t d) {
    return k.whole ? static_cast<int16_t>(static_cast<uint16_t>(d * k.times)) : round16(d * k.alfa);
}

// Round(d × 1.3), the cannon explosion's growth, in integers: 13d / 10
// rounded half away from zero. The double nearest 1.3 is off by 4e-17, which
// moves no product of a 16-bit d across a half, nor off one (the tests try
// every d).
inline int32_t grown_by_1_3(int32_t d) {
    const int32_t v = 13 * d;
    return (v + 5 - (v < 0 ? 10 : 0)) / 10;
}

// What one step does to every particle: paint its pixel `wipe_color` (if
// `wipe`), then either place it anew (with FIRE_POINT_RESTART_PERCENT
// chance; on the barrel or around the explosion centre) or move it outward,
// its offset from the centre grown by `growth`, and paint its new pixel
// `color`.
struct ParticleStep {
    Growth growth;
    bool wipe;
    uint8_t wipe_color;
    bool on_barrel;
    uint8_t color;
};

// The step as written, particle by particle.
void step_particles_plain(Game& g, const ParticleStep& s);

// The same step without a branch on the draws. False, doing nothing, when
// the plain step must run instead.
bool step_particles_unbranched(Game& g, const ParticleStep& s);

inline void step_particles(Game& g, const ParticleStep& s) {
    if (!step_particles_unbranched(g, s)) step_particles_plain(g, s);
}

} // namespace qv
