/*
 * Settles a finished explosion: either the debris is wiped and a target counted off, or a life is
 * taken and the cannon redrawn at angle 0. Then the level, the end of the game and the next target
 * are decided, in that order.
 */
#include "game/aftermath.h"

#include "game/game.h"
#include "game/startup.h"
#include "objects/cannon.h"
#include "objects/explosions.h"
#include "objects/target.h"
#include "panel/panel.h"

namespace qv {

void EXPLOSION_AFTERMATH(Game& g) {
    World& w = g.w;
    if (w.EXPLOSION_WIPING) {
        for (w.COUNTER = 1; w.COUNTER <= MAX_FIRE_POINTS; w.COUNTER = wrapu8(w.COUNTER + 1))
            PUTPIXEL(g.dev, w.FIRE_POINTS[w.COUNTER].X, w.FIRE_POINTS[w.COUNTER].Y,
                     w.GARBAGGE_COLOR);
        w.ENEMIES_REST = wrapu8(w.ENEMIES_REST - 1);
        SETCOLOR(g.dev, w.GARBAGGE_COLOR);
        OUTTEXTXY(g.dev, w.MARK_X, w.MARK_Y, {w.MARK_STRING.chars.data(), w.MARK_STRING.length});
    } else {
        w.LIVES_REST = wrapu8(w.LIVES_REST - 1);
        SETCOLOR(g.dev, w.BACKGROUND_COLOR);
        PICTURE_CANNON(g, w.CANNON_ANGLE);
        PICTURE_TARGET(g);
        GRAYEXPLOSION(g);
        SETCOLOR(g.dev, w.CANNON_COLOR);
        w.CANNON_ANGLE = 0;
        PICTURE_CANNON(g, w.CANNON_ANGLE);
    }
    if (w.ENEMIES_REST == 0) {
        w.LEVEL = wrapu8(w.LEVEL + 1);
        w.ENEMIES_REST = wrapu8(level_targets(w.LEVEL));
        w.LIVES_REST = wrapu8(level_lives(w.LEVEL));
    }
    // Tested after the level step, so clearing the last level ends the game here despite its
    // freshly refilled counts.
    if (w.LIVES_REST == 0 || w.LEVEL == LAST_LEVEL + 1) {
        FINISH_PROGRAM(g);
        return;
    }
    RENEW(g);
    w.EXPLOSION_COUNTER = 0;
    INIT_TARGET(g);
}

} // namespace qv
