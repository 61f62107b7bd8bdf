// The target: its picture, its path and speed, the set-up of a new target,
// and the pre-tests that decide when the cannon's touch test runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "objects/cannon.h"
#include "objects/target.h"

namespace qv {
namespace {

using field_test::blank_copy;
using field_test::CGA;
using field_test::CgaField;
using field_test::draws;
using field_test::open_field;
using field_test::reference_target;
using field_test::same_picture;
using field_test::VGA;

using TargetFigure = CgaField;

// Sets the path up so that the next MOVE_TARGET lands on (x, y): both
// frequencies 1, the path parameter one step short of 0, and phases whose
// cosines give the wanted offsets from the field's centre.
void aim_next_step_at(World& w, int x, int y) {
    w.N = 1;
    w.M = 1;
    w.TARGET_ANGLE = -PI / w.SPEED_VAR;
    w.ANGLE_VAR1 = std::acos(static_cast<double>(x - w.MID_X) / w.MID_X);
    w.ANGLE_VAR2 = std::acos(static_cast<double>(y - w.MID_Y) / w.MID_Y);
}

int path_x(const World& w, double t) {
    return w.MID_X + field_test::round_half_away(w.MID_X * std::cos(w.N * t + w.ANGLE_VAR1));
}
int path_y(const World& w, double t) {
    return w.MID_Y + field_test::round_half_away(w.MID_Y * std::cos(w.M * t + w.ANGLE_VAR2));
}

// ---------------------------------------------------------------------------
// The picture: rings of 10, 15 and 20 vertical pixels and a cross as wide as
// the outer ring, whatever the pixels' proportions.

struct PictureCase {
    const char* name;
    Mode mode;
    int x, y;
    int ring2, ring3, ring4, arm;
};

class TargetPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(TargetPicture, DrawsThreeRingsAndTheCrossAndErasesCleanly) {
    const PictureCase& c = GetParam();
    Game g;
    open_field(g, c.mode);
    g.w.TARGET_X = static_cast<int16_t>(c.x);
    g.w.TARGET_Y = static_cast<int16_t>(c.y);

    Device want = blank_copy(g.dev);
    SETCOLOR(want, g.w.TARGET_COLOR);
    reference_target(want, c.x, c.y, c.ring2, c.ring3, c.ring4, c.arm);

    SETCOLOR(g.dev, g.w.TARGET_COLOR);
    PICTURE_TARGET(g);
    EXPECT_TRUE(same_picture(g.dev, want));

    SETCOLOR(g.dev, g.w.BACKGROUND_COLOR);
    PICTURE_TARGET(g);
    EXPECT_TRUE(same_picture(g.dev, blank_copy(g.dev))) << "erasing leaves traces";
}

INSTANTIATE_TEST_SUITE_P(
    TargetDisplays, TargetPicture,
    ::testing::Values(PictureCase{"cga_centre", CGA, 248, 97, 24, 36, 48, 48},
                      PictureCase{"cga_top_left_corner_clipped", CGA, 0, 0, 24, 36, 48, 48},
                      // 13.73, 20.60 and 27.46 rounded: not 5k × X_Y_SCALE truncated.
                      PictureCase{"ega_centre", test::MODE_350, 249, 172, 14, 21, 27, 27},
                      PictureCase{"vga_centre", VGA, 249, 237, 10, 15, 20, 20},
                      PictureCase{"vga_bottom_right_clipped", VGA, 498, 474, 10, 15, 20, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetFigure, OuterRingAndArmsEndWhereTheyShould) {
    w.TARGET_X = 248;
    w.TARGET_Y = 97;
    SETCOLOR(g.dev, w.TARGET_COLOR);
    PICTURE_TARGET(g);
    const uint8_t green = w.TARGET_COLOR;
    EXPECT_EQ(field_test::field_pixel(g.dev, 248 - 48, 97), green);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248 + 48, 97), green);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248 - 49, 97), 0);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248 + 49, 97), 0);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248, 97 - 20), green);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248, 97 + 20), green);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248, 97 - 21), 0);
    EXPECT_EQ(field_test::field_pixel(g.dev, 248, 97 + 21), 0);
}

// ---------------------------------------------------------------------------
// The path and one step along it.

class TargetMove : public CgaField {
  protected:
    void SetUp() override {
        CgaField::SetUp();
        w.SPEED_VAR = 280;
        w.CANNON_A = 0;
        w.CANNON_B = 25;
    }
};

TEST_F(TargetMove, StepErasesTheOldTargetAndDrawsTheNewOneOnThePath) {
    struct Case {
        const char* what;
        double n, m, var1, var2, angle_before;
        int x, y;
    };
    const double step = PI / 280;
    const Case cases[] = {
        {"the worked example's start point", 2, 3, 0, 0, 50 * PI / 101 - step, 0, 92},
        {"the worked example's first step", 2, 3, 0, 0, 50 * PI / 101, 0, 96},
        {"diagonal path at its lower right end", 1, 1, 0.3, 0.3, -0.3 - step, 496, 194},
        {"diagonal path at its upper left end", 1, 1, 0.3, 0.3, PI - 0.3 - step, 0, 0},
        {"diagonal path through the centre", 1, 1, 0.3, 0.3, PI / 2 - 0.3 - step, 248, 97},
        {"independent phases", 1, 1, PI / 2, PI, -step, 248, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game fresh;
        field_test::open_field(fresh, CGA);
        World& fw = fresh.w;
        fw.SPEED_VAR = 280;
        fw.CANNON_A = 0;
        fw.CANNON_B = 25;
        fw.N = c.n;
        fw.M = c.m;
        fw.ANGLE_VAR1 = c.var1;
        fw.ANGLE_VAR2 = c.var2;
        fw.TARGET_ANGLE = c.angle_before;
        fw.TARGET_X = 100; // the target as drawn before the step
        fw.TARGET_Y = 40;
        SETCOLOR(fresh.dev, fw.TARGET_COLOR);
        PICTURE_TARGET(fresh);

        MOVE_TARGET(fresh);

        EXPECT_EQ(fw.TARGET_X, c.x);
        EXPECT_EQ(fw.TARGET_Y, c.y);
        EXPECT_DOUBLE_EQ(fw.TARGET_ANGLE, c.angle_before + step);
        Device want = blank_copy(fresh.dev);
        SETCOLOR(want, fw.TARGET_COLOR);
        field_test::reference_target_cga(want, c.x, c.y);
        EXPECT_TRUE(same_picture(fresh.dev, want));
    }
}

// ---------------------------------------------------------------------------
// Speed per level: a new target's path parameter advances by π / SPEED_VAR
// per step, and is never wrapped.

struct SpeedCase {
    uint8_t level;
    uint16_t speed_var;
    double advance;
};

class TargetSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(TargetSpeed, NewTargetFliesAtTheLevelsSpeed) {
    const SpeedCase& c = GetParam();
    Game g;
    open_field(g, CGA, 7u + c.level);
    g.w.LEVEL = c.level;
    g.w.CANNON_A = 0;
    g.w.CANNON_B = 25;
    INIT_TARGET(g);
    EXPECT_EQ(g.w.SPEED_VAR, c.speed_var);

    // Far beyond 2π: the parameter only ever grows.
    const double start = 40 * PI + 0.5;
    g.w.TARGET_ANGLE = start;
    MOVE_TARGET(g);
    EXPECT_NEAR(g.w.TARGET_ANGLE - start, c.advance, 5e-7);
    EXPECT_DOUBLE_EQ(g.w.TARGET_ANGLE, start + PI / c.speed_var);
}

INSTANTIATE_TEST_SUITE_P(TargetLevels, TargetSpeed,
                         ::testing::Values(SpeedCase{1, 280, 0.011220}, SpeedCase{2, 236, 0.013312},
                                           SpeedCase{3, 192, 0.016362}, SpeedCase{4, 148, 0.021227},
                                           SpeedCase{5, 104, 0.030208}, SpeedCase{6, 60, 0.052360}),
                         [](const auto& info) {
                             return "level" + std::to_string(info.param.level);
                         });

// ---------------------------------------------------------------------------
// Setting up a new target, checked against the random numbers it drew.

struct StartAttempts {
    std::vector<int> rejected_y;
    int accepted_y = 0;
};

// Runs INIT_TARGET and checks every value it set against its draws: two
// phases, N, M, then one start value per attempt until the centre is above
// MAX_Y - 34. Returns the attempts' heights.
StartAttempts init_target_and_check(Game& g, uint16_t m_count) {
    World& w = g.w;
    clear_random_log(g.rng);
    INIT_TARGET(g);
    const std::vector<RandomDraw> d = draws(g.rng);
    StartAttempts out;
    EXPECT_GE(d.size(), 5u);
    if (d.size() < 5) return out;
    EXPECT_EQ(d[0].n, 203);
    EXPECT_EQ(d[1].n, 203);
    EXPECT_EQ(d[2].n, 505);
    EXPECT_EQ(d[3].n, m_count);
    EXPECT_DOUBLE_EQ(w.ANGLE_VAR1, d[0].result * PI / 203);
    EXPECT_DOUBLE_EQ(w.ANGLE_VAR2, d[1].result * PI / 203);
    EXPECT_DOUBLE_EQ(w.N, d[2].result / 101.0 + 1);
    EXPECT_DOUBLE_EQ(w.M, d[3].result / 101.0 + 1);
    for (size_t i = 4; i < d.size(); ++i) {
        EXPECT_EQ(d[i].n, 101) << "draw " << i;
        const double t = d[i].result * PI / 101;
        const int y = path_y(w, t);
        if (i + 1 < d.size()) {
            EXPECT_GE(y, w.MAX_Y - 34) << "a start point above MAX_Y - 34 was passed over";
            out.rejected_y.push_back(y);
        } else {
            EXPECT_DOUBLE_EQ(w.TARGET_ANGLE, t);
            EXPECT_EQ(w.TARGET_X, path_x(w, t));
            EXPECT_EQ(w.TARGET_Y, y);
            EXPECT_LT(y, w.MAX_Y - 34) << "accepted a start point too low";
            out.accepted_y = y;
        }
    }
    return out;
}

struct InitCase {
    const char* name;
    Mode mode;
    uint16_t m_count; // Trunc(5 × X_Y_SCALE × 101)
};

class TargetInit : public ::testing::TestWithParam<InitCase> {};

TEST_P(TargetInit, UsesItsDrawsInOrderAndStartsAboveTheCannon) {
    const InitCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game g;
        open_field(g, c.mode, seed);
        g.w.LEVEL = static_cast<uint8_t>(1 + seed % 6);
        init_target_and_check(g, c.m_count);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_P(TargetInit, DrawsOneTargetAndErasesNothing) {
    const InitCase& c = GetParam();
    Game g;
    open_field(g, c.mode, 99);
    World& w = g.w;
    // Something already on the field: another target, left standing.
    w.TARGET_X = 60;
    w.TARGET_Y = 30;
    SETCOLOR(g.dev, w.TARGET_COLOR);
    PICTURE_TARGET(g);
    Device want = g.dev;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR); // INIT_TARGET picks its own colour

    INIT_TARGET(g);

    const int ring = field_test::round_half_away(20 * w.X_Y_SCALE);
    SETCOLOR(want, w.TARGET_COLOR);
    reference_target(want, w.TARGET_X, w.TARGET_Y, field_test::round_half_away(10 * w.X_Y_SCALE),
                     field_test::round_half_away(15 * w.X_Y_SCALE), ring, ring);
    EXPECT_TRUE(same_picture(g.dev, want));
}

INSTANTIATE_TEST_SUITE_P(
    TargetDisplays, TargetInit,
    // Trunc(5 × X_Y_SCALE × 101): at 720 x 348 that is
    // 784.79, where rounding would give 785.
    ::testing::Values(InitCase{"cga", CGA, 1216}, InitCase{"ega", test::MODE_350, 693},
                      InitCase{"vga", VGA, 505}, InitCase{"hercules", test::MODE_HERC, 784},
                      InitCase{"svga", Mode{800, 600}, 505}, InitCase{"xga", Mode{1024, 768}, 505}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TargetStartTest, HeightMaxYMinus34IsRejectedAndMinus35Accepted) {
    // Searches seeds until both boundary heights have come up.
    bool saw_163_rejected = false, saw_162_accepted = false;
    for (uint32_t seed = 1; seed <= 20000 && !(saw_163_rejected && saw_162_accepted); ++seed) {
        Game g;
        open_field(g, CGA, seed);
        const StartAttempts a = init_target_and_check(g, 1216);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
        for (int y : a.rejected_y)
            saw_163_rejected |= y == 163;
        saw_162_accepted |= a.accepted_y == 162;
    }
    EXPECT_TRUE(saw_163_rejected) << "no start attempt at height 163 was ever rejected";
    EXPECT_TRUE(saw_162_accepted) << "no start at height 162 was ever accepted";
}

// ---------------------------------------------------------------------------
// The pre-tests: the touch test runs after a step that ends at most 45
// pixels above the pivot, and again after one at most 45 pixels to its side.

TEST_F(TargetMove, TouchTestRunsOnlyUnderThePreTests) {
    struct Case {
        const char* what;
        int x, y;     // where the step ends
        int16_t a, b; // the barrel as drawn
        int starts;   // cannon explosions started
    };
    const Case cases[] = {
        {"in the touch zone but 46 up and 48 to the left: no test", 200, 151, 4, 25, 0},
        {"straight above, 37 up: both tests, two starts", 248, 160, 0, 25, 2},
        {"45 up and straight above: tested, not touching", 248, 152, 0, 25, 0},
        {"20 up, 50 to the right: only the height test", 298, 177, 0, 25, 1},
        {"46 up, straight above a tilted barrel: only the side test", 248, 151, 19, 24, 1},
        {"far from the cannon", 100, 40, 0, 25, 0},
        // Both bounds are closed. Each of these centres lies in the touch
        // zone of a barrel one step off upright, so only the pre-tests decide.
        {"exactly 45 up, 46 to the left: the height test", 202, 152, 4, 25, 1},
        {"46 up, 46 to the left: no test", 202, 151, 4, 25, 0},
        {"46 up, exactly 45 to the right: the side test", 293, 151, -4, 25, 1},
        {"46 up, 46 to the right: no test", 294, 151, -4, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.FIRE_POINTS_NUMBER = 0;
        w.EXPLOSION_BOUND = 20;
        w.CANNON_A = c.a;
        w.CANNON_B = c.b;
        aim_next_step_at(w, c.x, c.y);
        if (std::abs(c.y - w.MAX_Y) == 46 && std::abs(c.x - w.MID_X) >= 45) {
            // The touch test by itself would find these centres touching.
            Game probe = g;
            probe.w.TARGET_X = static_cast<int16_t>(c.x);
            probe.w.TARGET_Y = static_cast<int16_t>(c.y);
            CHECK_CANNON_TOUCH(probe);
            EXPECT_EQ(probe.w.FIRE_POINTS_NUMBER, 40) << "not in the touch zone";
        }
        clear_random_log(g.rng);

        MOVE_TARGET(g);

        ASSERT_EQ(w.TARGET_X, c.x);
        ASSERT_EQ(w.TARGET_Y, c.y);
        // Each start of the explosion places 40 particles with two draws each.
        EXPECT_EQ(g.rng.log_count, 80 * c.starts);
        EXPECT_EQ(w.FIRE_POINTS_NUMBER, c.starts ? 40 : 0);
        EXPECT_EQ(w.EXPLOSION_BOUND, c.starts ? 40 : 20);
    }
}

// Both pre-tests hold for a centre close above a tilted barrel that it really
// touches: the touch test runs twice, each run starts the cannon explosion,
// and the second start's 40 red particles join the first start's, which stay.
TEST_F(TargetMove, TouchFoundByBothPreTestsStartsTheExplosionTwice) {
    w.CANNON_A = 4; // one step right of upright
    w.CANNON_B = 25;
    w.FIRE_POINTS_NUMBER = 0;
    aim_next_step_at(w, 240, 160);
    clear_random_log(g.rng);

    MOVE_TARGET(g);

    ASSERT_EQ(w.TARGET_X, 240);
    ASSERT_EQ(w.TARGET_Y, 160);
    const std::vector<RandomDraw> d = draws(g.rng);
    ASSERT_EQ(d.size(), 160u) << "two starts of 40 particles, two draws each";
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 40);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
    // Where each start put its particles, from its draws: particle i around
    // i/40 of the way from the pivot to the tip.
    std::set<std::pair<int, int>> first, second;
    for (size_t k = 0; k < d.size(); k += 2) {
        const int i = static_cast<int>(k / 2) % 40 + 1;
        ASSERT_EQ(d[k].n, w.MOVE_STEP_X);
        ASSERT_EQ(d[k + 1].n, w.MOVE_STEP_Y);
        const int x = w.MID_X + i * w.CANNON_A / 40 - w.MOVE_STEP_X / 2 + d[k].result;
        const int y = w.MAX_Y - i * w.CANNON_B / 40 - w.MOVE_STEP_Y / 2 + d[k + 1].result;
        if (x < 0 || x > g.dev.vp_x2 - g.dev.vp_x1 || y < 0 || y > g.dev.vp_y2 - g.dev.vp_y1)
            continue; // clipped away below the field
        (k < 80 ? first : second).insert({x, y});
        EXPECT_EQ(field_test::field_pixel(g.dev, x, y), w.FIRE_POINT_COLOR)
            << "particle " << i << " of start " << (k < 80 ? 1 : 2) << " at " << x << "," << y;
    }
    for (int i = 1; i <= 40; ++i) {
        const size_t k = 80 + 2 * static_cast<size_t>(i - 1);
        EXPECT_EQ(w.FIRE_POINTS[static_cast<size_t>(i)].X,
                  w.MID_X + i * w.CANNON_A / 40 - w.MOVE_STEP_X / 2 + d[k].result)
            << "the particles are the second start's";
    }
    std::set<std::pair<int, int>> both = first;
    both.insert(second.begin(), second.end());
    EXPECT_GT(both.size(), second.size()) << "no pixel of the first start is left";
    EXPECT_EQ(field_test::count_color(g.dev, w.FIRE_POINT_COLOR), static_cast<int>(both.size()));
}

} // namespace
} // namespace qv
