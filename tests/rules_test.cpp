// The rules checker is the oracle the whole-game tests, the fuzzers and the
// soak run trust: a rule that never speaks up would let every broken frame
// through. Each rule must catch its own kind of break, under its own name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "checks/rules.h"
#include "objects/cannon.h"
#include "test_support.h"

namespace qv {
namespace {

// One deliberate break of a started game. Rows that need a difference between two frames also edit
// before, the copy of the world the checker takes as the previous frame.
struct RuleCase {
    const char* rule; // the name the checker must give
    const char* what;
    void (*breaks)(World& w, World& before);
};

// A rule may have several rows. The test looks at the start of the checker's answer, so a row must
// not trip another rule that would be reported ahead of its own.
const RuleCase RULE_CASES[] = {
    {"bullets_in_field", "six bullets", [](World& w, World&) { w.BULLETS_NUMBER = 6; }},
    {"bullets_in_field", "a bullet right of the field",
     [](World& w, World&) {
         w.BULLETS_NUMBER = 1;
         // With MAX_X at 501 this puts the bullet at x 502, the first column past the edge.
         w.BULLETS[1] = {wrap16(w.MAX_X + 1), 50, 0.0};
     }},
    {"explosion_all_or_none", "39 particles", [](World& w, World&) { w.FIRE_POINTS_NUMBER = 39; }},
    {"explosion_counter", "a bound the counter never reaches",
     [](World& w, World&) { w.EXPLOSION_BOUND = 256; }},
    {"explosion_counter", "steps counted with no explosion",
     [](World& w, World&) { w.EXPLOSION_COUNTER = 3; }},
    {"explosion_counter", "a running explosion at its bound",
     [](World& w, World&) {
         // A full set of particles keeps explosion_all_or_none satisfied, which leaves the counter
         // as the thing that is wrong.
         w.FIRE_POINTS_NUMBER = MAX_FIRE_POINTS;
         w.EXPLOSION_COUNTER = static_cast<uint8_t>(w.EXPLOSION_BOUND);
     }},
    {"explosion_settings", "target settings with the cannon's growth",
     [](World& w, World&) { w.ALFA = 1.3; }},
    {"cannon_angle", "past flat", [](World& w, World&) { w.CANNON_ANGLE = PI; }},
    {"cannon_angle", "two steps in one frame",
     [](World& w, World& before) {
         // The angle goes from 5 steps to 7 between the frames, a change of 2.
         before.CANNON_ANGLE = 5 * CANNON_STEP * PI;
         w.CANNON_ANGLE = 7 * CANNON_STEP * PI;
         // The tip is worked out again for the new angle, or barrel_tip would be broken as well.
         const CannonTip tip = cannon_tip(w, w.CANNON_ANGLE);
         w.CANNON_A = tip.a;
         w.CANNON_B = tip.b;
     }},
    {"barrel_tip", "a tip one pixel off", [](World& w, World&) { ++w.CANNON_A; }},
    {"autopilot_only_ends", "the autopilot back on",
     [](World& w, World& before) {
         before.SELF_GAMING = false;
         w.SELF_GAMING = true;
     }},
    {"level_and_counts", "level 7 while running", [](World& w, World&) { w.LEVEL = 7; }},
    {"level_and_counts", "no life left while running", [](World& w, World&) { w.LIVES_REST = 0; }},
    {"level_and_counts", "more targets than level 1 has",
     [](World& w, World&) { w.ENEMIES_REST = 12; }},
    {"score_only_grows", "the score lowered",
     [](World& w, World& before) {
         before.SCORE = 100;
         w.SCORE = 99;
     }},
    {"award_text", "the text of another award",
     [](World& w, World&) {
         w.MARK = 64;
         w.MARK_STRING.chars = {'6', '5', '\0'};
         w.MARK_STRING.length = 2;
     }},
    {"award_text", "an award no hit can score",
     [](World& w, World&) {
         // The text agrees with the number here, so the value 3 itself has to be refused.
         w.MARK = 3;
         w.MARK_STRING.chars = {'3', '\0'};
         w.MARK_STRING.length = 1;
     }},
    {"target_on_path", "the target below its path",
     [](World& w, World&) { w.TARGET_Y = wrap16(2 * w.MID_Y + 1); }},
};

TEST(WorldRules, EachRuleCatchesItsBreakUnderItsName) {
    std::set<std::string> tested;
    for (const RuleCase& c : RULE_CASES) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.what);
        auto g = test::started_game(test::MODE_200);
        World before = g->w;
        // The unbroken game must pass first, or a later message could not be put down to the row's
        // change.
        ASSERT_EQ(check_world_rules(*g, &before), "") << "the started game already breaks a rule";
        c.breaks(g->w, before);
        // Searching backwards from position 0 makes this a test of the beginning: the answer must
        // start with, say, "frame 0: cannon_angle: ".
        EXPECT_EQ(check_world_rules(*g, &before).rfind(std::string("frame 0: ") + c.rule + ": ", 0),
                  0u)
            << check_world_rules(*g, &before);
        tested.insert(c.rule);
    }
    std::set<std::string> names;
    // The other direction: a rule added to world_rules() without a row in RULE_CASES fails here,
    // and so does a second rule under a used name.
    for (const WorldRule& rule : world_rules()) {
        EXPECT_TRUE(names.insert(rule.name).second) << rule.name << " named twice";
        EXPECT_TRUE(tested.count(rule.name)) << rule.name << " has no case that breaks it";
    }
}

} // namespace
} // namespace qv
