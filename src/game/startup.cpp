#include "game/startup.h"

#include <cmath>

#include "game/game.h"
#include "objects/bullets.h"
#include "objects/cannon.h"
#include "objects/target.h"
#include "panel/panel.h"

namespace qv {

bool START_INIT(Game& g) {
    World& w = g.w;
    w.GR_DRIVER = DETECT;
    INITGRAPH(g.dev, w.GR_DRIVER, w.GR_MODE, "TP\\BGI");
    w.GR_ERROR = GRAPHRESULT(g.dev);
    if (w.GR_ERROR != GROK) return false;
    w.HARD_MAX_X = GETMAXX(g.dev);
    w.HARD_MAX_Y = GETMAXY(g.dev);
    // The geometry follows from the screen's size: on a picture 4 wide and 3
    // high a vertical pixel is as long as X_Y_SCALE horizontal ones; the left
    // margin and the particles' box are as long as their vertical
    // counterparts; MID_X and MID_Y are half the field's width and height.
    w.X_Y_SCALE = static_cast<double>(wrap16(3 * w.HARD_MAX_X)) /
                  static_cast<double>(wrap16(4 * w.HARD_MAX_Y));
    w.MAX_Y = wrap16(w.HARD_MAX_Y - w.MIN_Y);
    w.MIN_X = round16(w.MIN_Y * w.X_Y_SCALE);
    w.MOVE_STEP_X = round16(w.MOVE_STEP_Y * w.X_Y_SCALE);
    w.MID_X = div16(w.MAX_X - w.MIN_X, 2);
    w.MID_Y = div16(w.MAX_Y - w.MIN_Y, 2);
    return true;
}

void FINISH_PROGRAM(Game& g) {
    CLOSEGRAPH(g.dev);
    g.end = GameEnd::game_over;
}

StartResult start_game(Game& g, const StartOptions& opts) {
    World& w = g.w;
    g.end = GameEnd::none;
    g.frame = 0;
    // Level 1: a single target and three lives.
    w.LEVEL = 1;
    w.ENEMIES_REST = 1;
    w.LIVES_REST = 3;
    seed_random(g.rng, opts.seed);
    if (!START_INIT(g)) {
        StartResult r;
        r.ok = false;
        r.error_line = "Graphics Error " + GRAPHERRORMSG(g.dev, w.GR_ERROR);
        return r;
    }
    FRAME_INIT(g);
    SETVIEWPORT(g.dev, w.MIN_X, w.MIN_Y, w.MAX_X, w.MAX_Y, CLIPON);
    // The figures are made now, so that playing never allocates.
    target_figure(g);
    bullet_figure(g);
    INIT_TARGET(g);
    w.BULLETS_NUMBER = 0;
    w.CANNON_ANGLE = 0;
    SETCOLOR(g.dev, w.CANNON_COLOR);
    PICTURE_CANNON(g, w.CANNON_ANGLE);
    w.EXPLOSION_COUNTER = 0;
    w.FIRE_POINTS_NUMBER = 0;
    w.SELF_GAMING = opts.autopilot;
    return {};
}

} // namespace qv
