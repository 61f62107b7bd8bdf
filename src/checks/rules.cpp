#include "checks/rules.h"

#include <cmath>
#include <cstring>

#include "game/aftermath.h"
#include "game/game.h"
#include "objects/cannon.h"
#include "objects/explosions.h"

namespace qv {

namespace {

using std::to_string;

bool running(const Game& g) {
    return g.end == GameEnd::none;
}

// At most MAX_BULLETS in flight; while the game runs every one of them lies
// inside the bounds the compaction keeps (a hit bullet is gone by now).
std::string bullets_in_field(const Game& g, const World*) {
    const World& w = g.w;
    if (w.BULLETS_NUMBER > MAX_BULLETS)
        return "BULLETS_NUMBER " + to_string(w.BULLETS_NUMBER) + " above " + to_string(MAX_BULLETS);
    if (!running(g)) return {};
    for (int i = 1; i <= w.BULLETS_NUMBER; ++i) {
        const BULLET& b = w.BULLETS[static_cast<size_t>(i)];
        if (b.X < w.MIN_X || b.X > w.MAX_X || b.Y < w.MIN_Y || b.Y > w.MAX_Y)
            return "bullet " + to_string(i) + " at (" + to_string(b.X) + ", " + to_string(b.Y) +
                   ") outside the bounds";
    }
    return {};
}

// An explosion has all its particles or none.
std::string explosion_all_or_none(const Game& g, const World*) {
    const World& w = g.w;
    if (w.FIRE_POINTS_NUMBER != 0 && w.FIRE_POINTS_NUMBER != MAX_FIRE_POINTS)
        return "FIRE_POINTS_NUMBER " + to_string(w.FIRE_POINTS_NUMBER);
    return {};
}

// The bound is one the 8-bit step counter can reach; between frames the
// counter is 0 with no explosion and below the bound with one.
std::string explosion_counter(const Game& g, const World*) {
    const World& w = g.w;
    if (w.EXPLOSION_BOUND == 0 || w.EXPLOSION_BOUND > 255)
        return "EXPLOSION_BOUND " + to_string(w.EXPLOSION_BOUND);
    if (!running(g)) return {};
    if (w.FIRE_POINTS_NUMBER == 0 && w.EXPLOSION_COUNTER != 0)
        return "EXPLOSION_COUNTER " + to_string(w.EXPLOSION_COUNTER) + " with no explosion running";
    if (w.FIRE_POINTS_NUMBER != 0 && w.EXPLOSION_COUNTER >= w.EXPLOSION_BOUND)
        return "EXPLOSION_COUNTER reached the bound while running";
    return {};
}

// The explosion settings hold one of the two kinds, never a mixture.
std::string explosion_settings(const Game& g, const World*) {
    const World& w = g.w;
    const bool target_kind = w.ALFA == TARGET_EXPLOSION_ALFA &&
                             w.EXPLOSION_BOUND == TARGET_EXPLOSION_STEPS && w.EXPLOSION_WIPING &&
                             w.INIT_CENTER_FIRE;
    const bool cannon_kind = w.ALFA == CANNON_EXPLOSION_ALFA &&
                             w.EXPLOSION_BOUND == CANNON_EXPLOSION_STEPS && !w.EXPLOSION_WIPING &&
                             !w.INIT_CENTER_FIRE;
    if (!target_kind && !cannon_kind) return "explosion settings are mixed";
    return {};
}

// The cannon lies within a quarter turn of upright, and turns by one step a
// frame at the most unless it is set upright again.
std::string cannon_angle(const Game& g, const World* before) {
    const World& w = g.w;
    if (!(w.CANNON_ANGLE >= -PI / 2 && w.CANNON_ANGLE <= PI / 2))
        return "CANNON_ANGLE " + to_string(w.CANNON_ANGLE) + " out of range";
    if (before) {
        const double turned = std::fabs(w.CANNON_ANGLE - before->CANNON_ANGLE);
        const bool reset = w.CANNON_ANGLE == 0.0;
        if (turned > CANNON_STEP * PI + 1e-9 && !reset)
            return "the cannon turned by more than one step";
    }
    return {};
}

// The barrel's tip as last drawn belongs to the cannon's angle.
std::string barrel_tip(const Game& g, const World*) {
    const World& w = g.w;
    const CannonTip tip = cannon_tip(w, w.CANNON_ANGLE);
    if (w.CANNON_A != tip.a || w.CANNON_B != tip.b || w.CANNON_B < 0)
        return "CANNON_A/CANNON_B do not belong to CANNON_ANGLE";
    return {};
}

// The autopilot can only be switched off.
std::string autopilot_only_ends(const Game& g, const World* before) {
    if (before && g.w.SELF_GAMING && !before->SELF_GAMING) return "SELF_GAMING came back on";
    return {};
}

// While the game runs: a level of the game, and at least one target and one
// life left, no more than the level starts with.
std::string level_and_counts(const Game& g, const World*) {
    const World& w = g.w;
    if (!running(g)) return {};
    if (w.LEVEL < 1 || w.LEVEL > LAST_LEVEL) return "LEVEL " + to_string(w.LEVEL);
    if (w.ENEMIES_REST < 1 || w.ENEMIES_REST > level_targets(w.LEVEL))
        return "ENEMIES_REST " + to_string(w.ENEMIES_REST);
    if (w.LIVES_REST < 1 || w.LIVES_REST > level_lives(w.LEVEL))
        return "LIVES_REST " + to_string(w.LIVES_REST);
    return {};
}

// The score is never negative and never goes down.
std::string score_only_grows(const Game& g, const World* before) {
    if (g.w.SCORE < 0 || (before && g.w.SCORE < before->SCORE)) return "SCORE went down";
    return {};
}

// After a hit the award text is the award in decimal, and the award one a
// hit can score: at least 7 (the hit square's corner), at most BEST_MARK.
std::string award_text(const Game& g, const World*) {
    const World& w = g.w;
    if (w.MARK_STRING.length == 0) return {};
    char text[8];
    const int n = str_width(w.MARK, 0, text, sizeof text);
    if (w.MARK < 7 || w.MARK > w.BEST_MARK || n != w.MARK_STRING.length ||
        std::memcmp(text, w.MARK_STRING.chars.data(), static_cast<size_t>(n)) != 0)
        return "MARK_STRING does not show MARK " + to_string(w.MARK);
    return {};
}

// The target's centre stays within its path's range.
std::string target_on_path(const Game& g, const World*) {
    const World& w = g.w;
    if (w.TARGET_X < 0 || w.TARGET_X > 2 * w.MID_X || w.TARGET_Y < 0 || w.TARGET_Y > 2 * w.MID_Y)
        return "target at (" + to_string(w.TARGET_X) + ", " + to_string(w.TARGET_Y) +
               ") off its path's range";
    return {};
}

constexpr WorldRule RULES[] = {
    {"bullets_in_field", bullets_in_field},
    {"explosion_all_or_none", explosion_all_or_none},
    {"explosion_counter", explosion_counter},
    {"explosion_settings", explosion_settings},
    {"cannon_angle", cannon_angle},
    {"barrel_tip", barrel_tip},
    {"autopilot_only_ends", autopilot_only_ends},
    {"level_and_counts", level_and_counts},
    {"score_only_grows", score_only_grows},
    {"award_text", award_text},
    {"target_on_path", target_on_path},
};

} // namespace

std::span<const WorldRule> world_rules() {
    return RULES;
}

std::string check_world_rules(const Game& g, const World* before) {
    for (const WorldRule& rule : RULES) {
        const std::string what = rule.broken(g, before);
        if (!what.empty()) return "frame " + to_string(g.frame) + ": " + rule.name + ": " + what;
    }
    return {};
}

} // namespace qv
