// The autopilot's choice: turn left, turn right or fire, from the target's
// place and the barrel's slope as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "autopilot/autopilot.h"
#include "engine_fixture.h"

namespace qv {
namespace {

constexpr uint8_t KEY2_BEFORE = 123; // whatever the previous command left

struct AimCase {
    const char* what;
    int dx, dy;   // target centre: right of and above the pivot, pixels
    int16_t a, b; // barrel tip relative to the pivot
    uint8_t key1, key2;
};

constexpr AimCase AIM_CASES[] = {
    // Straight above at 100: the window is -0.2 .. 0.2, bounds included.
    {"above, upright barrel", 0, 100, 0, 25, SPACE, KEY2_BEFORE},
    {"above, one step right", 0, 100, 4, 25, SPACE, KEY2_BEFORE},
    {"above, one step left", 0, 100, -4, 25, SPACE, KEY2_BEFORE},
    {"above, slope exactly 0.2", 0, 100, 5, 25, SPACE, KEY2_BEFORE},
    {"above, slope exactly -0.2", 0, 100, -5, 25, SPACE, KEY2_BEFORE},
    {"above, two steps right", 0, 100, 8, 25, ADD_CODE, LEFT},
    {"above, two steps left", 0, 100, -8, 25, ADD_CODE, RIGHT},
    // Centre on the barrel's line, both edge points above the horizontal.
    {"up right on the barrel's line", 100, 100, 25, 25, SPACE, KEY2_BEFORE},
    {"up left on the barrel's line", -100, 100, -25, 25, SPACE, KEY2_BEFORE},
    {"up right, barrel upright", 100, 100, 0, 25, ADD_CODE, RIGHT},
    // Low and far to the side: the window becomes about 6.64 .. 13.28.
    {"low right, barrel on the centre (slope 20)", 200, 10, 60, 3, ADD_CODE, LEFT},
    {"low right, barrel slope 10", 200, 10, 30, 3, SPACE, KEY2_BEFORE},
    {"low left, barrel on the centre (slope -20)", -200, 10, -60, 3, ADD_CODE, RIGHT},
    {"low left, barrel slope -10", -200, 10, -30, 3, SPACE, KEY2_BEFORE},
    // TARGET_DY equal to EDGE_DY (or its negative) is raised to 13.
    {"9 right 12 up, upright", 9, 12, 0, 25, SPACE, KEY2_BEFORE},
    {"9 right 12 up, slope -2/7 left of -0.28", 9, 12, -2, 7, ADD_CODE, RIGHT},
    {"9 left 12 up, upright", -9, 12, 0, 25, SPACE, KEY2_BEFORE},
    {"9 left 12 up, slope 2/7 right of 0.28", -9, 12, 2, 7, ADD_CODE, LEFT},
    // On the pivot's row: TARGET_DY becomes 1, window about 2.38 .. 4.76.
    {"50 right on the pivot's row, upright", 50, 0, 0, 25, ADD_CODE, RIGHT},
    {"50 right on the pivot's row, slope 3", 50, 0, 60, 20, SPACE, KEY2_BEFORE},
    {"50 right on the pivot's row, slope 5", 50, 0, 50, 10, ADD_CODE, LEFT},
    // Centre 14 pixels from the pivot: inverted window -0.34 .. -0.17.
    {"very near, upright", 10, 10, 0, 25, ADD_CODE, LEFT},
    {"very near, slope -0.25 inside the inverted window", 10, 10, -6, 24, ADD_CODE, RIGHT},
    {"very near, slope -1", 10, 10, -24, 24, ADD_CODE, RIGHT},
    {"very near, slope 1", 10, 10, 24, 24, ADD_CODE, LEFT},
};

class AutopilotAim : public ::testing::TestWithParam<Mode> {};

TEST_P(AutopilotAim, AnswersLikeAKeyPress) {
    Game g;
    field_test::open_field(g, GetParam());
    World& w = g.w;
    for (const AimCase& c : AIM_CASES) {
        SCOPED_TRACE(c.what);
        w.TARGET_X = static_cast<int16_t>(w.MID_X + c.dx);
        w.TARGET_Y = static_cast<int16_t>(w.MAX_Y - c.dy);
        w.CANNON_A = c.a;
        w.CANNON_B = c.b;
        w.KEY1 = 99;
        w.KEY2 = KEY2_BEFORE;

        THINKING(g);

        EXPECT_EQ(w.KEY1, c.key1);
        EXPECT_EQ(w.KEY2, c.key2);
        EXPECT_EQ(w.CANNON_A, c.a);
        EXPECT_EQ(w.CANNON_B, c.b);
    }
}

INSTANTIATE_TEST_SUITE_P(AutopilotDisplays, AutopilotAim,
                         ::testing::Values(field_test::CGA, field_test::VGA), [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A whole game left to the autopilot: it fires, and it never turns the
// barrel further than 24 steps from upright, so it never divides by a flat
// barrel's zero height.
TEST_P(AutopilotAim, SelfPlayNeverLaysTheBarrelFlat) {
    const double limit = 24 * CANNON_STEP * PI + 1e-9;
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game g;
        g.dev.display = GetParam();
        ASSERT_TRUE(start_game(g, {seed, true}).ok);
        bool fired = false;
        for (int frame = 0; frame < 12000 && g.end == GameEnd::none; ++frame) {
            step_game(g);
            fired |= g.w.BULLETS_NUMBER > 0;
            ASSERT_LE(std::fabs(g.w.CANNON_ANGLE), limit) << "frame " << frame;
            ASSERT_GT(g.w.CANNON_B, 0) << "frame " << frame;
        }
        EXPECT_TRUE(fired);
    }
}

} // namespace
} // namespace qv
