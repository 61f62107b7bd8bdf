#include "objects/explosions.h"

#include "game/game.h"
#include "objects/particles.h"

namespace qv {

// The world's first explosion settings are the target explosion's.
static_assert(World{}.ALFA == TARGET_EXPLOSION_ALFA &&
              World{}.EXPLOSION_BOUND == TARGET_EXPLOSION_STEPS && World{}.EXPLOSION_WIPING &&
              World{}.INIT_CENTER_FIRE);
// The pass counters are 8 bits wide and compared with the bound for equality.
static_assert(TARGET_EXPLOSION_STEPS <= 255 && CANNON_EXPLOSION_STEPS <= 255);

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
    step_particles(g, {growth_of(w.ALFA), w.EXPLOSION_WIPING, w.GARBAGGE_COLOR, !w.INIT_CENTER_FIRE,
                       w.FIRE_POINT_COLOR});
    // The step is counted; the last one ends the explosion.
    w.EXPLOSION_COUNTER = wrapu8(w.EXPLOSION_COUNTER + 1);
    if (w.EXPLOSION_COUNTER == w.EXPLOSION_BOUND) w.FIRE_POINTS_NUMBER = 0;
}

void GRAYEXPLOSION(Game& g) {
    World& w = g.w;
    for (uint8_t i = 1; i <= MAX_FIRE_POINTS; ++i) {
        place_on_barrel(g, i);
        PUTPIXEL(g.dev, w.FIRE_POINTS[i].X, w.FIRE_POINTS[i].Y, w.GARBAGGE_COLOR);
    }
    // The pass counter is 8 bits wide and compared with the bound for
    // equality; the bound is always 1..255.
    const ParticleStep step{growth_of(w.ALFA), false, 0, true, w.GARBAGGE_COLOR};
    uint8_t pass = 0;
    do {
        step_particles(g, step);
        pass = wrapu8(pass + 1);
    } while (pass != w.EXPLOSION_BOUND);
}

} // namespace qv
