#include "objects/explosions.h"

#include <cmath>

#include "game/game.h"

namespace qv {

namespace {
// Places particle `index` on the barrel, index/40 of the way from the pivot
// to the tip, in a MOVE_STEP_X by MOVE_STEP_Y box around that point.
void place_on_barrel(Game& g, uint8_t index) {
    World& w = g.w;
    const int16_t ox = wrap16(w.MID_X + div16(wrap16(index * w.CANNON_A), 40));
    const int16_t oy = wrap16(w.MAX_Y - div16(wrap16(index * w.CANNON_B), 40));
    FIRE_POINT& p = w.FIRE_POINTS[index];
    p.X = wrap16(ox - div16(w.MOVE_STEP_X, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_X)));
    p.Y = wrap16(oy - div16(w.MOVE_STEP_Y, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_Y)));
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

// Moves a particle away from the explosion centre by ALFA.
void move_outward(World& w, const Growth& k, FIRE_POINT& p) {
    p.X = wrap16(w.EXPLOSION_CENTER_X + grown(k, wrap16(p.X - w.EXPLOSION_CENTER_X)));
    p.Y = wrap16(w.EXPLOSION_CENTER_Y + grown(k, wrap16(p.Y - w.EXPLOSION_CENTER_Y)));
}
} // namespace

void set_target_explosion(World& w, int16_t x, int16_t y) {
    w.EXPLOSION_CENTER_X = x;
    w.EXPLOSION_CENTER_Y = y;
    w.ALFA = 2.0;
    w.EXPLOSION_BOUND = 20;
    w.EXPLOSION_WIPING = true;
    w.INIT_CENTER_FIRE = true;
}

void set_cannon_explosion(World& w) {
    w.EXPLOSION_CENTER_X = wrap16(w.MID_X + div16(w.CANNON_A, 2));
    w.EXPLOSION_CENTER_Y = wrap16(w.MAX_Y - div16(w.CANNON_B, 2));
    w.ALFA = 1.3;
    w.EXPLOSION_BOUND = 40;
    w.EXPLOSION_WIPING = false;
    w.INIT_CENTER_FIRE = false;
}

namespace {
// INIT_FIRE_POINT's work, here for the explosion's step to take in line.
inline void place_and_draw(Game& g, uint8_t index) {
    World& w = g.w;
    FIRE_POINT& p = w.FIRE_POINTS[index];
    if (w.INIT_CENTER_FIRE) {
        const int16_t ox = w.EXPLOSION_CENTER_X;
        const int16_t oy = w.EXPLOSION_CENTER_Y;
        p.X = wrap16(ox - div16(w.MOVE_STEP_X, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_X)));
        p.Y = wrap16(oy - div16(w.MOVE_STEP_Y, 2) + Random(g.rng, wrapu16(w.MOVE_STEP_Y)));
    } else {
        place_on_barrel(g, index);
    }
    PUTPIXEL(g.dev, p.X, p.Y, w.FIRE_POINT_COLOR);
}
} // namespace

void INIT_FIRE_POINT(Game& g, uint8_t index) {
    place_and_draw(g, index);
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
        if (Random(g.rng, 100) < 30) {
            place_and_draw(g, i); // INIT_FIRE_POINT
            continue;
        }
        move_outward(w, k, p);
        PUTPIXEL(g.dev, p.X, p.Y, w.FIRE_POINT_COLOR);
    }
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
            if (Random(g.rng, 100) < 30)
                place_on_barrel(g, i);
            else
                move_outward(w, k, p);
            PUTPIXEL(g.dev, p.X, p.Y, w.GARBAGGE_COLOR);
        }
        pass = wrapu8(pass + 1);
    } while (pass != w.EXPLOSION_BOUND);
}

} // namespace qv
