// The cannon: the barrel's outline and tip for an angle, redrawing after a
// turn, and the test whether the target has reached it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine_fixture.h"
#include "objects/cannon.h"
#include "objects/explosions.h"

namespace qv {
namespace {

using field_test::blank_copy;
using field_test::CGA;
using field_test::draws;
using field_test::open_field;
using field_test::same_picture;
using field_test::VGA;

// Screen pixels, with y growing downward. Corners may lie below the pivot's row, since the outline
// runs as far behind the pivot as in front of it: upright in CGA it spans rows 172 to 222 about
// row 197.
struct Point {
    int x, y;
};

// The outline through four corners, drawn the way the barrel is drawn.
void reference_outline(Device& d, const std::array<Point, 4>& p) {
    // Each line joins one corner to the next and the last one closes the shape, so the corners
    // must be listed in order round the barrel. Swapping two neighbours would draw a crossed
    // figure.
    LINE(d, p[0].x, p[0].y, p[1].x, p[1].y);
    LINE(d, p[1].x, p[1].y, p[2].x, p[2].y);
    LINE(d, p[2].x, p[2].y, p[3].x, p[3].y);
    LINE(d, p[3].x, p[3].y, p[0].x, p[0].y);
}

// ---------------------------------------------------------------------------
// The barrel's picture and its tip.

struct BarrelCase {
    const char* name;
    Mode mode;
    // In radians from upright, positive to the right. The case names count steps of PI / 50, so 25
    // steps reach the flat limit PI / 2.
    double angle;
    // The expected tip as an offset from the pivot, a to the right and b upward. In CGA horizontal
    // distances are stretched by 2.4, so a length of 25 upright becomes 60 when flat.
    int16_t a, b;
    // The first two corners are the tip's end, the last two the opposite end.
    std::array<Point, 4> corners;
    // At the flat limits the half width 4.5 may round either way; these are
    // the corners for the other result (or a copy of `corners`).
    std::array<Point, 4> other_corners;
};

class CannonPicture : public ::testing::TestWithParam<BarrelCase> {};

TEST_P(CannonPicture, OutlineAndTipMatchTheAngle) {
    const BarrelCase& c = GetParam();
    Game g;
    open_field(g, c.mode);
    World& w = g.w;
    // No case expects -99, so a tip that PICTURE_CANNON failed to set cannot pass as a correct
    // one.
    w.CANNON_A = -99;
    w.CANNON_B = -99;

    // PICTURE_CANNON draws in the current colour, so the caller picks it first. That is what lets
    // one routine both draw and erase.
    SETCOLOR(g.dev, w.CANNON_COLOR);
    PICTURE_CANNON(g, c.angle);

    EXPECT_EQ(w.CANNON_A, c.a);
    EXPECT_EQ(w.CANNON_B, c.b);
    Device want = blank_copy(g.dev), other = blank_copy(g.dev);
    SETCOLOR(want, w.CANNON_COLOR);
    SETCOLOR(other, w.CANNON_COLOR);
    reference_outline(want, c.corners);
    reference_outline(other, c.other_corners);
    // The result is kept rather than expected at once, because a mismatch with the first outline
    // is still fine if the second one fits. Only when both differ does the test fail, and then it
    // reports both messages.
    const ::testing::AssertionResult first = same_picture(g.dev, want);
    if (!first) {
        EXPECT_TRUE(same_picture(g.dev, other)) << "nor " << first.message();
    }

    // Erasing draws the same outline in the background colour and sets the
    // tip all the same.
    w.CANNON_A = -99;
    w.CANNON_B = -99;
    SETCOLOR(g.dev, w.BACKGROUND_COLOR);
    PICTURE_CANNON(g, c.angle);
    EXPECT_EQ(w.CANNON_A, c.a);
    EXPECT_EQ(w.CANNON_B, c.b);
    EXPECT_TRUE(same_picture(g.dev, blank_copy(g.dev)));
}

using Corners = std::array<Point, 4>;

// A barrel whose corners have no rounding tie.
BarrelCase barrel(const char* name, Mode mode, double angle, int16_t a, int16_t b,
                  const Corners& p) {
    // Both outlines are the same here, so the second comparison cannot excuse a wrong picture.
    return {name, mode, angle, a, b, p, p};
}

// Worked example for ten steps right in CGA: the tip is 60 * sin(PI / 5) = 35.3 across and 25 *
// cos(PI / 5) = 20.2 up, rounded to 35 and 20. The half width gives 4.5 * 2.4 * 0.809 = 8.7 across
// and 4.5 * 0.588 = 2.6 down, rounded to 9 and 3. With the pivot at (248, 197) the first corner is
// (248 + 35 + 9, 197 - 20 + 3) = (292, 180). Flat, 4.5 rounds to 5 or 4, hence rows 192 and 202 or
// 193 and 201.
INSTANTIATE_TEST_SUITE_P(
    CannonAngles, CannonPicture,
    ::testing::Values(
        barrel("cga_upright", CGA, 0, 0, 25, {{{259, 172}, {237, 172}, {237, 222}, {259, 222}}}),
        barrel("cga_one_step_right", CGA, PI / 50, 4, 25,
               {{{263, 172}, {241, 172}, {233, 222}, {255, 222}}}),
        barrel("cga_ten_steps_right", CGA, PI / 5, 35, 20,
               {{{292, 180}, {274, 174}, {204, 214}, {222, 220}}}),
        barrel("cga_ten_steps_left", CGA, -PI / 5, -35, 20,
               {{{222, 174}, {204, 180}, {274, 220}, {292, 214}}}),
        barrel("cga_24_steps_right", CGA, 24 * PI / 50, 60, 2,
               {{{309, 199}, {307, 191}, {187, 195}, {189, 203}}}),
        BarrelCase{"cga_flat_right", CGA, PI / 2, 60, 0,
                   Corners{{{308, 202}, {308, 192}, {188, 192}, {188, 202}}},
                   Corners{{{308, 201}, {308, 193}, {188, 193}, {188, 201}}}},
        BarrelCase{"cga_flat_left", CGA, -PI / 2, -60, 0,
                   Corners{{{188, 192}, {188, 202}, {308, 202}, {308, 192}}},
                   Corners{{{188, 193}, {188, 201}, {308, 201}, {308, 193}}}},
        barrel("vga_upright", VGA, 0, 0, 25, {{{254, 452}, {244, 452}, {244, 502}, {254, 502}}}),
        BarrelCase{"vga_flat_right", VGA, PI / 2, 25, 0,
                   Corners{{{274, 482}, {274, 472}, {224, 472}, {224, 482}}},
                   Corners{{{274, 481}, {274, 473}, {224, 473}, {224, 481}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Redrawing after a command.

using CannonMove = field_test::CgaField;

TEST_F(CannonMove, TurnErasesTheOldBarrelAndDrawsTheNewOne) {
    SETCOLOR(g.dev, w.CANNON_COLOR);
    PICTURE_CANNON(g, 0);
    w.CANNON_ANGLE_OLD = 0;
    w.CANNON_ANGLE = PI / 50;
    // MOVE_CANNON has to choose its own colours for erasing and drawing; relying on the current
    // one would leave target-coloured lines.
    SETCOLOR(g.dev, w.TARGET_COLOR); // whatever colour was current

    MOVE_CANNON(g);

    EXPECT_EQ(w.CANNON_A, 4);
    EXPECT_EQ(w.CANNON_B, 25);
    Device want = blank_copy(g.dev);
    SETCOLOR(want, w.CANNON_COLOR);
    reference_outline(want, {{{263, 172}, {241, 172}, {233, 222}, {255, 222}}});
    EXPECT_TRUE(same_picture(g.dev, want));
    EXPECT_DOUBLE_EQ(w.CANNON_ANGLE_OLD, 0) << "the frame loop copies the angle, not MOVE_CANNON";
}

TEST_F(CannonMove, UnchangedAngleDrawsNothingAndLeavesDamageUnrepaired) {
    for (double angle : {0.0, PI / 5, PI / 2, -PI / 2}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        Game fresh;
        open_field(fresh, CGA);
        World& fw = fresh.w;
        SETCOLOR(fresh.dev, fw.CANNON_COLOR);
        PICTURE_CANNON(fresh, angle);
        // A bullet's erasure has cut a hole into the barrel's upper side.
        const int tip_x = fw.MID_X + fw.CANNON_A, tip_y = fw.MAX_Y - fw.CANNON_B;
        // The tip lies on the barrel's end edge. For a flat barrel its row is 197, so row 195 is
        // taken instead, which is still on that edge because it runs from 192 or 193 down to 201
        // or 202.
        const int hole_y = std::min(tip_y, 195);
        PUTPIXEL(fresh.dev, tip_x, hole_y, fw.BACKGROUND_COLOR);
        // Copied after the hole is made, so a repaired hole would show up as a difference. The
        // pixel count also catches redrawing that leaves the picture the same.
        const Device before = fresh.dev;
        fw.CANNON_ANGLE = angle;
        fw.CANNON_ANGLE_OLD = angle;

        MOVE_CANNON(fresh);

        EXPECT_EQ(fresh.dev.pixels_written, before.pixels_written);
        EXPECT_TRUE(same_picture(fresh.dev, before));
    }
}

// ---------------------------------------------------------------------------
// The touch test: a rectangle 2 × 45 long and 2 × 24 wide about the pivot,
// aligned with the barrel as drawn.

struct TouchCase {
    const char* what;
    Mode mode;
    int16_t a, b;
    int x, y;
    bool touch;
    // Left at zero for misses, where the test returns before reading them.
    int centre_x = 0, centre_y = 0; // the cannon explosion's centre on a touch
};

class CannonTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(CannonTouch, TouchStartsTheCannonExplosionAlongTheBarrel) {
    const TouchCase& c = GetParam();
    Game g;
    open_field(g, c.mode);
    World& w = g.w;
    // The tip is set directly and no barrel is drawn, so the touch test must take its direction
    // from CANNON_A and CANNON_B.
    w.CANNON_A = c.a;
    w.CANNON_B = c.b;
    w.TARGET_X = static_cast<int16_t>(c.x);
    w.TARGET_Y = static_cast<int16_t>(c.y);
    // The settings of a past target explosion.
    set_target_explosion(w, 11, 22);
    // Cleared so that the log counts only the numbers drawn by the call under test.
    clear_random_log(g.rng);
    const uint64_t written = g.dev.pixels_written;

    CHECK_CANNON_TOUCH(g);

    // A miss must leave the old explosion's settings, the random sequence and the screen exactly
    // as they were.
    if (!c.touch) {
        EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
        EXPECT_EQ(w.EXPLOSION_CENTER_X, 11);
        EXPECT_EQ(w.EXPLOSION_CENTER_Y, 22);
        EXPECT_EQ(w.ALFA, 2.0);
        EXPECT_EQ(w.EXPLOSION_BOUND, 20);
        EXPECT_TRUE(w.EXPLOSION_WIPING);
        EXPECT_TRUE(w.INIT_CENTER_FIRE);
        EXPECT_EQ(g.rng.log_count, 0);
        EXPECT_EQ(g.dev.pixels_written, written);
        return;
    }
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 40);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
    EXPECT_EQ(w.EXPLOSION_CENTER_X, c.centre_x);
    EXPECT_EQ(w.EXPLOSION_CENTER_Y, c.centre_y);
    EXPECT_NEAR(w.ALFA, 1.3, 1e-12);
    EXPECT_EQ(w.EXPLOSION_BOUND, 40);
    EXPECT_FALSE(w.EXPLOSION_WIPING);
    EXPECT_FALSE(w.INIT_CENTER_FIRE);
    // The particles lie along the barrel: the last one around the tip.
    ASSERT_EQ(g.rng.log_count, 80);
    // Each of the 40 particles draws two random numbers, X before Y. FIRE_POINTS counts from 1, so
    // particle 40 used log entries 78 and 79.
    const int tip_x = w.MID_X + c.a, tip_y = w.MAX_Y - c.b;
    EXPECT_EQ(w.FIRE_POINTS[40].X, tip_x - w.MOVE_STEP_X / 2 + g.rng.log[78].result);
    EXPECT_EQ(w.FIRE_POINTS[40].Y, tip_y - w.MOVE_STEP_Y / 2 + g.rng.log[79].result);
}

// The rows sit in pairs just inside and just outside the zone. Across an upright CGA barrel, 57
// pixels are 57 / 2.4 = 23.75 and touch, while 58 are 24.2 and miss. The explosion's centre is the
// pivot plus half the tip's offset, halved toward zero: for a tip of (-35, 20) that is (248 - 17,
// 197 - 10) = (231, 187).
INSTANTIATE_TEST_SUITE_P(
    CannonZone, CannonTouch,
    ::testing::Values(
        TouchCase{"cga_upright_44_up", CGA, 0, 25, 248, 153, true, 248, 185},
        TouchCase{"cga_upright_45_up", CGA, 0, 25, 248, 152, false},
        TouchCase{"cga_upright_57_right", CGA, 0, 25, 305, 177, true, 248, 185},
        TouchCase{"cga_upright_57_left", CGA, 0, 25, 191, 177, true, 248, 185},
        TouchCase{"cga_upright_58_right", CGA, 0, 25, 306, 177, false},
        TouchCase{"cga_upright_58_left", CGA, 0, 25, 190, 177, false},
        TouchCase{"vga_upright_24_right", VGA, 0, 25, 273, 457, true, 249, 465},
        TouchCase{"vga_upright_25_right", VGA, 0, 25, 274, 457, false},
        TouchCase{"vga_upright_24_left", VGA, 0, 25, 225, 457, true, 249, 465},
        TouchCase{"vga_upright_25_left", VGA, 0, 25, 224, 457, false},
        TouchCase{"cga_flat_right_target_right", CGA, 60, 0, 348, 180, true, 278, 197},
        TouchCase{"cga_flat_right_target_left_mirror", CGA, 60, 0, 148, 180, true, 278, 197},
        TouchCase{"cga_flat_right_beyond_the_end", CGA, 60, 0, 358, 180, false},
        TouchCase{"cga_flat_right_beyond_the_mirrored_end", CGA, 60, 0, 138, 180, false},
        TouchCase{"cga_flat_left", CGA, -60, 0, 148, 180, true, 218, 197},
        TouchCase{"cga_ten_steps_left_at_the_tip", CGA, -35, 20, 213, 177, true, 231, 187},
        TouchCase{"cga_odd_tilt_at_the_tip", CGA, -43, 18, 205, 179, true, 227, 188}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace qv
