/*
 * Checks what a freshly started game looks like and how the panel beside the play field is drawn
 * and redrawn. Most tests build a Game with started_game, which switches random logging on before
 * start_game runs, then read three results: the World's numbers, the logged draws and the Device's
 * pixels. World coordinates for the cannon and target are relative to the play field, so MIN_X and
 * MIN_Y are added before a pixel is looked up on the screen. Every test builds its own Game, so no
 * state passes between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "panel/panel.h"
#include "test_support.h"

namespace qv {
namespace {

using test::started_game;

TEST(StartupGeometry, MatchesTheTableForCommonDisplays) {
    // The expected columns hang together. The scale is 0.75 * hard_max_x / hard_max_y: 0.75 * 639
    // / 199 = 2.408291. The horizontal step is 20 times that, 48.17, kept as 48. max_y is two less
    // than hard_max_y, and the middles are half the field's extent, rounded down: (501 - 5) / 2 =
    // 248 and (197 - 2) / 2 = 97.
    struct Case {
        Mode mode;
        int16_t hard_max_x, hard_max_y;
        double scale;
        int16_t min_x, move_step_x, max_y, mid_x, mid_y;
    } cases[] = {
        {{640, 200}, 639, 199, 2.408291, 5, 48, 197, 248, 97},
        {{640, 350}, 639, 349, 1.373209, 3, 27, 347, 249, 172},
        {{640, 480}, 639, 479, 1.000522, 2, 20, 477, 249, 237},
        {{720, 348}, 719, 347, 1.554035, 3, 31, 345, 249, 171},
        {{800, 600}, 799, 599, 1.000417, 2, 20, 597, 249, 297},
        {{1024, 768}, 1023, 767, 1.000326, 2, 20, 765, 249, 381},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode.width) + "x" + std::to_string(c.mode.height));
        auto g = started_game(c.mode);
        const World& w = g->w;
        EXPECT_EQ(w.HARD_MAX_X, c.hard_max_x);
        EXPECT_EQ(w.HARD_MAX_Y, c.hard_max_y);
        // The table gives six decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR(w.X_Y_SCALE, c.scale, 5e-7);
        EXPECT_EQ(w.MIN_X, c.min_x);
        EXPECT_EQ(w.MOVE_STEP_X, c.move_step_x);
        EXPECT_EQ(w.MAX_Y, c.max_y);
        EXPECT_EQ(w.MID_X, c.mid_x);
        EXPECT_EQ(w.MID_Y, c.mid_y);
        // Never recomputed.
        EXPECT_EQ(w.MAX_X, 501);
        EXPECT_EQ(w.MIN_Y, 2);
        EXPECT_EQ(w.MOVE_STEP_Y, 20);
    }
}

TEST(StartupState, BeginsLevelOneWithOneTargetThreeLivesAndAnUprightCannon) {
    for (Mode m : {test::MODE_200, test::MODE_480}) {
        auto g = started_game(m, 9);
        const World& w = g->w;
        EXPECT_EQ(w.LEVEL, 1);
        EXPECT_EQ(w.ENEMIES_REST, 1);
        EXPECT_EQ(w.LIVES_REST, 3);
        EXPECT_EQ(w.SCORE, 0);
        EXPECT_EQ(w.BULLETS_NUMBER, 0);
        EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
        EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
        EXPECT_EQ(w.CANNON_ANGLE, 0.0);
        EXPECT_EQ(w.CANNON_A, 0);
        // CANNON_A and CANNON_B are the barrel tip's offsets from the pivot, sideways and upwards,
        // so 0 and 25 mean upright.
        EXPECT_EQ(w.CANNON_B, 25);
        EXPECT_EQ(w.SPEED_VAR, 280);
        // The bound is strict: with MAX_Y at 197 the lowest permitted start is 162, and 163 must
        // have been drawn again.
        EXPECT_LT(w.TARGET_Y, w.MAX_Y - 34);
        EXPECT_FALSE(w.SELF_GAMING);
        EXPECT_EQ(g->end, GameEnd::none);
    }
}

TEST(StartupRandom, DrawsPhasesFactorsThenStartAttemptsInOrder) {
    struct Case {
        Mode mode;
        // The range of the fourth draw depends on the display: 5 * X_Y_SCALE * 101, truncated. For
        // 640x200 that is 5 * 2.408291 * 101 = 1216.19, so 1216.
        uint16_t m_count;
    } cases[] = {{test::MODE_200, 1216}, {test::MODE_480, 505}, {test::MODE_350, 693}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            auto g = started_game(c.mode, seed);
            const RandomSource& r = g->rng;
            // Four set-up draws and at least one start attempt. This has to be an ASSERT, because
            // the fixed indexes below and log_count - 1 rely on it.
            ASSERT_GE(r.log_count, 5);
            EXPECT_EQ(r.log[0].n, 203);
            EXPECT_EQ(r.log[1].n, 203);
            EXPECT_EQ(r.log[2].n, 505);
            EXPECT_EQ(r.log[3].n, c.m_count);
            // The number of attempts varies with the seed, since a start point that is too low
            // costs another draw from the same range.
            for (int i = 4; i < r.log_count; ++i)
                EXPECT_EQ(r.log[static_cast<size_t>(i)].n, 101);
            // Only the last start attempt passed the start test.
            const World& w = g->w;
            EXPECT_DOUBLE_EQ(w.TARGET_ANGLE,
                             r.log[static_cast<size_t>(r.log_count - 1)].result * PI / 101);
            // Dividing by 101.0 keeps the fraction that integer division would drop; a draw of 202
            // gives a factor of 3, a draw of 50 about 1.495.
            EXPECT_DOUBLE_EQ(w.N, r.log[2].result / 101.0 + 1);
            EXPECT_DOUBLE_EQ(w.M, r.log[3].result / 101.0 + 1);
        }
    }
}

TEST(StartupArguments, AutopilotComesFromTheStartOption) {
    EXPECT_TRUE(started_game(test::MODE_200, 1, true)->w.SELF_GAMING);
    EXPECT_FALSE(started_game(test::MODE_200, 1, false)->w.SELF_GAMING);
}

TEST(StartupError, NoDisplayGivesTheGraphicsErrorLineAndDrawsNothing) {
    // started_game is no use here: it sets a display and discards the StartResult this test
    // examines.
    Game g;
    g.dev.display_present = false;
    g.dev.absent_reason = "no X server";
    const StartResult r = start_game(g, {});
    EXPECT_FALSE(r.ok);
    // rfind with position 0 can match at the very start and nowhere else, so this is a "begins
    // with" test.
    EXPECT_EQ(r.error_line.rfind("Graphics Error ", 0), 0u);
    EXPECT_NE(r.error_line.find("no X server"), std::string::npos);
    EXPECT_EQ(r.error_line.find('\n'), std::string::npos);
    // Stronger than a black screen: the pixel buffer must not even have been filled with zeros.
    EXPECT_TRUE(g.dev.pixels.empty());
    EXPECT_EQ(g.rng.log_count, 0);
}

// The start-up screen, checked at the coordinates the layout gives.
class StartupScreen : public ::testing::TestWithParam<Mode> {};

TEST_P(StartupScreen, DrawsFrameBorderPanelCannonAndOneTarget) {
    const Mode m = GetParam();
    auto g = started_game(m, 4);
    const Device& d = g->dev;
    const World& w = g->w;
    const auto px = [&](int x, int y) { return pixel_at(d, x, y); };
    // Outer frame on the outermost pixels, white.
    for (int x : {0, 320, m.width - 1}) {
        EXPECT_EQ(px(x, 0), 15);
        EXPECT_EQ(px(x, m.height - 1), 15);
    }
    for (int y : {0, m.height / 2, m.height - 1}) {
        EXPECT_EQ(px(0, y), 15);
        EXPECT_EQ(px(m.width - 1, y), 15);
    }
    // Play-field border one pixel outside the field.
    for (int x = w.MIN_X - 1; x <= w.MAX_X + 1; x += 7) {
        EXPECT_EQ(px(x, w.MIN_Y - 1), 15) << x;
        EXPECT_EQ(px(x, w.MAX_Y + 1), 15) << x;
    }
    EXPECT_EQ(px(w.MIN_X - 1, 100), 15);
    EXPECT_EQ(px(w.MAX_X + 1, 100), 15);
    // A black pixel right after the border shows that the line is one pixel thick.
    EXPECT_EQ(px(w.MAX_X + 2, 100), 0);
    // Score box and the two lines.
    for (int x = 524; x <= 596; ++x) {
        EXPECT_EQ(px(x, 65), 15);
        EXPECT_EQ(px(x, 83), 15);
    }
    EXPECT_EQ(px(524, 74), 15);
    EXPECT_EQ(px(596, 74), 15);
    for (int x = 530; x <= 588; ++x)
        EXPECT_EQ(px(x, 174), 15);
    for (int x = 538; x <= 580; ++x)
        EXPECT_EQ(px(x, 144), 15);
    // The pixels next to both ends of the line from 530 to 588 must be dark, which fixes its
    // length.
    EXPECT_EQ(px(529, 174), 0);
    EXPECT_EQ(px(589, 174), 0);
    // Labels: white pixels inside each label's cells, none just outside.
    const auto white_in = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += px(x, y) == 15;
        return n;
    };
    // A character cell is 8 by 8 pixels, so twelve characters from column 529 end at 529 + 96 - 1
    // = 624. The limits on lit pixels are loose lower bounds; exact shapes are compared in the
    // Panel label test.
    EXPECT_GT(white_in(529, 20, 529 + 12 * 8 - 1, 27), 60); // title
    EXPECT_GT(white_in(540, 50, 540 + 5 * 8 - 1, 57), 20);  // score label
    EXPECT_GT(white_in(540, 134, 540 + 5 * 8 - 1, 141), 20);
    EXPECT_GT(white_in(533, 164, 533 + 7 * 8 - 1, 171), 20);
    EXPECT_GT(white_in(516, 105, 516 + 9 * 8 - 1, 112), 10);
    EXPECT_EQ(white_in(516, 114, 600, 130), 0);
    // Help lines only where the screen has room for them.
    const int help = white_in(510, 240, 510 + 13 * 8 - 1, 247) + white_in(510, 280, 613, 287);
    if (m.height <= 200)
        EXPECT_EQ(help, 0);
    else
        EXPECT_GT(help, 40);
    // Counters: "      0" in yellow with only the last cell lit, " 1", "3", "1" bold.
    const auto color_in = [&](uint8_t c, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += px(x, y) == c;
        return n;
    };
    // The score is right-aligned in seven cells from column 532, so its last digit starts at 532 +
    // 6 * 8 = 580 and the six cells before it stay blank.
    EXPECT_EQ(color_in(14, 532, 71, 579, 79), 0);
    EXPECT_GT(color_in(14, 580, 71, 587, 78), 5);
    EXPECT_EQ(color_in(13, 551, 177, 558, 185), 0);
    EXPECT_GT(color_in(13, 559, 177, 566, 184), 3);
    EXPECT_GT(color_in(4, 556, 147, 563, 154), 5);
    EXPECT_GT(color_in(12, 608, 105, 617, 112), 5);
    // The cannon stands upright in yellow: its visible outline and nothing else.
    const int top = w.MIN_Y + w.MAX_Y - 25;
    const int half = static_cast<int>(std::lround(9 * w.X_Y_SCALE / 2));
    const int bottom_row = w.MAX_Y; // last visible screen row of the field
    int cannon = 0;
    // The scan stays inside the field because the score digits share colour 14.
    for (int y = w.MIN_Y; y <= w.MAX_Y; ++y)
        for (int x = w.MIN_X; x <= w.MAX_X; ++x)
            cannon += px(x, y) == 14;
    // A full top row plus two side pixels in each row beneath it. At 640x200 half is 11, giving 23
    // + 2 * (197 - 174) = 69.
    EXPECT_EQ(cannon, (2 * half + 1) + 2 * (bottom_row - top));
    for (int x = w.MIN_X + w.MID_X - half; x <= w.MIN_X + w.MID_X + half; ++x)
        EXPECT_EQ(px(x, top), 14) << x;
    // Exactly one target, in green, around its centre; no bullets, no explosions.
    const int tx = w.MIN_X + w.TARGET_X, ty = w.MIN_Y + w.TARGET_Y;
    const int reach_x = static_cast<int>(std::lround(20 * w.X_Y_SCALE));
    int green = 0;
    // The whole screen is searched, so a stray green pixel in the panel fails too.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (px(x, y) == 2) {
                ++green;
                EXPECT_LE(std::abs(x - tx), reach_x);
                EXPECT_LE(std::abs(y - ty), 20);
            }
    EXPECT_GT(green, 100);
    EXPECT_EQ(test::count_color(d, 1), 0);
    EXPECT_EQ(test::count_color(d, 4), color_in(4, 556, 147, 563, 154)); // only the lives digit
    EXPECT_EQ(test::count_color(d, 8), 0);
    // The play field is the clipped viewport.
    EXPECT_TRUE(d.clip);
    EXPECT_EQ(d.vp_x1, w.MIN_X);
    EXPECT_EQ(d.vp_y2, w.MAX_Y);
}

// A mode added to SUPPORTED_MODES is tested without a change here. googletest needs unique names
// made of letters, digits and underscores, which the 640x200 form meets.
INSTANTIATE_TEST_SUITE_P(Modes, StartupScreen, ::testing::ValuesIn(SUPPORTED_MODES),
                         test::mode_name);

// Every fixed label stands exactly at its corner: the picture around it is
// the label's text drawn there by itself, on every screen it fits on.
TEST(Panel, EachLabelIsDrawnExactlyAtItsCorner) {
    struct Label {
        const char* what;
        const char* text;
        int x, y;
    } labels[] = {
        {"title", TITLE_LABEL, 529, 20},
        {"score", SCORE_LABEL, 540, 50},
        {"level", LEVEL_LABEL, 516, 105},
        {"lives", LIVES_LABEL, 540, 134},
        {"enemies", ENEMIES_LABEL, 533, 164},
        {"turning help", TURN_HELP_LABEL, 510, 240},
        {"firing help", FIRE_HELP_LABEL, 510, 280},
    };
    for (Mode m : SUPPORTED_MODES) {
        auto g = started_game(m, 4);
        for (const Label& l : labels) {
            SCOPED_TRACE(::testing::PrintToString(m) + " " + l.what);
            // Copying the device gives the reference the same screen size and drawing state before
            // its pixels are blanked.
            Device want = g->dev;
            std::fill(want.pixels.begin(), want.pixels.end(), uint8_t{0});
            // The copy still has the play field as its viewport; without this the label would be
            // shifted by the field's origin and clipped at its edge.
            SETVIEWPORT(want, 0, 0, m.width - 1, m.height - 1, CLIPON);
            SETCOLOR(want, WHITE);
            OUTTEXTXY(want, l.x, l.y, l.text);
            // Two rows and four columns of margin keep the boxes and lines out.
            const int x2 = l.x + 8 * static_cast<int>(std::string(l.text).size()) + 3;
            int differing = 0, lit = 0;
            // The text fills rows y to y + 7, with two more on either side. For the enemies label
            // that ends at row 173, just short of the line at 174.
            for (int y = l.y - 2; y <= l.y + 9; ++y)
                for (int x = l.x - 4; x <= x2; ++x) {
                    differing += pixel_at(g->dev, x, y) != pixel_at(want, x, y);
                    // Counted on the reference, so that two blank boxes cannot pass as a match
                    // where the label should be visible.
                    lit += pixel_at(want, x, y) != 0;
                }
            EXPECT_EQ(differing, 0);
            if (l.y + 7 < m.height)
                EXPECT_GT(lit, 10);
            else
                EXPECT_EQ(lit, 0) << "below the screen's last line";
        }
    }
}

// Draws wide numbers first and shorter ones over them: 10 then 9, and seven digits then two. Any
// digit left behind would differ from a game that never showed the wide values.
TEST(Panel, RenewClearsTheWholeFieldOfEachCounter) {
    auto g = started_game(test::MODE_480, 2);
    g->w.ENEMIES_REST = 10;
    g->w.SCORE = 1234567;
    RENEW(*g);
    g->w.ENEMIES_REST = 9;
    g->w.SCORE = 64;
    RENEW(*g);
    auto fresh = started_game(test::MODE_480, 2);
    fresh->w.ENEMIES_REST = 9;
    fresh->w.SCORE = 64;
    RENEW(*fresh);
    // These columns start right of the field's border at 502, so the comparison covers the panel
    // alone. ASSERT stops at the first differing pixel instead of reporting thousands.
    for (int y = 60; y < 200; ++y)
        for (int x = 505; x < 639; ++x)
            ASSERT_EQ(pixel_at(g->dev, x, y), pixel_at(fresh->dev, x, y)) << x << "," << y;
}

TEST(Panel, RenewDrawsInScreenCoordinatesAndLeavesThePlayFieldClipped) {
    auto g = started_game(test::MODE_200, 2);
    // The lives digit at column 556 lies beyond MAX_X, 501, so RENEW cannot draw it through this
    // viewport; it has to switch to the full screen and then put these bounds back.
    SETVIEWPORT(g->dev, g->w.MIN_X, g->w.MIN_Y, g->w.MAX_X, g->w.MAX_Y, CLIPON);
    g->w.LIVES_REST = 5;
    RENEW(*g);
    int red = 0;
    for (int y = 147; y <= 155; ++y)
        for (int x = 556; x <= 564; ++x)
            red += pixel_at(g->dev, x, y) == 4;
    EXPECT_GT(red, 5);
    EXPECT_TRUE(g->dev.clip);
    EXPECT_EQ(g->dev.vp_x1, g->w.MIN_X);
    EXPECT_EQ(g->dev.vp_y1, g->w.MIN_Y);
    EXPECT_EQ(g->dev.vp_x2, g->w.MAX_X);
    EXPECT_EQ(g->dev.vp_y2, g->w.MAX_Y);
    // RENEW leaves its last colour set, so drawing that follows must choose its own.
    EXPECT_EQ(g->dev.color, g->w.LEVEL_STRING_COLOR);
}

// Each byte is one 8-pixel cell, so the byte counts must agree with the widths scanned on the
// start-up screen: the level label's nine bytes give 9 * 8 columns. Saving the labels in a
// multi-byte encoding would break both. A hex escape also swallows any hex digits that follow it,
// so take care when adding plain letters after one.
TEST(Panel, LabelsAreTheStoredCodePageBytes) {
    const std::string score = SCORE_LABEL, lives = LIVES_LABEL, enemies = ENEMIES_LABEL;
    EXPECT_EQ(score, "\x83\x85\x97\x89\x90");
    EXPECT_EQ(std::string(LEVEL_LABEL), "  \x84 \x8E \x98  ");
    EXPECT_EQ(lives, " \x9A\x85\x8E\x8B");
    EXPECT_EQ(enemies, "\x8D\x89\x81\x89\x85\x80 ");
    EXPECT_EQ(std::string(TURN_HELP_LABEL).size(), 13u);
    EXPECT_EQ(std::string(FIRE_HELP_LABEL), "SPACE -   \x89\x98\x89");
}

} // namespace
} // namespace qv
