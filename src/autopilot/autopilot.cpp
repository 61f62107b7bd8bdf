#include "autopilot/autopilot.h"

#include <cmath>
#include <limits>

#include "game/game.h"

namespace qv {

void THINKING(Game& g) {
    World& w = g.w;
    // Slopes are directions seen from the pivot, rightward over upward
    // screen pixels: 0 is upright, positive right of it.
    // The target's centre from the pivot, and its distance.
    double target_dx = wrap16(w.TARGET_X - w.MID_X);
    double target_dy = wrap16(w.MAX_Y - w.TARGET_Y);
    const double target_dist = std::sqrt(target_dx * target_dx + target_dy * target_dy);
    // A TARGET_RADIUS-long vector at right angles to the line of sight: the
    // target's edge points are its centre plus and minus (edge_dx, -edge_dy).
    const double edge_dx = (TARGET_RADIUS * target_dy) / target_dist;
    const double edge_dy = (TARGET_RADIUS * target_dx) / target_dist;
    // Keeps the slopes' divisors away from zero, once and untested after.
    if (target_dy == 0 || target_dy == edge_dy || target_dy == -edge_dy) target_dy = target_dy + 1;
    // The aim window: the slopes to the target's right and left edge points.
    double right_slope = (target_dx + edge_dx) / (target_dy - edge_dy);
    double left_slope = (target_dx - edge_dx) / (target_dy + edge_dy);
    // A flat barrel has no finite slope; it then points as far to its side
    // as any direction can.
    const double barrel_slope =
        w.CANNON_B != 0 ? static_cast<double>(w.CANNON_A) / w.CANNON_B
                        : std::copysign(std::numeric_limits<double>::infinity(), w.CANNON_A);
    const double center_slope = target_dx / target_dy;
    // An edge point below the pivot's row gives a slope of the wrong sign;
    // the window then runs from the other edge's slope to twice it.
    if (right_slope < 0 && center_slope > 0) right_slope = 2 * left_slope;
    if (left_slope > 0 && center_slope < 0) left_slope = 2 * right_slope;
    // Right of the window turns left, left of it turns right, inside fires.
    if (barrel_slope > right_slope) {
        w.KEY1 = ADD_CODE;
        w.KEY2 = LEFT;
    }
    if (barrel_slope < left_slope) {
        w.KEY1 = ADD_CODE;
        w.KEY2 = RIGHT;
    }
    if (left_slope <= barrel_slope && barrel_slope <= right_slope) w.KEY1 = SPACE;
}

} // namespace qv
