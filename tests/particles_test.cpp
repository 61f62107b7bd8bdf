// An explosion step without branches on the draws gives what the plain step
// gives: the same particles, pixels, counts and draws, over random states.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "engine_fixture.h"
#include "objects/explosions.h"
#include "objects/particles.h"

namespace qv {
namespace {

// A game in a random state an explosion step may meet: particles near the
// centre, far off and near the 16-bit ends, any growth, box and barrel, a
// clip rectangle anywhere, the generator anywhere in its refills (and, now
// and then, words a draw rejects).
void randomize(Game& g, std::mt19937& rng) {
    World& w = g.w;
    const auto pick = [&rng](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
    };
    const double alfas[] = {2.0, 1.3, 1.0, 3.0, 0.5, -2.0, 2.7, 0.0};
    w.ALFA = alfas[rng() % std::size(alfas)];
    w.EXPLOSION_CENTER_X = wrap16(pick(-50, 550));
    w.EXPLOSION_CENTER_Y = wrap16(pick(-50, 250));
    // The barrel and the box each change now and then, alone or together.
    const auto sometimes = [&rng](int16_t& field, int value) {
        if (rng() % 3 == 0) field = wrap16(value);
    };
    sometimes(w.MID_X, pick(100, 400));
    sometimes(w.MAX_Y, pick(100, 400));
    sometimes(w.CANNON_A, pick(-25, 25));
    sometimes(w.CANNON_B, pick(0, 25));
    const int boxes[] = {48, 20, 1, 2, 50, 7, 30000, -3};
    sometimes(w.MOVE_STEP_X, boxes[rng() % std::size(boxes)]);
    sometimes(w.MOVE_STEP_Y, boxes[rng() % std::size(boxes)]);
    for (int i = 1; i <= MAX_FIRE_POINTS; ++i) {
        FIRE_POINT& p = w.FIRE_POINTS[static_cast<size_t>(i)];
        const int spread = rng() % 4 == 0 ? 32767 : 300;
        p.X = wrap16(w.EXPLOSION_CENTER_X + pick(-spread, spread));
        p.Y = wrap16(w.EXPLOSION_CENTER_Y + pick(-spread, spread));
    }
    const int x1 = pick(0, 400), y1 = pick(0, 150);
    SETVIEWPORT(g.dev, x1, y1, x1 + pick(0, 300), y1 + pick(0, 200), rng() % 5 ? CLIPON : CLIPOFF);
    for (int n = pick(0, 700); n > 0; --n)
        mt_next(g.rng.engine);
    if (rng() % 8 == 0) {
        const uint32_t* ahead = mt_peek(g.rng.engine, Mt19937::AHEAD);
        const size_t at = static_cast<size_t>(ahead - g.rng.engine.ready.data()) + rng() % 120;
        g.rng.engine.ready[at] = 0xFFFF0000u + rng() % 0x10000u;
    }
}

::testing::AssertionResult same_state(const Game& got, const Game& want) {
    for (int i = 1; i <= MAX_FIRE_POINTS; ++i) {
        const FIRE_POINT a = got.w.FIRE_POINTS[static_cast<size_t>(i)];
        const FIRE_POINT b = want.w.FIRE_POINTS[static_cast<size_t>(i)];
        if (a.X != b.X || a.Y != b.Y)
            return ::testing::AssertionFailure() << "particle " << i << " at " << a.X << "," << a.Y
                                                 << ", want " << b.X << "," << b.Y;
    }
    if (got.dev.pixels != want.dev.pixels) return ::testing::AssertionFailure() << "pixels differ";
    if (got.dev.pixels_written != want.dev.pixels_written)
        return ::testing::AssertionFailure()
               << got.dev.pixels_written << " pixels written, want " << want.dev.pixels_written;
    if (got.rng.total_draws != want.rng.total_draws)
        return ::testing::AssertionFailure()
               << got.rng.total_draws << " draws, want " << want.rng.total_draws;
    Mt19937 a = got.rng.engine, b = want.rng.engine;
    if (mt_next(a) != mt_next(b)) return ::testing::AssertionFailure() << "next words differ";
    return ::testing::AssertionSuccess();
}

TEST(ParticleStep, UnbranchedEqualsPlainOverRandomStates) {
    std::mt19937 rng(2024);
    auto plain = std::make_unique<Game>();
    auto fast = std::make_unique<Game>();
    int unbranched = 0;
    for (const Mode m : {field_test::CGA, field_test::VGA, Mode{720, 348}}) {
        field_test::open_field(*plain, m, 5);
        for (int trial = 0; trial < 1500; ++trial) {
            SCOPED_TRACE("mode " + mode_text(m) + " trial " + std::to_string(trial));
            randomize(*plain, rng);
            plain->rng.logging = false;
            // The fast game keeps what it worked out in earlier trials.
            const BarrelCorners kept = fast->barrel_corners;
            *fast = *plain;
            fast->barrel_corners = kept;
            const ParticleStep s{growth_of(plain->w.ALFA), rng() % 2 == 0,
                                 static_cast<uint8_t>(rng() % 32), rng() % 2 == 0,
                                 static_cast<uint8_t>(rng() % 32)};
            // Several steps in a row, as an explosion takes them.
            for (int step = 0; step < 3; ++step) {
                step_particles_plain(*plain, s);
                // Refused, it must have done nothing, for the plain step to run.
                if (step_particles_unbranched(*fast, s))
                    ++unbranched;
                else
                    step_particles_plain(*fast, s);
                ASSERT_TRUE(same_state(*fast, *plain))
                    << "step " << step << ", ALFA " << s.growth.alfa << ", box "
                    << plain->w.MOVE_STEP_X << " by " << plain->w.MOVE_STEP_Y;
            }
        }
    }
    // Most steps took the unbranched way (the others, with a box side of 0
    // or a word a draw may reject, the plain one).
    EXPECT_GT(unbranched, 3 * 3 * 1500 * 3 / 4);
}

// A sink that reads the draws or the writes sees them made one by one.
TEST(ParticleStep, LoggedDrawsOrWritesTakeThePlainWay) {
    Game g;
    field_test::open_field(g, field_test::CGA);
    set_target_explosion(g.w, 100, 50);
    const ParticleStep s{growth_of(g.w.ALFA), true, 8, false, 4};
    g.rng.logging = true;
    EXPECT_FALSE(step_particles_unbranched(g, s));
    g.rng.logging = false;
    std::vector<uint32_t> writes;
    g.dev.write_log = &writes;
    EXPECT_FALSE(step_particles_unbranched(g, s));
    g.dev.write_log = nullptr;
    EXPECT_EQ(g.rng.total_draws, 0u);
    EXPECT_TRUE(step_particles_unbranched(g, s));
    EXPECT_GE(g.rng.total_draws, 40u);
}

} // namespace
} // namespace qv
