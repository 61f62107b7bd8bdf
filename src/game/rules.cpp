/*
 * Checks the world one finished frame left behind against a fixed sequence of rules and reports
 * the first that fails, so a later breach stays hidden behind an earlier one. Limits on bullet
 * positions, the explosion's counter, the level, targets and lives apply only while the game has
 * not ended. Comparisons with the previous frame, for the cannon's turn, the autopilot and the
 * score, are skipped when no earlier world is given.
 */
#include "game/rules.h"

#include <cmath>
#include <cstring>

#include "game/game.h"
#include "objects/cannon.h"

namespace qv {

namespace {
std::string at(const Game& g, const std::string& what) {
    return "frame " + std::to_string(g.frame) + ": " + what;
}
} // namespace

std::string check_world_rules(const Game& g, const World* before) {
    const World& w = g.w;
    // Once the game has ended, zero lives or zero targets pass.
    const bool running = g.end == GameEnd::none;
    // 1. Bullets: at most five, and every live one inside the bounds.
    if (w.BULLETS_NUMBER > MAX_BULLETS)
        return at(g, "BULLETS_NUMBER " + std::to_string(w.BULLETS_NUMBER) + " above 5");
    if (running)
        for (int i = 1; i <= w.BULLETS_NUMBER; ++i) {
            // Slot 0 is unused. A bullet still parked at x 700 fails here, being beyond MAX_X (501
            // by default).
            const BULLET& b = w.BULLETS[static_cast<size_t>(i)];
            if (b.X < w.MIN_X || b.X > w.MAX_X || b.Y < w.MIN_Y || b.Y > w.MAX_Y)
                return at(g, "bullet " + std::to_string(i) + " at (" + std::to_string(b.X) + ", " +
                                 std::to_string(b.Y) + ") outside the bounds");
        }
    // 2. An explosion has all 40 particles or none.
    if (w.FIRE_POINTS_NUMBER != 0 && w.FIRE_POINTS_NUMBER != MAX_FIRE_POINTS)
        return at(g, "FIRE_POINTS_NUMBER " + std::to_string(w.FIRE_POINTS_NUMBER));
    // 3. The explosion counter.
    if (w.EXPLOSION_BOUND == 0 || w.EXPLOSION_BOUND > 255)
        return at(g, "EXPLOSION_BOUND " + std::to_string(w.EXPLOSION_BOUND));
    if (running) {
        if (w.FIRE_POINTS_NUMBER == 0 && w.EXPLOSION_COUNTER != 0)
            return at(g, "EXPLOSION_COUNTER " + std::to_string(w.EXPLOSION_COUNTER) +
                             " with no explosion running");
        // The step that brings the counter to the bound must also clear the particles within the
        // same frame.
        if (w.FIRE_POINTS_NUMBER != 0 && w.EXPLOSION_COUNTER >= w.EXPLOSION_BOUND)
            return at(g, "EXPLOSION_COUNTER reached the bound while running");
    }
    // 4. The explosion settings hold one of the two configurations.
    const bool target_kind =
        w.ALFA == 2.0 && w.EXPLOSION_BOUND == 20 && w.EXPLOSION_WIPING && w.INIT_CENTER_FIRE;
    // ALFA is compared exactly, so an explosion's start has to store this very literal, not a
    // computed value.
    const bool cannon_kind =
        w.ALFA == 1.3 && w.EXPLOSION_BOUND == 40 && !w.EXPLOSION_WIPING && !w.INIT_CENTER_FIRE;
    if (!target_kind && !cannon_kind) return at(g, "explosion settings are mixed");
    // 5. The cannon's angle.
    if (!(w.CANNON_ANGLE >= -PI / 2 && w.CANNON_ANGLE <= PI / 2))
        return at(g, "CANNON_ANGLE " + std::to_string(w.CANNON_ANGLE) + " out of range");
    if (before) {
        const double turned = std::fabs(w.CANNON_ANGLE - before->CANNON_ANGLE);
        // A jump to exactly 0 is allowed from any angle; other turns may reach 0.02 × PI, about
        // 0.063 radians, with 1e-9 to absorb rounding.
        const bool reset = w.CANNON_ANGLE == 0.0;
        if (turned > CANNON_STEP * PI + 1e-9 && !reset)
            return at(g, "the cannon turned by more than one step");
    }
    // 6. The barrel's tip belongs to the angle.
    const CannonTip tip = cannon_tip(w, w.CANNON_ANGLE);
    // Compared without tolerance, so whatever changes CANNON_ANGLE must also store the tip
    // cannon_tip gives for it before the frame ends.
    if (w.CANNON_A != tip.a || w.CANNON_B != tip.b || w.CANNON_B < 0)
        return at(g, "CANNON_A/CANNON_B do not belong to CANNON_ANGLE");
    // 8. The autopilot can only be switched off.
    if (before && w.SELF_GAMING && !before->SELF_GAMING) return at(g, "SELF_GAMING came back on");
    // 9. Level and counters while the game runs.
    if (running) {
        if (w.LEVEL < 1 || w.LEVEL > 6) return at(g, "LEVEL " + std::to_string(w.LEVEL));
        // Level 1 allows up to 11 targets, level 6 up to 6.
        if (w.ENEMIES_REST < 1 || w.ENEMIES_REST > 12 - w.LEVEL)
            return at(g, "ENEMIES_REST " + std::to_string(w.ENEMIES_REST));
        // The division drops the half: levels 1 to 6 allow 3, 4, 4, 5, 5 and 6 lives.
        if (w.LIVES_REST < 1 || w.LIVES_REST > w.LEVEL / 2 + 3)
            return at(g, "LIVES_REST " + std::to_string(w.LIVES_REST));
    }
    // 10. The score only grows.
    if (w.SCORE < 0 || (before && w.SCORE < before->SCORE)) return at(g, "SCORE went down");
    // 11. The award text is the last award in decimal.
    if (w.MARK_STRING.length > 0) {
        char text[8];
        const int n = str_width(w.MARK, 0, text, sizeof text);
        // The range and the length are tested first, so the bytes are compared only when both
        // texts have n characters.
        if (w.MARK < 7 || w.MARK > w.BEST_MARK || n != w.MARK_STRING.length ||
            std::memcmp(text, w.MARK_STRING.chars.data(), static_cast<size_t>(n)) != 0)
            return at(g, "MARK_STRING does not show MARK " + std::to_string(w.MARK));
    }
    // The target stays on its path's range.
    if (w.TARGET_X < 0 || w.TARGET_X > 2 * w.MID_X || w.TARGET_Y < 0 || w.TARGET_Y > 2 * w.MID_Y)
        return at(g, "target at (" + std::to_string(w.TARGET_X) + ", " +
                         std::to_string(w.TARGET_Y) + ") off its path's range");
    return {};
}

} // namespace qv
