#include "objects/explosions.h"

#include <cmath>

#include "game/game.h"

namespace qv {

// The world's first explosion settings are the target explosion's.
static_assert(World{}.ALFA == TARGET_EXPLOSION_ALFA &&
              World{}.EXPLOSION_BOUND == TARGET_EXPLOSION_STEPS && World{}.EXPLOSION_WIPING &&
              World{}.INIT_CENTER_FIRE);
// The pass counters are 8 bits wide and compared with the bound for equality.
static_assert(TARGET_EXPLOSION_STEPS <= 255 && CANNON_EXPLOSION_STEPS <= 255);

namespace {
// A random point of a MOVE_STEP_X by MOVE_STEP_Y box around (ox, oy); the x
// is drawn first.
void place_around(Game& g, FIRE_POINT& p, int16_t ox, int16_t oy) {
    const World& w = g.w;
    p.X = wrap16(ox - div16(w.MOVE_STEP_X, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_X)));
    p.Y = wrap16(oy - div16(w.MOVE_STEP_Y, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_Y)));
}

// Places particle `index` on the barrel, index/40 of the way from the pivot
// to the tip, in a MOVE_STEP_X by MOVE_STEP_Y box around that point.
void place_on_barrel(Game& g, uint8_t index) {
    World& w = g.w;
    const int16_t ox = wrap16(w.MID_X + div16(wrap16(index * w.CANNON_A), MAX_FIRE_POINTS));
    const int16_t oy = wrap16(w.MAX_Y - div16(wrap16(index * w.CANNON_B), MAX_FIRE_POINTS));
    place_around(g, w.FIRE_POINTS[index], ox, oy);
}

// Round(d × ALFA) for a 16-bit difference d. A whole ALFA (the target
// explosion's 2) makes the product a whole number, which integers give
// exactly, without the rounding.
struct Growth {
    double alfa;
    bool whole;
    int64_t times;
};

Growth growth_of(double alfa) {
    const bool whole = alfa == std::trunc(alfa) && std::fabs(alfa) <= 65536;
    return {alfa, whole, whole ? static_cast<int64_t>(alfa) : 0};
}

int16_t grown(const Growth& k, int16_t d) {
    return k.whole ? static_cast<int16_t>(static_cast<uint16_t>(d * k.times)) : round16(d * k.alfa);
}

// Moves a particle away from the explosion centre: its offset from the
// centre times ALFA, rounded.
void move_outward(World& w, const Growth& k, FIRE_POINT& p) {
    p.X = wrap16(w.EXPLOSION_CENTER_X + grown(k, wrap16(p.X - w.EXPLOSION_CENTER_X)));
    p.Y = wrap16(w.EXPLOSION_CENTER_Y + grown(k, wrap16(p.Y - w.EXPLOSION_CENTER_Y)));
}

// Draws whether a particle is placed anew in this step.
bool restarts(Game& g) {
    return Random(g.rng, 100) < FIRE_POINT_RESTART_PERCENT;
}
} // namespace

void set_target_explosion(World& w, int16_t x, int16_t y) {
    w.EXPLOSION_CENTER_X = x;
    w.EXPLOSION_CENTER_Y = y;
    w.ALFA = TARGET_EXPLOSION_ALFA;
    w.EXPLOSION_BOUND = TARGET_EXPLOSION_STEPS;
    w.EXPLOSION_WIPING = true;
    w.INIT_CENTER_FIRE = true;
}

void set_cannon_explosion(World& w) {
    // The centre is the barrel's midpoint, halfway from the pivot to the tip.
    w.EXPLOSION_CENTER_X = wrap16(w.MID_X + div16(w.CANNON_A, 2));
    w.EXPLOSION_CENTER_Y = wrap16(w.MAX_Y - div16(w.CANNON_B, 2));
    w.ALFA = CANNON_EXPLOSION_ALFA;
    w.EXPLOSION_BOUND = CANNON_EXPLOSION_STEPS;
    w.EXPLOSION_WIPING = false;
    w.INIT_CENTER_FIRE = false;
}

void INIT_FIRE_POINT(Game& g, uint8_t index) {
    World& w = g.w;
    FIRE_POINT& p = w.FIRE_POINTS[index];
    if (w.INIT_CENTER_FIRE)
        place_around(g, p, w.EXPLOSION_CENTER_X, w.EXPLOSION_CENTER_Y);
    else
        place_on_barrel(g, index);
    PUTPIXEL(g.dev, p.X, p.Y, w.FIRE_POINT_COLOR);
}

void INIT_EXPLOSION(Game& g) {
    g.w.FIRE_POINTS_NUMBER = MAX_FIRE_POINTS;
    for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i)
        INIT_FIRE_POINT(g, i);
}

void CONTINUE_EXPLOSION(Game& g) {
    World& w = g.w;
    const Growth k = growth_of(w.ALFA);
    for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        FIRE_POINT& p = w.FIRE_POINTS[i];
        if (w.EXPLOSION_WIPING) PUTPIXEL(g.dev, p.X, p.Y, w.GARBAGGE_COLOR);
        if (restarts(g)) {
            INIT_FIRE_POINT(g, i);
            continue;
        }
        move_outward(w, k, p);
        PUTPIXEL(g.dev, p.X, p.Y, w.FIRE_POINT_COLOR);
    }
    // The step is counted; the last one ends the explosion.
    w.EXPLOSION_COUNTER = wrapu8(w.EXPLOSION_COUNTER + 1);
    if (w.EXPLOSION_COUNTER == w.EXPLOSION_BOUND) w.FIRE_POINTS_NUMBER = 0;
}

void GRAYEXPLOSION(Game& g) {
    World& w = g.w;
    const Growth k = growth_of(w.ALFA);
    for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        place_on_barrel(g, i);
        PUTPIXEL(g.dev, w.FIRE_POINTS[i].X, w.FIRE_POINTS[i].Y, w.GARBAGGE_COLOR);
    }
    // The pass counter is 8 bits wide and compared with the bound for
    // equality; the bound is always 1..255.
    uint8_t pass = 0;
    do {
        for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
            FIRE_POINT& p = w.FIRE_POINTS[i];
            if (restarts(g))
                place_on_barrel(g, i);
            else
                move_outward(w, k, p);
            PUTPIXEL(g.dev, p.X, p.Y, w.GARBAGGE_COLOR);
        }
        pass = wrapu8(pass + 1);
    } while (pass != w.EXPLOSION_BOUND);
}

} // namespace qv
