#include "objects/target.h"

#include <cmath>

#include "game/game.h"
#include "objects/cannon.h"

namespace qv {

namespace {
int16_t path_x(const World& w, double t) {
    return wrap16(w.MID_X + round16(w.MID_X * std::cos(w.N * t + w.ANGLE_VAR1)));
}
int16_t path_y(const World& w, double t) {
    return wrap16(w.MID_Y + round16(w.MID_Y * std::cos(w.M * t + w.ANGLE_VAR2)));
}
} // namespace

void PICTURE_TARGET(Game& g) {
    World& w = g.w;
    for (int k = 2; k <= 4; ++k)
        CIRCLE(g.dev, w.TARGET_X, w.TARGET_Y, wrapu16(scaled_length(g, 5 * k)));
    const int16_t arm = scaled_length(g, 20); // Round(X_Y_SCALE × 20)
    LINE(g.dev, wrap16(w.TARGET_X - arm), w.TARGET_Y, wrap16(w.TARGET_X + arm), w.TARGET_Y);
    LINE(g.dev, w.TARGET_X, wrap16(w.TARGET_Y - 20), w.TARGET_X, wrap16(w.TARGET_Y + 20));
}

void MOVE_TARGET(Game& g) {
    World& w = g.w;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR);
    PICTURE_TARGET(g);
    w.TARGET_ANGLE = w.TARGET_ANGLE + PI / w.SPEED_VAR;
    w.TARGET_X = path_x(w, w.TARGET_ANGLE);
    w.TARGET_Y = path_y(w, w.TARGET_ANGLE);
    SETCOLOR(g.dev, w.TARGET_COLOR);
    PICTURE_TARGET(g);
    if (wrap16(w.MAX_Y - w.TARGET_Y) <= 45) CHECK_CANNON_TOUCH(g);
    if (std::abs(static_cast<int>(wrap16(w.TARGET_X - w.MID_X))) <= 45) CHECK_CANNON_TOUCH(g);
}

void INIT_TARGET(Game& g) {
    World& w = g.w;
    w.ANGLE_VAR1 = Random(g.rng, 203) * PI / 203;
    w.ANGLE_VAR2 = Random(g.rng, 203) * PI / 203;
    w.N = static_cast<double>(Random(g.rng, wrapu16(w.Y_WAY_POINTS_TOP * 101))) / 101 + 1;
    const double m_count = std::trunc(w.Y_WAY_POINTS_TOP * w.X_Y_SCALE * 101);
    w.M = static_cast<double>(Random(g.rng, wrapu16(static_cast<int32_t>(m_count)))) / 101 + 1;
    w.SPEED_VAR = wrapu16((6 - w.LEVEL) * 44 + 60);
    do {
        w.TARGET_ANGLE = Random(g.rng, 101) * PI / 101;
        w.TARGET_X = path_x(w, w.TARGET_ANGLE);
        w.TARGET_Y = path_y(w, w.TARGET_ANGLE);
    } while (!(w.TARGET_Y < w.MAX_Y - CANNON_LENGTH - CANNON_WIDTH));
    SETCOLOR(g.dev, w.TARGET_COLOR);
    PICTURE_TARGET(g);
}

} // namespace qv
