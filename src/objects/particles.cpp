#include "objects/particles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "game/game.h"
#include "objects/explosions.h"

namespace qv {

void place_around(Game& g, FIRE_POINT& p, int16_t ox, int16_t oy) {
    const World& w = g.w;
    p.X = wrap16(ox - div16(w.MOVE_STEP_X, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_X)));
    p.Y = wrap16(oy - div16(w.MOVE_STEP_Y, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_Y)));
}

void place_on_barrel(Game& g, uint8_t index) {
    World& w = g.w;
    const int16_t ox = wrap16(w.MID_X + div16(wrap16(index * w.CANNON_A), MAX_FIRE_POINTS));
    const int16_t oy = wrap16(w.MAX_Y - div16(wrap16(index * w.CANNON_B), MAX_FIRE_POINTS));
    place_around(g, w.FIRE_POINTS[index], ox, oy);
}

Growth growth_of(double alfa) {
    const bool whole = alfa == std::trunc(alfa) && std::fabs(alfa) <= 65536;
    return {alfa, whole, whole ? static_cast<int64_t>(alfa) : 0};
}

void step_particles_plain(Game& g, const ParticleStep& s) {
    World& w = g.w;
    for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        FIRE_POINT& p = w.FIRE_POINTS[i];
        if (s.wipe) PUTPIXEL(g.dev, p.X, p.Y, s.wipe_color);
        if (Random(g.rng, 100) < FIRE_POINT_RESTART_PERCENT) {
            if (s.on_barrel)
                place_on_barrel(g, i);
            else
                place_around(g, p, w.EXPLOSION_CENTER_X, w.EXPLOSION_CENTER_Y);
        } else {
            // Away from the centre: the offset from it grown, rounded.
            p.X =
                wrap16(w.EXPLOSION_CENTER_X + grown(s.growth, wrap16(p.X - w.EXPLOSION_CENTER_X)));
            p.Y =
                wrap16(w.EXPLOSION_CENTER_Y + grown(s.growth, wrap16(p.Y - w.EXPLOSION_CENTER_Y)));
        }
        PUTPIXEL(g.dev, p.X, p.Y, s.color);
    }
}

namespace {

// Words below this are never drawn again by Random(n), for any 16-bit n.
constexpr uint32_t NEVER_REJECTED = 0xFFFF0000u;
// The words one step may draw: a restart draws three.
constexpr size_t STEP_WORDS = 3 * MAX_FIRE_POINTS;

// The unbranched step for one kind of step (the three choices that hold for
// all forty particles made at compile time); `words` are the next
// STEP_WORDS, none of them rejected. Returns how many it used.
template <bool WIPE, bool ON_BARREL, bool WHOLE>
size_t step_all(Game& g, const ParticleStep& s, const uint32_t* words) {
    World& w = g.w;
    Device& d = g.dev;
    const Reciprocal box_x = reciprocal_of(wrapu16(w.MOVE_STEP_X));
    const Reciprocal box_y = reciprocal_of(wrapu16(w.MOVE_STEP_Y));
    const int16_t half_x = div16(w.MOVE_STEP_X, 2), half_y = div16(w.MOVE_STEP_Y, 2);
    const int16_t centre_x = w.EXPLOSION_CENTER_X, centre_y = w.EXPLOSION_CENTER_Y;
    const int16_t mid_x = w.MID_X, max_y = w.MAX_Y, cannon_a = w.CANNON_A, cannon_b = w.CANNON_B;
    const int64_t times = s.growth.times;
    const double alfa = s.growth.alfa;
    const auto grow = [times, alfa](int16_t v) {
        return WHOLE ? static_cast<int16_t>(static_cast<uint16_t>(v * times)) : round16(v * alfa);
    };
    uint8_t spill = 0;
    PixelRun run = pixel_run(d, &spill);
    const uint8_t wipe_color = s.wipe_color & 0x0F, color = s.color & 0x0F;
    size_t used = 0;
    for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        FIRE_POINT& p = w.FIRE_POINTS[i];
        const int16_t x = p.X, y = p.Y;
        if (WIPE) put(run, x, y, wipe_color);
        const uint32_t* const drawn = words + used;
        const bool restart = drawn[0] % 100 < FIRE_POINT_RESTART_PERCENT;
        const int16_t ox =
            ON_BARREL ? wrap16(mid_x + div16(wrap16(i * cannon_a), MAX_FIRE_POINTS)) : centre_x;
        const int16_t oy =
            ON_BARREL ? wrap16(max_y - div16(wrap16(i * cannon_b), MAX_FIRE_POINTS)) : centre_y;
        const int16_t placed_x =
            wrap16(ox - half_x + static_cast<int32_t>(reduce_by(box_x, drawn[1])));
        const int16_t placed_y =
            wrap16(oy - half_y + static_cast<int32_t>(reduce_by(box_y, drawn[2])));
        const int16_t moved_x = wrap16(centre_x + grow(wrap16(x - centre_x)));
        const int16_t moved_y = wrap16(centre_y + grow(wrap16(y - centre_y)));
        // Chosen by a mask: the compiler would otherwise work out only the
        // place it needs, behind a branch.
        const int32_t pick = -static_cast<int32_t>(restart);
        const int16_t nx = wrap16(moved_x ^ ((placed_x ^ moved_x) & pick));
        const int16_t ny = wrap16(moved_y ^ ((placed_y ^ moved_y) & pick));
        p.X = nx;
        p.Y = ny;
        put(run, nx, ny, color);
        used += 1 + 2 * static_cast<size_t>(restart);
    }
    finish(d, run);
    return used;
}

using StepAll = size_t (*)(Game&, const ParticleStep&, const uint32_t*);
template <bool WIPE, bool ON_BARREL>
constexpr StepAll step_all_for(bool whole) {
    return whole ? step_all<WIPE, ON_BARREL, true> : step_all<WIPE, ON_BARREL, false>;
}

} // namespace

// Whether a particle restarts is one chance in three, at random, and a branch
// on it would be guessed wrong that often: both of its next places are
// worked out and one is chosen. The three words a restart would draw are
// read ahead, and only as many used up as the plain step draws. The plain
// step runs instead when the draws are logged, the device logs its writes
// or is closed, a box side is 0 (its Random draws nothing), or one of the
// words read ahead could be rejected (about one step in 550).
bool step_particles_unbranched(Game& g, const ParticleStep& s) {
    RandomSource& rs = g.rng;
    const World& w = g.w;
    if (rs.logging || g.dev.write_log || !g.dev.open || wrapu16(w.MOVE_STEP_X) == 0 ||
        wrapu16(w.MOVE_STEP_Y) == 0)
        return false;
    const uint32_t* const words = mt_peek(rs.engine, STEP_WORDS);
    uint32_t top = 0;
    for (size_t i = 0; i < STEP_WORDS; ++i)
        top = std::max(top, words[i]);
    if (top >= NEVER_REJECTED) return false;
    const StepAll step = s.wipe ? (s.on_barrel ? step_all_for<true, true>(s.growth.whole)
                                               : step_all_for<true, false>(s.growth.whole))
                                : (s.on_barrel ? step_all_for<false, true>(s.growth.whole)
                                               : step_all_for<false, false>(s.growth.whole));
    const size_t used = step(g, s, words);
    mt_skip(rs.engine, used);
    rs.total_draws += used;
    return true;
}

} // namespace qv
