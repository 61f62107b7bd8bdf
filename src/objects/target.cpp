#include "objects/target.h"

#include <cmath>

#include "game/game.h"
#include "objects/cannon.h"

namespace qv {

namespace {
// The path's x at parameter t: the play field's centre column plus a
// horizontal swing across the whole field, N times as fast as t.
int16_t path_x(const World& w, double t) {
    return wrap16(w.MID_X + round16(w.MID_X * std::cos(w.N * t + w.ANGLE_VAR1)));
}
// The path's y at parameter t: the centre row plus a vertical swing across
// the whole field, M times as fast as t.
int16_t path_y(const World& w, double t) {
    return wrap16(w.MID_Y + round16(w.MID_Y * std::cos(w.M * t + w.ANGLE_VAR2)));
}
} // namespace

const Figure& target_figure(Game& g) {
    KeptFigure& k = g.target_figure;
    const Device& d = g.dev;
    if (k.scale == g.w.X_Y_SCALE && k.width == d.width && k.height == d.height) return k.figure;
    k.scale = g.w.X_Y_SCALE;
    k.width = d.width;
    k.height = d.height;
    begin_figure(k.figure, d);
    for (int ring = 2; ring <= TARGET_RADIUS / TARGET_RING_STEP; ++ring)
        add_circle(k.figure, d, wrapu16(scaled_length(g, TARGET_RING_STEP * ring)));
    const int16_t arm = scaled_length(g, TARGET_RADIUS);
    add_line(k.figure, -arm, 0, arm, 0);
    add_line(k.figure, 0, -TARGET_RADIUS, 0, TARGET_RADIUS);
    end_figure(k.figure);
    return k.figure;
}

void PICTURE_TARGET(Game& g) {
    World& w = g.w;
    const int16_t arm = scaled_length(g, TARGET_RADIUS);
    // The cross's ends as drawn below, unless one of them wraps around.
    const bool ends_kept = wrap16(w.TARGET_X - arm) == w.TARGET_X - arm &&
                           wrap16(w.TARGET_X + arm) == w.TARGET_X + arm &&
                           wrap16(w.TARGET_Y - TARGET_RADIUS) == w.TARGET_Y - TARGET_RADIUS &&
                           wrap16(w.TARGET_Y + TARGET_RADIUS) == w.TARGET_Y + TARGET_RADIUS;
    if (ends_kept && DRAW_FIGURE(g.dev, target_figure(g), w.TARGET_X, w.TARGET_Y)) return;
    // Three rings of 2, 3 and 4 ring steps; the device's circle takes a
    // horizontal radius, so each is a vertical length times X_Y_SCALE.
    for (int k = 2; k <= TARGET_RADIUS / TARGET_RING_STEP; ++k)
        CIRCLE(g.dev, w.TARGET_X, w.TARGET_Y, wrapu16(scaled_length(g, TARGET_RING_STEP * k)));
    // The cross's arms reach the outer ring: TARGET_RADIUS long each way,
    // the horizontal one scaled to horizontal pixels.
    LINE(g.dev, wrap16(w.TARGET_X - arm), w.TARGET_Y, wrap16(w.TARGET_X + arm), w.TARGET_Y);
    LINE(g.dev, w.TARGET_X, wrap16(w.TARGET_Y - TARGET_RADIUS), w.TARGET_X,
         wrap16(w.TARGET_Y + TARGET_RADIUS));
}

void MOVE_TARGET(Game& g) {
    World& w = g.w;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR);
    PICTURE_TARGET(g);
    // One step along the path: the parameter advances by PI / SPEED_VAR.
    w.TARGET_ANGLE = w.TARGET_ANGLE + PI / w.SPEED_VAR;
    w.TARGET_X = path_x(w, w.TARGET_ANGLE);
    w.TARGET_Y = path_y(w, w.TARGET_ANGLE);
    SETCOLOR(g.dev, w.TARGET_COLOR);
    PICTURE_TARGET(g);
    // The touch test runs only near the cannon: the centre at most the
    // cannon's reach above the pivot, then (a second time, if both hold) at
    // most that many pixels, unscaled, to either side of the pivot's column.
    if (wrap16(w.MAX_Y - w.TARGET_Y) <= CANNON_REACH) CHECK_CANNON_TOUCH(g);
    if (std::abs(static_cast<int>(wrap16(w.TARGET_X - w.MID_X))) <= CANNON_REACH)
        CHECK_CANNON_TOUCH(g);
}

void INIT_TARGET(Game& g) {
    World& w = g.w;
    // The two swings' phases, each one of TARGET_PHASES steps of a half turn.
    w.ANGLE_VAR1 = Random(g.rng, TARGET_PHASES) * PI / TARGET_PHASES;
    w.ANGLE_VAR2 = Random(g.rng, TARGET_PHASES) * PI / TARGET_PHASES;
    // The horizontal frequency factor: 1 up to Y_WAY_POINTS_TOP + 1, in
    // steps of 1 / TARGET_FREQUENCY_STEPS.
    w.N = static_cast<double>(Random(g.rng, wrapu16(w.Y_WAY_POINTS_TOP * TARGET_FREQUENCY_STEPS))) /
              TARGET_FREQUENCY_STEPS +
          1;
    // The vertical one in the same steps, its range stretched by X_Y_SCALE
    // (the count in real arithmetic, left to right, truncated).
    const double m_count = std::trunc(w.Y_WAY_POINTS_TOP * w.X_Y_SCALE * TARGET_FREQUENCY_STEPS);
    w.M = static_cast<double>(Random(g.rng, wrapu16(static_cast<int32_t>(m_count)))) /
              TARGET_FREQUENCY_STEPS +
          1;
    // The speed: the fastest at the last level, slower by a step per level below.
    w.SPEED_VAR =
        wrapu16((LAST_LEVEL - w.LEVEL) * TARGET_SPEED_VAR_STEP + TARGET_FASTEST_SPEED_VAR);
    // A random start point of the path, drawn again until the centre lies
    // more than a barrel's length and width above the pivot.
    do {
        w.TARGET_ANGLE = Random(g.rng, TARGET_START_POINTS) * PI / TARGET_START_POINTS;
        w.TARGET_X = path_x(w, w.TARGET_ANGLE);
        w.TARGET_Y = path_y(w, w.TARGET_ANGLE);
    } while (!(w.TARGET_Y < w.MAX_Y - CANNON_LENGTH - CANNON_WIDTH));
    SETCOLOR(g.dev, w.TARGET_COLOR);
    PICTURE_TARGET(g);
}

} // namespace qv
