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

// True when none of the words could be rejected: a word's top half is
// 0xFFFF exactly when adding 1 to it carries into bit 16.
bool none_rejected(const uint32_t* words, size_t count) {
    static_assert(NEVER_REJECTED == 0xFFFF0000u);
    uint32_t carries = 0;
    for (size_t i = 0; i < count; ++i)
        carries |= (words[i] >> 16) + 1;
    return (carries & 0x10000u) == 0;
}

// A particle's last place, kept while a step runs (no initial value, so an
// array of them costs nothing to make).
struct Spot {
    int16_t x, y;
};

// How a step grows a moving particle's offset from the centre.
enum class GrowthWay : uint8_t { whole, by_1_3, real };

// The corners of the boxes particles restarting on the barrel are placed in.
const BarrelCorners& barrel_corners(Game& g) {
    const World& w = g.w;
    BarrelCorners& c = g.barrel_corners;
    if (c.known && c.mid_x == w.MID_X && c.max_y == w.MAX_Y && c.cannon_a == w.CANNON_A &&
        c.cannon_b == w.CANNON_B && c.step_x == w.MOVE_STEP_X && c.step_y == w.MOVE_STEP_Y)
        return c;
    c = {true, w.MID_X, w.MAX_Y, w.CANNON_A, w.CANNON_B, w.MOVE_STEP_X, w.MOVE_STEP_Y, {}, {}};
    for (int i = 1; i <= MAX_FIRE_POINTS; ++i) {
        // As place_on_barrel places them.
        const int16_t ox = wrap16(w.MID_X + div16(wrap16(i * w.CANNON_A), MAX_FIRE_POINTS));
        const int16_t oy = wrap16(w.MAX_Y - div16(wrap16(i * w.CANNON_B), MAX_FIRE_POINTS));
        c.x[static_cast<size_t>(i)] = ox - div16(w.MOVE_STEP_X, 2);
        c.y[static_cast<size_t>(i)] = oy - div16(w.MOVE_STEP_Y, 2);
    }
    return c;
}

// The first half of an unbranched step: every particle's next place, its
// last one kept in `last`. Whether it restarts is one chance in three, at
// random, and a branch on it would be guessed wrong that often: both places
// are worked out and one is picked by a mask. The three words a restart
// draws are read ahead, and only as many used as the plain step draws; the
// count is returned. `corners` (ON_BARREL) are the boxes on the barrel.
template <bool ON_BARREL, GrowthWay WAY>
size_t place_all(World& w, const Growth& k, const BarrelCorners* corners, const uint32_t* words,
                 Spot* last) {
    constexpr RemainderTest restarts = remainder_below(100, FIRE_POINT_RESTART_PERCENT);
    const Reciprocal box_x = reciprocal_of(wrapu16(w.MOVE_STEP_X));
    const Reciprocal box_y = reciprocal_of(wrapu16(w.MOVE_STEP_Y));
    const int32_t centre_x = w.EXPLOSION_CENTER_X, centre_y = w.EXPLOSION_CENTER_Y;
    // The box around the centre.
    const int32_t corner_x = centre_x - div16(w.MOVE_STEP_X, 2);
    const int32_t corner_y = centre_y - div16(w.MOVE_STEP_Y, 2);
    const int64_t times = k.times;
    const double alfa = k.alfa;
    // The grown offset; what 16 bits keep of it is all that matters.
    const auto grow = [=](int16_t v) -> int32_t { // each way uses one of them
        if constexpr (WAY == GrowthWay::whole) return static_cast<int32_t>(v * times);
        if constexpr (WAY == GrowthWay::by_1_3) return grown_by_1_3(v);
        return round16(v * alfa);
    };
    size_t used = 0;
    for (size_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        FIRE_POINT& p = w.FIRE_POINTS[i];
        last[i] = {p.X, p.Y};
        const uint32_t* const drawn = words + used;
        const bool restart = remainder_is_below(restarts, drawn[0]);
        const int32_t placed_x = (ON_BARREL ? corners->x[i] : corner_x) +
                                 static_cast<int32_t>(reduce_by(box_x, drawn[1]));
        const int32_t placed_y = (ON_BARREL ? corners->y[i] : corner_y) +
                                 static_cast<int32_t>(reduce_by(box_y, drawn[2]));
        const int32_t moved_x = centre_x + grow(wrap16(p.X - centre_x));
        const int32_t moved_y = centre_y + grow(wrap16(p.Y - centre_y));
        // Picked by a mask: the compiler would otherwise work out only the
        // place it needs, behind a branch.
        const int32_t pick = -static_cast<int32_t>(restart);
        p.X = wrap16(moved_x ^ ((placed_x ^ moved_x) & pick));
        p.Y = wrap16(moved_y ^ ((placed_y ^ moved_y) & pick));
        used += 1 + 2 * static_cast<size_t>(restart);
    }
    return used;
}

// The second half: the pixels, in the plain step's order.
template <bool WIPE>
void paint_all(Device& d, const World& w, const Spot* last, uint8_t wipe_color, uint8_t color) {
    uint8_t spill = 0;
    PixelRun run = pixel_run(d, &spill);
    for (size_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        if (WIPE) put(run, last[i].x, last[i].y, wipe_color);
        put(run, w.FIRE_POINTS[i].X, w.FIRE_POINTS[i].Y, color);
    }
    finish(d, run);
}

using PlaceAll = size_t (*)(World&, const Growth&, const BarrelCorners*, const uint32_t*, Spot*);

template <bool ON_BARREL>
PlaceAll place_all_for(const Growth& k) {
    if (k.whole) return place_all<ON_BARREL, GrowthWay::whole>;
    if (k.alfa == CANNON_EXPLOSION_ALFA) return place_all<ON_BARREL, GrowthWay::by_1_3>;
    return place_all<ON_BARREL, GrowthWay::real>;
}

} // namespace

// The plain step runs instead when the draws are logged, the device logs its
// writes or notes its changes, is closed or clips everything, a box side is 0 (its Random draws
// nothing), or one of the words read ahead could be rejected (about one step
// in 550).
bool step_particles_unbranched(Game& g, const ParticleStep& s) {
    RandomSource& rs = g.rng;
    World& w = g.w;
    Device& d = g.dev;
    if (rs.logging || d.write_log || d.changes.on || !d.open || d.clip_x1 > d.clip_x2 ||
        d.clip_y1 > d.clip_y2 || wrapu16(w.MOVE_STEP_X) == 0 || wrapu16(w.MOVE_STEP_Y) == 0)
        return false;
    const uint32_t* const words = mt_peek(rs.engine, STEP_WORDS);
    if (!none_rejected(words, STEP_WORDS)) return false;
    Spot last[MAX_FIRE_POINTS + 1];
    const PlaceAll place =
        s.on_barrel ? place_all_for<true>(s.growth) : place_all_for<false>(s.growth);
    const size_t used = place(w, s.growth, s.on_barrel ? &barrel_corners(g) : nullptr, words, last);
    mt_skip(rs.engine, used);
    rs.total_draws += used;
    if (s.wipe)
        paint_all<true>(d, w, last, s.wipe_color & 0x0F, s.color & 0x0F);
    else
        paint_all<false>(d, w, last, s.wipe_color & 0x0F, s.color & 0x0F);
    return true;
}

} // namespace qv
