/*
 * Runs one frame of the game in a fixed order: target and controls, bullets, explosion, aftermath.
 * The steps share the World and pick their work from its counters. While fire points exist the
 * first step is skipped, so the target stands still and queued keys wait.
 */
#include <numbers>

#include "autopilot/autopilot.h"
#include "game/aftermath.h"
#include "game/game.h"
#include "objects/bullets.h"
#include "objects/cannon.h"
#include "objects/explosions.h"
#include "objects/target.h"

namespace qv {

namespace {

// Step 1: the target moves and one command is obeyed. Returns false when the
// command was Escape and the program ends.
bool target_and_controls(Game& g) {
    World& w = g.w;
    MOVE_TARGET(g);
    w.CANNON_ANGLE_OLD = w.CANNON_ANGLE;
    if (KEYPRESSED(g.kb)) {
        w.KEY1 = READKEY(g.kb);
        // A queued key ends self-play before it is obeyed, so the code below treats it as the
        // player's.
        w.SELF_GAMING = false;
    } else if (w.SELF_GAMING) {
        THINKING(g);
    } else {
        return true;
    }
    if (w.KEY1 == ADD_CODE) {
        // A player's extended key has its second byte still in the queue; in self-play KEY2 is
        // used as it stands.
        if (!w.SELF_GAMING) w.KEY2 = READKEY(g.kb);
        if (w.KEY2 == LEFT)
            w.CANNON_ANGLE = w.CANNON_ANGLE - CANNON_STEP * PI;
        else if (w.KEY2 == RIGHT)
            w.CANNON_ANGLE = w.CANNON_ANGLE + CANNON_STEP * PI;
        if (w.CANNON_ANGLE > PI / 2) w.CANNON_ANGLE = PI / 2;
        if (w.CANNON_ANGLE < -PI / 2) w.CANNON_ANGLE = -PI / 2;
        MOVE_CANNON(g);
    } else if (w.KEY1 == SPACE) {
        FIRE_BULLET(g);
    } else if (w.KEY1 == ESC) {
        CLOSEGRAPH(g.dev);
        g.end = GameEnd::escape;
        return false;
    }
    return true;
}

void bullets(Game& g) {
    World& w = g.w;
    const uint8_t count = w.BULLETS_NUMBER;
    for (w.COUNTER = 1; w.COUNTER <= count; w.COUNTER = wrapu8(w.COUNTER + 1)) {
        MOVE_BULLET(g, w.COUNTER);
        // Leaves before the increment, so COUNTER ends at count, not one past it.
        if (w.COUNTER == count) break;
    }
    COMPRESS_BULLETS_LIST(g);
}

} // namespace

GameEnd step_game(Game& g) {
    if (g.end != GameEnd::none) return g.end;
    World& w = g.w;
    ++g.frame;
    if (w.FIRE_POINTS_NUMBER == 0 && !target_and_controls(g)) return g.end;
    if (w.BULLETS_NUMBER != 0) bullets(g);
    // Read afresh, since the steps above may have changed it within this frame.
    if (w.FIRE_POINTS_NUMBER != 0) {
        CONTINUE_EXPLOSION(g);
        if (w.EXPLOSION_WIPING) {
            SETCOLOR(g.dev, w.MARK_COLOR);
            OUTTEXTXY(g.dev, w.MARK_X, w.MARK_Y,
                      {w.MARK_STRING.chars.data(), w.MARK_STRING.length});
        }
    }
    if (w.EXPLOSION_COUNTER == w.EXPLOSION_BOUND) EXPLOSION_AFTERMATH(g);
    return g.end;
}

} // namespace qv
