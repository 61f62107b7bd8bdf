// Explosions: placing the 40 particles, their outward drift, the end after
// EXPLOSION_BOUND steps, and the grey debris of a destroyed cannon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "objects/explosions.h"

namespace qv {
namespace {

using field_test::count_color;
using field_test::draws;

// Works on the blank 640 x 200 field that the base fixture opens. The two config helpers put the
// explosion settings in place without drawing or starting anything, so a test can still change
// single settings before it calls INIT_EXPLOSION or CONTINUE_EXPLOSION.
class ExplosionTest : public field_test::CgaField {
  protected:
    void target_config(int cx, int cy) {
        set_target_explosion(w, static_cast<int16_t>(cx), static_cast<int16_t>(cy));
    }
    // The barrel goes in first because set_cannon_explosion derives the centre from it: barrel
    // (35, 20) gives 248 + 35 / 2 = 265 across and 197 - 20 / 2 = 187 down.
    void cannon_config(int16_t a, int16_t b) {
        w.CANNON_A = a;
        w.CANNON_B = b;
        set_cannon_explosion(w);
    }
    // Every pixel of the screen that is not black has this colour.
    ::testing::AssertionResult only_color(uint8_t color) const {
        // A blank screen passes as well, so callers pair this with a count of pixels written or of
        // coloured pixels.
        for (uint8_t p : g.dev.pixels)
            if (p != 0 && p != color)
                return ::testing::AssertionFailure() << "found colour " << int{p};
        return ::testing::AssertionSuccess();
    }
};

// ---------------------------------------------------------------------------
// Placing the particles.

TEST_F(ExplosionTest, StartPlacesFortyRedParticlesInTheBoxAroundTheCentre) {
    // Each particle falls in a box of 48 x 20 points that starts 24 left of the centre and 10
    // above it. Around (100, 50) that is 76 to 123 across and 40 to 59 down.
    target_config(100, 50);
    w.EXPLOSION_COUNTER = 7; // left alone by a start
    clear_random_log(g.rng);
    const uint64_t written = g.dev.pixels_written;

    INIT_EXPLOSION(g);

    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 40);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 7);
    // Counts writes, not distinct pixels, so two particles on the same point still count twice.
    EXPECT_EQ(g.dev.pixels_written - written, 40u);
    EXPECT_TRUE(only_color(w.FIRE_POINT_COLOR));
    const std::vector<RandomDraw> d = draws(g.rng);
    // Two draws per particle. This must stop the test on failure, because the loop below indexes
    // the draws without checking.
    ASSERT_EQ(d.size(), 80u);
    // Particles are numbered from 1, draws from 0: particle 1 uses draws 0 and 1, particle 40 uses
    // draws 78 and 79.
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        const FIRE_POINT p = w.FIRE_POINTS[static_cast<size_t>(i)];
        EXPECT_GE(p.X, 76);
        EXPECT_LE(p.X, 123);
        EXPECT_GE(p.Y, 40);
        EXPECT_LE(p.Y, 59);
        // The draw for X comes before the one for Y.
        const RandomDraw dx = d[static_cast<size_t>(2 * i - 2)],
                         dy = d[static_cast<size_t>(2 * i - 1)];
        EXPECT_EQ(dx.n, 48);
        EXPECT_EQ(dy.n, 20);
        EXPECT_EQ(p.X, 76 + dx.result);
        EXPECT_EQ(p.Y, 40 + dy.result);
        // Holds even where particles overlap, since a start paints nothing but red.
        EXPECT_EQ(field_test::field_pixel(g.dev, p.X, p.Y), w.FIRE_POINT_COLOR);
    }

    // A second start while it runs places and draws all 40 anew.
    clear_random_log(g.rng);
    INIT_EXPLOSION(g);
    EXPECT_EQ(g.rng.log_count, 80);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 7);
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 40);
}

// The origin of particle i is (248 + i * a div 40, 197 - i * b div 40), with the division cutting
// towards zero. For a = -43 and i = 1, -43 div 40 is -1 and gives 247; rounding down would give
// 246. Particle 40 sits at the muzzle, while small i can share the pivot's row or column.
TEST_F(ExplosionTest, BarrelPlacementPutsParticleIAtIFortiethsOfTheBarrel) {
    struct Case {
        int16_t a, b;
        int i;
        int ox, oy; // the particle's origin
    };
    const Case cases[] = {
        {-43, 18, 1, 247, 197},  {-43, 18, 3, 245, 196}, // -129 div 40 = -3
        {-43, 18, 20, 227, 188}, {-43, 18, 40, 205, 179}, {35, 20, 3, 250, 196},
        {35, 20, 40, 283, 177},  {0, 25, 1, 248, 197},    {0, 25, 40, 248, 172},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("barrel (" + std::to_string(c.a) + ", " + std::to_string(c.b) +
                     "), particle " + std::to_string(c.i));
        // Has to come before the centre is overwritten below, because configuring the cannon sets
        // a centre of its own.
        cannon_config(c.a, c.b);
        w.EXPLOSION_CENTER_X = 400; // not where barrel particles start
        w.EXPLOSION_CENTER_Y = 30;
        clear_random_log(g.rng);

        INIT_EXPLOSION(g);

        ASSERT_EQ(g.rng.log_count, 80);
        const FIRE_POINT p = w.FIRE_POINTS[static_cast<size_t>(c.i)];
        const int k = 2 * (c.i - 1);
        // Taking the drawn offset away leaves the corner of the particle's box, which depends only
        // on its origin, so the expected values hold for any seed.
        EXPECT_EQ(p.X - g.rng.log[static_cast<size_t>(k)].result, c.ox - 24);
        EXPECT_EQ(p.Y - g.rng.log[static_cast<size_t>(k + 1)].result, c.oy - 10);
    }
}

// ---------------------------------------------------------------------------
// One step: each particle is placed anew (a draw below 30 of 100) or moves
// away from the centre, its distance multiplied by ALFA.

struct DriftCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores only.
    const char* what;
    double alfa;
    int cx, cy;
    int x, y;               // every particle's position before the step
    int nx, ny;             // a moving particle's position after it
    int other_nx, other_ny; // the other acceptable result on a rounding tie
};

// Takes the parameter through WithParamInterface because ExplosionTest is already a
// ::testing::Test; TestWithParam would bring in that base a second time.
class ExplosionDrift : public ExplosionTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(ExplosionDrift, MovingParticlesGoOutwardByAlfaTheOthersRestart) {
    const DriftCase& c = GetParam();
    target_config(c.cx, c.cy);
    // Set after target_config, since the target configuration carries its own ALFA of 2.
    w.ALFA = c.alfa;
    // The running state is built by hand instead of by INIT_EXPLOSION, so that all particles start
    // the step from the same known point.
    w.FIRE_POINTS_NUMBER = 40;
    for (int i = 1; i <= 40; ++i)
        w.FIRE_POINTS[static_cast<size_t>(i)] = {static_cast<int16_t>(c.x),
                                                 static_cast<int16_t>(c.y)};
    clear_random_log(g.rng);

    CONTINUE_EXPLOSION(g);

    const std::vector<RandomDraw> d = draws(g.rng);
    // Cursor into the draws. A moving particle uses one draw and a restarted one three (the
    // choice, then X and Y), so a particle's place in the log depends on the choices of those
    // before it.
    size_t k = 0;
    int moved = 0;
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        ASSERT_LT(k, d.size());
        ASSERT_EQ(d[k].n, 100);
        const FIRE_POINT p = w.FIRE_POINTS[static_cast<size_t>(i)];
        // The increment leaves k on the X draw of a restarted particle, with the Y draw right
        // after it.
        if (d[k++].result < 30) {
            ASSERT_LT(k + 1, d.size());
            EXPECT_EQ(p.X, c.cx - 24 + d[k].result);
            EXPECT_EQ(p.Y, c.cy - 10 + d[k + 1].result);
            k += 2;
        } else {
            ++moved;
            // Each axis may take either result on its own, as a tie in X says nothing about Y.
            EXPECT_TRUE(p.X == c.nx || p.X == c.other_nx) << "X " << p.X;
            EXPECT_TRUE(p.Y == c.ny || p.Y == c.other_ny) << "Y " << p.Y;
        }
    }
    // Every draw must be accounted for: 40 choices and two more for each restarted particle.
    EXPECT_EQ(k, d.size());
    // Without a moving particle the expected position would never have been compared.
    EXPECT_GT(moved, 0);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 1);
}

// The two results differ only in the row with a tie: from (205, 95) around (200, 100), 5 × 1.3 =
// 6.5 may give 206 or 207, and -6.5 may give 94 or 93. In a row without a tie both are the same,
// as with 4 × 1.3 = 5.2, which gives 205.
INSTANTIATE_TEST_SUITE_P(
    ExplosionCases, ExplosionDrift,
    ::testing::Values(
        DriftCase{"doubling_first_step", 2.0, 100, 50, 103, 48, 106, 46, 106, 46},
        DriftCase{"doubling_second_step", 2.0, 100, 50, 106, 46, 112, 42, 112, 42},
        DriftCase{"growth_1_3", 1.3, 200, 100, 204, 97, 205, 96, 205, 96},
        DriftCase{"growth_1_3_on_a_half", 1.3, 200, 100, 205, 95, 206, 94, 207, 93},
        // Across: 3 × 1.3 = 3.9 rounds up to 4, not down to 3;
        // -3.9 to -4, not -3; -5.2 to -5, not -6.
        DriftCase{"x_rounds_up_to_the_right", 1.3, 200, 100, 203, 100, 204, 100, 204, 100},
        DriftCase{"x_rounds_away_to_the_left", 1.3, 200, 100, 197, 100, 196, 100, 196, 100},
        DriftCase{"x_rounds_to_nearest_on_the_left", 1.3, 200, 100, 196, 100, 195, 100, 195, 100},
        DriftCase{"y_rounds_to_nearest_above", 1.3, 200, 100, 200, 96, 200, 95, 200, 95},
        DriftCase{"on_the_centre_stays", 2.0, 100, 50, 100, 50, 100, 50, 100, 50},
        // 100 + 2 × 20000 = 40100 keeps its low 16 bits: -25436.
        DriftCase{"far_out_wraps_in_16_bits", 2.0, 100, 50, 20100, 50, -25436, 50, -25436, 50}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ExplosionTest, WipingPaintsTheOldPixelsGreyOtherwiseTrailsStayRed) {
    for (bool wiping : {true, false}) {
        SCOPED_TRACE(wiping ? "target explosion" : "no wiping");
        // A new game with the same seed for each pass, so both start from the same particles and
        // no pixels are left over from the pass before.
        Game fresh;
        field_test::open_field(fresh, field_test::CGA, 5);
        World& fw = fresh.w;
        set_target_explosion(fw, 200, 100);
        fw.EXPLOSION_WIPING = wiping;
        INIT_EXPLOSION(fresh);
        // Kept because the step overwrites the positions, and the old pixels are looked up
        // afterwards.
        const auto old = fw.FIRE_POINTS;
        const uint64_t written = fresh.dev.pixels_written;

        CONTINUE_EXPLOSION(fresh);

        // Everything stays inside the field here, so every pixel shows.
        EXPECT_EQ(fresh.dev.pixels_written - written, wiping ? 80u : 40u);
        // A new red particle may land on an old place, where the colour then says nothing about
        // wiping; such places are skipped.
        auto is_new_place = [&](const FIRE_POINT& q) {
            for (int i = 1; i <= 40; ++i)
                if (fw.FIRE_POINTS[static_cast<size_t>(i)].X == q.X &&
                    fw.FIRE_POINTS[static_cast<size_t>(i)].Y == q.Y)
                    return true;
            return false;
        };
        for (int i = 1; i <= 40; ++i) {
            const FIRE_POINT q = old[static_cast<size_t>(i)];
            const uint8_t got = field_test::field_pixel(fresh.dev, q.X, q.Y);
            if (is_new_place(q)) continue;
            EXPECT_EQ(got, wiping ? fw.GARBAGGE_COLOR : fw.FIRE_POINT_COLOR)
                << "old pixel of particle " << i;
        }
        if (!wiping) {
            EXPECT_EQ(count_color(fresh.dev, fw.GARBAGGE_COLOR), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// The end after EXPLOSION_BOUND steps.

TEST_F(ExplosionTest, EndsInTheBoundthStepWhichStillMovesEveryParticle) {
    struct Case {
        const char* what;
        bool cannon;
    };
    for (const Case c :
         {Case{"target explosion, 20 steps", false}, Case{"cannon explosion, 40 steps", true}}) {
        SCOPED_TRACE(c.what);
        Game fresh;
        field_test::open_field(fresh, field_test::CGA, 3);
        World& fw = fresh.w;
        if (c.cannon) {
            fw.CANNON_A = 35;
            fw.CANNON_B = 20;
            set_cannon_explosion(fw); // centre (265, 187)
        } else {
            set_target_explosion(fw, 200, 100);
        }
        const int bound = fw.EXPLOSION_BOUND;
        INIT_EXPLOSION(fresh);
        for (int step = 1; step <= bound; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Cleared in each step so that the count below covers this step alone.
            clear_random_log(fresh.rng);
            CONTINUE_EXPLOSION(fresh);
            ASSERT_EQ(fw.EXPLOSION_COUNTER, step);
            // FIRE_POINTS_NUMBER falling to 0 marks the end, while the counter stays at the bound.
            ASSERT_EQ(fw.FIRE_POINTS_NUMBER, step < bound ? 40 : 0);
            int particles = 0;
            // Only the choice between moving and restarting draws from 100; placements draw from
            // 48 and 20. Forty such draws in the last step too show that it handles every particle
            // before ending.
            for (const RandomDraw& r : draws(fresh.rng))
                particles += r.n == 100;
            ASSERT_EQ(particles, 40);
        }
        // The settings still tell what kind of explosion has ended.
        EXPECT_EQ(fw.EXPLOSION_WIPING, !c.cannon);
        EXPECT_EQ(fw.EXPLOSION_BOUND, bound);
        if (c.cannon) {
            EXPECT_EQ(count_color(fresh.dev, fw.GARBAGGE_COLOR), 0);
        }
    }
}

// Goes through start_game and calls neither configuration function, so the values seen are those
// that start-up leaves.
TEST(ExplosionSettings, BeforeTheFirstExplosionTheyHoldTheTargetConfiguration) {
    Game g;
    g.dev.display = field_test::CGA;
    ASSERT_TRUE(start_game(g, {1, false}).ok);
    const World& w = g.w;
    EXPECT_TRUE(w.EXPLOSION_WIPING);
    EXPECT_TRUE(w.INIT_CENTER_FIRE);
    EXPECT_EQ(w.ALFA, 2.0);
    EXPECT_EQ(w.EXPLOSION_BOUND, 20);
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 0);
}

// ---------------------------------------------------------------------------
// The destroyed cannon's debris.

// Checks the draws of GRAYEXPLOSION: 40 barrel placements, then `passes`
// passes of one Random(100) per particle, with a placement after each draw
// below 30.
void check_gray_draws(const std::vector<RandomDraw>& d, int passes) {
    // As in the drift test, k moves by one or three draws per particle. The at() calls throw when
    // the log is too short, which fails the test instead of reading past the end.
    size_t k = 0;
    for (int i = 1; i <= 40; ++i, k += 2) {
        EXPECT_EQ(d.at(k).n, 48);
        EXPECT_EQ(d.at(k + 1).n, 20);
    }
    for (int pass = 1; pass <= passes; ++pass)
        for (int i = 1; i <= 40; ++i) {
            if (k >= d.size()) {
                ADD_FAILURE() << "draws end in pass " << pass << ", particle " << i;
                return;
            }
            EXPECT_EQ(d[k].n, 100);
            if (d[k++].result < 30) {
                EXPECT_EQ(d.at(k).n, 48);
                EXPECT_EQ(d.at(k + 1).n, 20);
                k += 2;
            }
        }
    EXPECT_EQ(k, d.size()) << "more draws than the passes need";
}

TEST_F(ExplosionTest, GreyDebrisIsBoundPlusOneRoundsOfFortyGreyPixels) {
    // With ALFA 1 a moving particle stands still, and with the pivot raised
    // into the field every one of the pixels shows and can be counted.
    for (uint16_t bound : {uint16_t{40}, uint16_t{20}}) {
        SCOPED_TRACE("EXPLOSION_BOUND " + std::to_string(bound));
        Game fresh;
        field_test::open_field(fresh, field_test::CGA, 11);
        World& fw = fresh.w;
        // Changed after open_field has set the clip rectangle from the old value. The barrel now
        // runs from (248, 120) to (283, 100), and the lowest possible pixel is at 129, well above
        // the field's edge at 197.
        fw.MAX_Y = 120;
        fw.CANNON_A = 35;
        fw.CANNON_B = 20;
        fw.ALFA = 1.0;
        fw.EXPLOSION_BOUND = bound;
        // Together with a particle count of 0, this is the state in which a finished explosion
        // leaves the world.
        fw.EXPLOSION_COUNTER = static_cast<uint8_t>(bound);
        fw.FIRE_POINTS_NUMBER = 0;
        fw.INIT_CENTER_FIRE = true; // ignored: debris always lies along the barrel
        // Far from the barrel: a particle placed around this centre would have X of 376 or more,
        // while the boxes along the barrel end at 283 + 23 = 306.
        fw.EXPLOSION_CENTER_X = 400;
        fw.EXPLOSION_CENTER_Y = 30;
        // A colour other than the debris grey, so that the check after the call can tell whether
        // the drawing colour was put back.
        SETCOLOR(fresh.dev, fw.CANNON_COLOR);
        clear_random_log(fresh.rng);
        const uint64_t written = fresh.dev.pixels_written;

        GRAYEXPLOSION(fresh);

        // One round for the first placement and one per pass: 41 * 40 = 1640 writes for a bound of
        // 40, and 21 * 40 = 840 for 20.
        EXPECT_EQ(fresh.dev.pixels_written - written, (bound + 1u) * 40u);
        EXPECT_TRUE(only_color(fw.GARBAGGE_COLOR));
        EXPECT_GT(count_color(fresh.dev, fw.GARBAGGE_COLOR), 0);
        EXPECT_EQ(fw.FIRE_POINTS_NUMBER, 0);
        EXPECT_EQ(fw.EXPLOSION_COUNTER, bound);
        EXPECT_EQ(fresh.dev.color, fw.CANNON_COLOR);
        check_gray_draws(draws(fresh.rng), bound);
        for (int i = 1; i <= 40; ++i) {
            SCOPED_TRACE("particle " + std::to_string(i));
            // Because moving particles stand still and restarts go back to the barrel, each
            // particle ends within the box around its own barrel point, whichever pass placed it
            // last.
            const int ox = 248 + (i * 35) / 40, oy = 120 - (i * 20) / 40;
            const FIRE_POINT p = fw.FIRE_POINTS[static_cast<size_t>(i)];
            EXPECT_GE(p.X, ox - 24);
            EXPECT_LE(p.X, ox + 23);
            EXPECT_GE(p.Y, oy - 10);
            EXPECT_LE(p.Y, oy + 9);
        }
    }
}

TEST_F(ExplosionTest, GreyDebrisOfARealCannonIsAllGreyAndDriftsFromTheMidpoint) {
    cannon_config(35, 20);
    w.EXPLOSION_COUNTER = 40;
    clear_random_log(g.rng);
    const uint64_t written = g.dev.pixels_written;

    GRAYEXPLOSION(g);

    EXPECT_TRUE(only_color(w.GARBAGGE_COLOR));
    EXPECT_GT(g.dev.pixels_written - written, 0u);
    // Only an upper limit here: the pivot lies on the field's bottom edge, so particles below it
    // are clipped and not counted. The draws do not depend on clipping and are still checked in
    // full.
    EXPECT_LE(g.dev.pixels_written - written, 41u * 40u);
    EXPECT_EQ(w.EXPLOSION_COUNTER, 40);
    EXPECT_EQ(w.FIRE_POINTS_NUMBER, 0);
    check_gray_draws(draws(g.rng), 40);
}

} // namespace
} // namespace qv
