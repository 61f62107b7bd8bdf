#include "objects/cannon.h"

#include <cmath>

#include "game/game.h"
#include "objects/explosions.h"

namespace qv {

// The barrel's direction (sin, cos) times its length; the horizontal part
// scaled to horizontal pixels.
CannonTip cannon_tip(const World& w, double angle) {
    return {round16(std::sin(angle) * CANNON_LENGTH * w.X_Y_SCALE),
            round16(std::cos(angle) * CANNON_LENGTH)};
}

namespace {
// The barrel's shape at `angle`, from the two kept or worked out anew: the
// tip, and half the barrel's width as a vector across the barrel (the
// direction turned a quarter, (cos, sin) times half the width, x scaled, y
// downwards).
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
                          round16(std::cos(angle) * CANNON_WIDTH * w.X_Y_SCALE / 2),
                          round16(std::sin(angle) * CANNON_WIDTH / 2)};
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
    // The outline's corners: P1 and P2 at the tip, one half width to each
    // side; P3 and P4 the same end mirrored through the pivot.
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
    // The target's centre from the pivot, in vertical pixels: u to the left
    // (a real: horizontal pixels divided by X_Y_SCALE), h upwards.
    const double u = wrap16(w.MID_X - w.TARGET_X) / w.X_Y_SCALE;
    const int16_t h = wrap16(w.MAX_Y - w.TARGET_Y);
    // Its distance from the barrel's axis, and along the axis from the
    // pivot: the cross and dot products with the tip's offset, divided by
    // the barrel's length to make the offset a unit vector, truncated.
    const int16_t across_distance =
        trunc16(std::fabs(wrap16(h * w.CANNON_A) / w.X_Y_SCALE + w.CANNON_B * u) / CANNON_LENGTH);
    const int16_t along_distance =
        trunc16(std::fabs(wrap16(h * w.CANNON_B) - (w.CANNON_A * u) / w.X_Y_SCALE) / CANNON_LENGTH);
    // The touch zone: the barrel widened on every side by the target's radius.
    if (!(across_distance < CANNON_REACH_ACROSS && along_distance < CANNON_REACH)) return;
    set_cannon_explosion(w);
    INIT_EXPLOSION(g);
}

} // namespace qv
