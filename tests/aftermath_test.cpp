/*
 * Checks what the step after an explosion does to the counters, the cannon, the game's end and the
 * pixels. Each test starts a game, sets the counters that choose the branch, runs the explosion
 * out and then calls EXPLOSION_AFTERMATH once. Pixel snapshots and counts used for comparison are
 * taken between those two calls, so that the explosion's own drawing is not mistaken for the
 * aftermath's.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/aftermath.h"
#include "objects/explosions.h"
#include "panel/panel.h"
#include "test_support.h"

namespace qv {
namespace {

// Runs a whole explosion of the given kind to its last step, leaving the
// world as the aftermath finds it.
void finish_explosion(Game& g, bool target_kind) {
    World& w = g.w;
    if (target_kind) {
        set_target_explosion(w, w.TARGET_X, w.TARGET_Y);
        // The award is filled in by hand: 64, as two characters at 100, 50 in the field, which is
        // where the grey award test looks for it.
        w.MARK = 64;
        w.MARK_X = 100;
        w.MARK_Y = 50;
        w.MARK_STRING.chars = {'6', '4', 0, 0, 0};
        w.MARK_STRING.length = 2;
    } else {
        set_cannon_explosion(w);
    }
    INIT_EXPLOSION(g);
    // Stops when no fire points remain. EXPLOSION_COUNTER is still set then, and resetting it is
    // part of what the tests expect of the aftermath.
    while (w.FIRE_POINTS_NUMBER != 0)
        CONTINUE_EXPLOSION(g);
}

std::vector<uint8_t> panel_pixels(const Device& d) {
    std::vector<uint8_t> out;
    for (int y = 0; y < d.height; ++y)
        for (int x = 503; x < d.width; ++x)
            out.push_back(pixel_at(d, x, y));
    return out;
}

TEST(Aftermath, ClearingALevelStartsTheNextWithItsTargetsLivesAndSpeed) {
    // With n as the new level, the rows follow 12 - n targets, 3 + n / 2 lives in whole division,
    // and a speed of 280 - 44 * (n - 1). Clearing level 3 gives n = 4: 8 targets, 5 lives and 148.
    struct Case {
        uint8_t level;
        uint8_t next_enemies, next_lives;
        uint16_t next_speed;
    } cases[] = {{1, 10, 4, 236}, {2, 9, 4, 192}, {3, 8, 5, 148}, {4, 7, 5, 104}, {5, 6, 6, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        auto g = test::started_game(test::MODE_480, 3);
        World& w = g->w;
        w.LEVEL = c.level;
        w.ENEMIES_REST = 1;
        w.LIVES_REST = 1; // lives are set anew, not carried over
        finish_explosion(*g, true);
        EXPLOSION_AFTERMATH(*g);
        EXPECT_EQ(w.LEVEL, c.level + 1);
        EXPECT_EQ(w.ENEMIES_REST, c.next_enemies);
        EXPECT_EQ(w.LIVES_REST, c.next_lives);
        EXPECT_EQ(w.SPEED_VAR, c.next_speed);
        EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
        EXPECT_EQ(g->end, GameEnd::none);
        // The panel shows the new values in the same frame.
        auto fresh = test::started_game(test::MODE_480, 3);
        // The reference is a second game given the same three values and drawn by RENEW, so the
        // panels match only if the aftermath has redrawn its own.
        fresh->w.LEVEL = w.LEVEL;
        fresh->w.ENEMIES_REST = w.ENEMIES_REST;
        fresh->w.LIVES_REST = w.LIVES_REST;
        RENEW(*fresh);
        EXPECT_EQ(panel_pixels(g->dev), panel_pixels(fresh->dev));
    }
}

TEST(Aftermath, ClearingLevelSixEndsTheGameWithoutRedrawingThePanel) {
    auto g = test::started_game(test::MODE_200, 3);
    World& w = g->w;
    w.LEVEL = 6;
    w.ENEMIES_REST = 1;
    w.LIVES_REST = 2;
    finish_explosion(*g, true);
    // LEVEL becomes 7 in memory while these pixels must stay as they are; they are read again
    // after the device has closed.
    const auto panel = panel_pixels(g->dev);
    EXPLOSION_AFTERMATH(*g);
    EXPECT_EQ(g->end, GameEnd::game_over);
    EXPECT_EQ(w.LEVEL, 7);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 20); // not reset: the program ended first
    EXPECT_FALSE(g->dev.open);
    EXPECT_EQ(panel_pixels(g->dev), panel);
}

TEST(Aftermath, TargetExplosionLeavesFortyGreyPixelsAndAGreyAward) {
    auto g = test::started_game(test::MODE_480, 5);
    World& w = g->w;
    w.ENEMIES_REST = 3;
    finish_explosion(*g, true);
    // Put the particles where they can be seen and do not overlap.
    for (int i = 1; i <= 40; ++i)
        w.FIRE_POINTS[static_cast<size_t>(i)] = {int16_t(10 * i), 300};
    std::vector<uint8_t> before = g->dev.pixels;
    EXPLOSION_AFTERMATH(*g);
    // Fire points count from 1 and are relative to the field, hence MIN_X and MIN_Y.
    // FIRE_POINTS_NUMBER is already 0 here, so the aftermath cannot rely on it to know how many to
    // draw.
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(pixel_at(g->dev, w.MIN_X + 10 * i, w.MIN_Y + 300), w.GARBAGGE_COLOR) << i;
    // The box is 16 by 8 pixels from the award's corner. Only a lower bound is checked, as the
    // characters do not fill it.
    int grey_text = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            grey_text += pixel_at(g->dev, w.MIN_X + 100 + x, w.MIN_Y + 50 + y) == w.GARBAGGE_COLOR;
    EXPECT_GT(grey_text, 10);
    // One target of three is gone and others remain, so lives and level, which this test never
    // sets, must not move on.
    EXPECT_EQ(w.ENEMIES_REST, 2);
    EXPECT_EQ(w.LIVES_REST, 3);
    EXPECT_EQ(w.LEVEL, 1);
}

TEST(Aftermath, LosingALifeGivesAnUprightCannonAndKeepsLevelAndTargets) {
    auto g = test::started_game(test::MODE_200, 5);
    World& w = g->w;
    w.LEVEL = 3;
    w.ENEMIES_REST = 6;
    w.LIVES_REST = 2;
    // Ten steps of 0.02 * PI lean the barrel 36 degrees, so the upright values expected below
    // cannot be left over from the start.
    w.CANNON_ANGLE = 10 * 0.02 * PI;
    finish_explosion(*g, false);
    const int red_before = test::count_color(g->dev, 4);
    EXPLOSION_AFTERMATH(*g);
    EXPECT_EQ(w.LIVES_REST, 1);
    EXPECT_EQ(w.LEVEL, 3);
    EXPECT_EQ(w.ENEMIES_REST, 6);
    EXPECT_EQ(w.CANNON_ANGLE, 0.0);
    EXPECT_EQ(w.CANNON_A, 0);
    EXPECT_EQ(w.CANNON_B, 25);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
    EXPECT_EQ(g->end, GameEnd::none);
    // Grey debris was sprayed over the red trails.
    EXPECT_GT(test::count_color(g->dev, w.GARBAGGE_COLOR), 100);
    EXPECT_LT(test::count_color(g->dev, 4), red_before);
}

TEST(Aftermath, LosingTheLastLifeEndsTheGameAtOnce) {
    auto g = test::started_game(test::MODE_480, 5);
    World& w = g->w;
    w.LIVES_REST = 1;
    finish_explosion(*g, false);
    // As with the last level, the game ends before the panel is redrawn: it keeps the old number
    // of lives although LIVES_REST is 0.
    const auto panel = panel_pixels(g->dev);
    EXPLOSION_AFTERMATH(*g);
    EXPECT_EQ(g->end, GameEnd::game_over);
    EXPECT_EQ(w.LIVES_REST, 0);
    EXPECT_EQ(panel_pixels(g->dev), panel);
}

TEST(Aftermath, BulletsInFlightFlyOn) {
    auto g = test::started_game(test::MODE_480, 5);
    World& w = g->w;
    w.ENEMIES_REST = 4;
    w.BULLETS_NUMBER = 2;
    // Bullet slots count from 1. They are filled before the explosion runs, so neither its steps
    // nor the aftermath may move or drop them.
    w.BULLETS[1] = {100, 100, 0.3};
    w.BULLETS[2] = {200, 150, -0.3};
    finish_explosion(*g, true);
    EXPLOSION_AFTERMATH(*g);
    EXPECT_EQ(w.BULLETS_NUMBER, 2);
    EXPECT_EQ(w.BULLETS[1].X, 100);
    EXPECT_EQ(w.BULLETS[2].Y, 150);
}

} // namespace
} // namespace qv
