#include "objects/cannon.h"

#include <cmath>

#include "game/game.h"
#include "objects/explosions.h"

namespace qv {

CannonTip cannon_tip(const World& w, double angle) {
    return {round16(std::sin(angle) * 25 * w.X_Y_SCALE), round16(std::cos(angle) * 25)};
}

namespace {
// The barrel's shape at `angle`, from the two kept or worked out anew.
const CannonShape& cannon_shape(Game& g, double angle) {
    const World& w = g.w;
    for (const CannonShape& s : g.cannon_shapes)
        if (s.known && s.angle == angle && s.scale == w.X_Y_SCALE) return s;
    const CannonTip tip = cannon_tip(w, angle);
    g.cannon_shapes[1] = g.cannon_shapes[0];
    g.cannon_shapes[0] = {true,
                          angle,
                          w.X_Y_SCALE,
                          tip.a,
                          tip.b,
                          round16(std::cos(angle) * 9 * w.X_Y_SCALE / 2),
                          round16(std::sin(angle) * 9 / 2)};
    return g.cannon_shapes[0];
}
} // namespace

void PICTURE_CANNON(Game& g, double angle) {
    World& w = g.w;
    const CannonShape& shape = cannon_shape(g, angle);
    w.CANNON_A = shape.a;
    w.CANNON_B = shape.b;
    const int16_t half_width_y = shape.half_width_y;
    const int16_t half_width_x = shape.half_width_x;
    const int16_t p1x = wrap16(w.MID_X + w.CANNON_A + half_width_x);
    const int16_t p1y = wrap16(w.MAX_Y - w.CANNON_B + half_width_y);
    const int16_t p2x = wrap16(w.MID_X + w.CANNON_A - half_width_x);
    const int16_t p2y = wrap16(w.MAX_Y - w.CANNON_B - half_width_y);
    const int16_t p3x = wrap16(w.MID_X - w.CANNON_A - half_width_x);
    const int16_t p3y = wrap16(w.MAX_Y + w.CANNON_B - half_width_y);
    const int16_t p4x = wrap16(w.MID_X - w.CANNON_A + half_width_x);
    const int16_t p4y = wrap16(w.MAX_Y + w.CANNON_B + half_width_y);
    LINE(g.dev, p1x, p1y, p2x, p2y);
    LINE(g.dev, p2x, p2y, p3x, p3y);
    LINE(g.dev, p3x, p3y, p4x, p4y);
    LINE(g.dev, p4x, p4y, p1x, p1y);
}

void MOVE_CANNON(Game& g) {
    World& w = g.w;
    if (w.CANNON_ANGLE == w.CANNON_ANGLE_OLD) return;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR);
    PICTURE_CANNON(g, w.CANNON_ANGLE_OLD);
    SETCOLOR(g.dev, w.CANNON_COLOR);
    PICTURE_CANNON(g, w.CANNON_ANGLE);
}

void CHECK_CANNON_TOUCH(Game& g) {
    World& w = g.w;
    const double u = wrap16(w.MID_X - w.TARGET_X) / w.X_Y_SCALE;
    const int16_t h = wrap16(w.MAX_Y - w.TARGET_Y);
    const int16_t across_distance =
        trunc16(std::fabs(wrap16(h * w.CANNON_A) / w.X_Y_SCALE + w.CANNON_B * u) / 25);
    const int16_t along_distance =
        trunc16(std::fabs(wrap16(h * w.CANNON_B) - (w.CANNON_A * u) / w.X_Y_SCALE) / 25);
    if (!(across_distance < 24 && along_distance < 45)) return;
    set_cannon_explosion(w);
    INIT_EXPLOSION(g);
}

} // namespace qv
