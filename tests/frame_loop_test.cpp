/*
 * Plays single frames of the game by hand: a test builds a started game, queues keys or sets world
 * fields directly, calls step_game, and compares the world, the key queue and the pixels with what
 * that frame should have done. quiet_game parks the target out of the way, and
 * target_about_to_touch starts from it to set up a collision. The cases pin the order inside a
 * frame: at most one key is taken, a bullet moves in the frame that fires it, a running explosion
 * holds keys back until it is over, and escape cuts the frame short.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects/explosions.h"
#include "objects/target.h"
#include "test_support.h"

namespace qv {
namespace {

// A started game whose target crawls in the top-left corner, far from the
// cannon and from anything fired straight up.
std::unique_ptr<Game> quiet_game(Mode m, bool autopilot = false) {
    auto g = test::started_game(m, 11, autopilot);
    World& w = g->w;
    // The old picture is painted over in the background colour before the position changes, and
    // the target is drawn in its own colour only once the new position is set. Moving it first
    // would leave the old picture on the screen.
    SETCOLOR(g->dev, w.BACKGROUND_COLOR);
    PICTURE_TARGET(*g);
    w.N = 1;
    w.M = 1;
    // The cosine of PI is -1, the left and top end of the path, so the angles agree with the zeros
    // stored in TARGET_X and TARGET_Y.
    w.ANGLE_VAR1 = PI;
    w.ANGLE_VAR2 = PI;
    w.TARGET_ANGLE = 0;
    w.SPEED_VAR = 60000;
    w.TARGET_X = 0;
    w.TARGET_Y = 0;
    SETCOLOR(g->dev, w.TARGET_COLOR);
    PICTURE_TARGET(*g);
    return g;
}

// The explosion is placed where the target stands now, so a test that wants it elsewhere sets
// TARGET_X and TARGET_Y first. INIT_EXPLOSION takes no position, so set_target_explosion has to
// run before it.
void start_target_explosion(Game& g) {
    set_target_explosion(g.w, g.w.TARGET_X, g.w.TARGET_Y);
    INIT_EXPLOSION(g);
}

TEST(FrameLoopTurning, TwentyFivePressesLayTheBarrelFlatAndNoFurther) {
    struct Case {
        Mode mode;
        uint8_t scan;
        double limit;
        int16_t tip_a;
    } cases[] = {{test::MODE_200, RIGHT, PI / 2, 60},
                 {test::MODE_200, LEFT, -PI / 2, -60},
                 {test::MODE_480, RIGHT, PI / 2, 25},
                 {test::MODE_480, LEFT, -PI / 2, -25}};
    for (const Case& c : cases) {
        auto g = quiet_game(c.mode);
        World& w = g->w;
        for (int i = 1; i <= 25; ++i) {
            push_extended(g->kb, c.scan);
            step_game(*g);
            EXPECT_NEAR(std::fabs(w.CANNON_ANGLE), i * 0.02 * PI, 1e-12);
        }
        // 25 steps of 0.02 * PI make PI / 2. This comparison is exact, without the 1e-12 allowed
        // for each step above, so the barrel must stop on the limit itself.
        EXPECT_EQ(w.CANNON_ANGLE, c.limit);
        EXPECT_EQ(w.CANNON_A, c.tip_a);
        EXPECT_EQ(w.CANNON_B, 0);
        const auto before = g->dev.pixels_written;
        push_extended(g->kb, c.scan);
        step_game(*g);
        EXPECT_EQ(w.CANNON_ANGLE, c.limit);
        // Only the target's erase and redraw were drawn: the same count as a
        // frame without any key.
        const auto with_key = g->dev.pixels_written - before;
        const auto before_idle = g->dev.pixels_written;
        step_game(*g);
        EXPECT_EQ(with_key, g->dev.pixels_written - before_idle);
    }
}

TEST(FrameLoopKeys, OtherExtendedKeysUseBothCharactersAndDoNothing) {
    auto g = quiet_game(test::MODE_480);
    // Each extended key counts as one entry although it is read as two characters, so these five
    // and the 'a' make six, and one goes per frame.
    for (uint8_t scan : {72, 80, 71, 79, 59})
        push_extended(g->kb, scan);
    push_key(g->kb, 'a');
    for (int frame = 1; frame <= 6; ++frame) {
        step_game(*g);
        EXPECT_EQ(g->kb.count, 6 - frame);
        EXPECT_FALSE(g->kb.first_read); // no half-read key is left over
        EXPECT_EQ(g->w.CANNON_ANGLE, 0.0);
        EXPECT_EQ(g->w.BULLETS_NUMBER, 0);
    }
    EXPECT_EQ(g->w.KEY1, 'a');
}

TEST(FrameLoopFiring, BulletLeavesTheTipAndMovesInTheSameFrame) {
    auto g = quiet_game(test::MODE_200);
    World& w = g->w;
    push_key(g->kb, SPACE);
    step_game(*g);
    ASSERT_EQ(w.BULLETS_NUMBER, 1);
    EXPECT_EQ(w.BULLETS[1].X, w.MID_X);
    // The upright tip is 25 above MAX_Y and the bullet has already made one step of 30, so it
    // stands 55 above.
    EXPECT_EQ(w.BULLETS[1].Y, w.MAX_Y - 25 - 30);
    EXPECT_EQ(w.BULLETS[1].ANGLE, 0.0);
    // It is drawn in blue where it now stands.
    EXPECT_EQ(pixel_at(g->dev, w.MIN_X + w.MID_X, w.MIN_Y + w.MAX_Y - 55 - 7), w.BULLET_COLOR);
}

TEST(FrameLoopFiring, AtMostFiveBulletsFlyAndASlotFreesWhenOneLeaves) {
    auto g = quiet_game(test::MODE_480);
    World& w = g->w;
    bool fired_again = false;
    for (int frame = 1; frame <= 24; ++frame) {
        push_key(g->kb, SPACE);
        step_game(*g);
        ASSERT_LE(w.BULLETS_NUMBER, MAX_BULLETS);
        if (frame == 6) {
            // The sixth press found five bullets in flight and did nothing.
            EXPECT_EQ(w.BULLETS_NUMBER, 5);
            // It moved in the frame that fired it and again in this one, hence two steps of 30.
            EXPECT_EQ(w.BULLETS[5].Y, w.MAX_Y - 25 - 2 * 30); // fired in frame 5
        }
        // A bullet fired this frame stands one step above the tip.
        if (frame > 6 && w.BULLETS[w.BULLETS_NUMBER].Y == w.MAX_Y - 25 - 30) fired_again = true;
    }
    // The oldest bullet left the top, and a later press fired again.
    EXPECT_TRUE(fired_again);
}

TEST(FrameLoopExplosion, KeysWaitAndAreObeyedOnePerFrameAfterwards) {
    auto g = quiet_game(test::MODE_480);
    World& w = g->w;
    w.ENEMIES_REST = 5; // no level change in the aftermath
    start_target_explosion(*g);
    push_extended(g->kb, RIGHT);
    push_extended(g->kb, RIGHT);
    push_extended(g->kb, LEFT);
    push_key(g->kb, SPACE);
    for (int frame = 1; frame < 20; ++frame) {
        step_game(*g);
        ASSERT_EQ(w.FIRE_POINTS_NUMBER, 40);
        ASSERT_EQ(g->kb.count, 4);
        ASSERT_EQ(w.CANNON_ANGLE, 0.0);
    }
    // The frame that ends the explosion still reads no key: all four are left after it.
    step_game(*g); // the explosion's 20th step and its aftermath
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
    EXPECT_EQ(w.ENEMIES_REST, 4);
    EXPECT_EQ(g->kb.count, 4);
    const double step = 0.02 * PI;
    // Right, right, left, then fire, which leaves the angle as it was.
    const double angles[] = {step, 2 * step, step, step};
    for (int i = 0; i < 4; ++i) {
        step_game(*g);
        EXPECT_NEAR(w.CANNON_ANGLE, angles[i], 1e-12) << i;
        EXPECT_EQ(g->kb.count, 3 - i);
    }
    EXPECT_EQ(w.BULLETS_NUMBER, 1);
}

TEST(FrameLoopExplosion, AwardTextIsWhiteAfterEveryStepOfATargetExplosion) {
    auto g = quiet_game(test::MODE_200);
    World& w = g->w;
    w.ENEMIES_REST = 5;
    w.TARGET_X = 200;
    w.TARGET_Y = 100;
    w.MARK_X = 120;
    w.MARK_Y = 60;
    w.MARK_STRING.chars = {'8', '8', '8', 0, 0};
    w.MARK_STRING.length = 3;
    start_target_explosion(*g);
    // A second screen with the same mode and viewport receives only the text, so its non-zero
    // pixels have the same indexes as the text's pixels in the game's screen.
    Device probe; // where the text's pixels are
    probe.display = test::MODE_200;
    int16_t drv = 0, mode = 0;
    INITGRAPH(probe, drv, mode, "");
    SETVIEWPORT(probe, w.MIN_X, w.MIN_Y, w.MAX_X, w.MAX_Y, CLIPON);
    OUTTEXTXY(probe, w.MARK_X, w.MARK_Y, "888");
    const auto text_color = [&](uint8_t color) {
        for (size_t i = 0; i < probe.pixels.size(); ++i)
            if (probe.pixels[i] && g->dev.pixels[i] != color) return false;
        return true;
    };
    for (int frame = 1; frame < 20; ++frame) {
        step_game(*g);
        EXPECT_TRUE(text_color(w.MARK_COLOR)) << frame;
    }
    step_game(*g);
    EXPECT_TRUE(text_color(w.GARBAGGE_COLOR));
}

// A started 640x480 game whose target's next step ends 30 vertical pixels
// straight above the pivot, inside the upright cannon's touch zone.
std::unique_ptr<Game> target_about_to_touch() {
    auto g = quiet_game(test::MODE_480);
    World& w = g->w;
    SETCOLOR(g->dev, w.BACKGROUND_COLOR);
    PICTURE_TARGET(*g);
    w.ANGLE_VAR1 = PI / 2;
    // This inverts MID_Y + MID_Y * cos(angle) for a height of MAX_Y - 30. With MAX_Y = 400 and
    // MID_Y = 200, say, it is acos(0.85), and 200 + 200 * 0.85 gives 370. The cosine of PI / 2 is
    // 0, which puts X at MID_X.
    w.ANGLE_VAR2 = std::acos(static_cast<double>(w.MAX_Y - 30 - w.MID_Y) / w.MID_Y);
    w.TARGET_ANGLE = 0;
    return g;
}

TEST(FrameLoopTouch, TheFramesCommandIsStillObeyed) {
    struct Case {
        const char* name;
        bool extended;
        uint8_t code;
    } cases[] = {{"turn", true, RIGHT}, {"fire", false, SPACE}, {"escape", false, ESC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = target_about_to_touch();
        World& w = g->w;
        c.extended ? push_extended(g->kb, c.code) : push_key(g->kb, c.code);
        const GameEnd end = step_game(*g);
        // These two check that the collision was really set up before the results are judged.
        ASSERT_EQ(w.TARGET_X, w.MID_X);
        ASSERT_EQ(w.MAX_Y - w.TARGET_Y, 30);
        EXPECT_EQ(w.FIRE_POINTS_NUMBER, 40);
        EXPECT_FALSE(w.EXPLOSION_WIPING); // the cannon's explosion was started
        EXPECT_NEAR(w.CANNON_ANGLE, c.code == RIGHT ? 0.02 * PI : 0.0, 1e-12);
        EXPECT_EQ(w.BULLETS_NUMBER, c.code == SPACE ? 1 : 0);
        // Escape leaves out the rest of the frame, so the explosion's first step is expected only
        // after the other commands.
        if (c.code == ESC) {
            EXPECT_EQ(end, GameEnd::escape);
        } else {
            EXPECT_EQ(end, GameEnd::none);
            EXPECT_EQ(w.EXPLOSION_COUNTER, 1); // its first step came in the same frame
        }
    }
}

TEST(FrameLoopTouch, TheCannonExplosionDrawsNoAwardAndCostsALife) {
    auto g = target_about_to_touch();
    World& w = g->w;
    w.MARK_X = 100;
    w.MARK_Y = 100;
    w.MARK_STRING.chars = {'8', '8', '8', 0, 0};
    w.MARK_STRING.length = 3;
    const auto award_pixels_white = [&] {
        int n = 0;
        // The award would cover three characters of 8 by 8 pixels, 24 across, from its corner at
        // (100, 100).
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 24; ++x)
                n += pixel_at(g->dev, w.MIN_X + 100 + x, w.MIN_Y + 100 + y) == w.MARK_COLOR;
        return n;
    };
    for (int frame = 1; frame <= 40; ++frame) {
        step_game(*g);
        ASSERT_EQ(award_pixels_white(), 0) << frame;
        if (frame < 40) {
            ASSERT_EQ(w.FIRE_POINTS_NUMBER, 40) << frame;
        }
    }
    // The 40th step ended it; the aftermath took a life and stood the cannon up.
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
    EXPECT_EQ(w.LIVES_REST, 2);
    EXPECT_EQ(w.ENEMIES_REST, 1);
    EXPECT_EQ(w.CANNON_B, 25);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
}

TEST(FrameLoopAutopilot, TheFirstKeyEndsItAndIsObeyed) {
    struct Case {
        const char* name;
        bool extended;
        uint8_t code;
        double angle;
        int bullets;
        GameEnd end;
    } cases[] = {{"space fires", false, SPACE, 0.0, 1, GameEnd::none},
                 {"left turns left", true, LEFT, -0.02 * PI, 0, GameEnd::none},
                 {"escape ends", false, ESC, 0.0, 0, GameEnd::escape},
                 {"any other key only ends it", false, 'q', 0.0, 0, GameEnd::none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = quiet_game(test::MODE_480, true);
        ASSERT_TRUE(g->w.SELF_GAMING);
        c.extended ? push_extended(g->kb, c.code) : push_key(g->kb, c.code);
        EXPECT_EQ(step_game(*g), c.end);
        EXPECT_FALSE(g->w.SELF_GAMING);
        EXPECT_NEAR(g->w.CANNON_ANGLE, c.angle, 1e-12);
        EXPECT_EQ(g->w.BULLETS_NUMBER, c.bullets);
        // And it stays off: with no keys nothing happens any more.
        if (c.end == GameEnd::none) {
            const double angle = g->w.CANNON_ANGLE;
            for (int i = 0; i < 30; ++i)
                step_game(*g);
            EXPECT_EQ(g->w.CANNON_ANGLE, angle);
            EXPECT_FALSE(g->w.SELF_GAMING);
        }
    }
}

TEST(FrameLoopAutopilot, TurnsWithoutReadingTheKeyboard) {
    auto g = test::started_game(test::MODE_200, 3, true);
    // The game may end before 200 frames, so the loop also stops at its end.
    for (int i = 0; i < 200 && g->end == GameEnd::none; ++i) {
        step_game(*g);
        ASSERT_TRUE(g->w.SELF_GAMING);
    }
    EXPECT_EQ(g->kb.count, 0);
}

TEST(FrameLoopEscape, EndsInsideStepOneWithTheRestOfTheFrameLeftOut) {
    auto g = quiet_game(test::MODE_480);
    World& w = g->w;
    push_key(g->kb, SPACE);
    step_game(*g);
    // A copy, because the next frame works on the same array; a reference would compare the bullet
    // with itself.
    const BULLET flying = w.BULLETS[1];
    push_key(g->kb, ESC);
    EXPECT_EQ(step_game(*g), GameEnd::escape);
    EXPECT_EQ(w.BULLETS[1].Y, flying.Y); // the bullet step did not run
    EXPECT_FALSE(g->dev.open);
    // The frame counter must stand still as well when a finished game is stepped.
    const uint64_t frames = g->frame;
    EXPECT_EQ(step_game(*g), GameEnd::escape); // nothing runs after the end
    EXPECT_EQ(g->frame, frames);
}

} // namespace
} // namespace qv
