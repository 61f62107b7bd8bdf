// The simulated player that chooses the game's pace: it plays the real game,
// repeats itself for a seed, keeps to a human's limits, and at the default
// speed plays about as far as docs/PACE.md says.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "driver/speeds.h"
#include "game/game.h"
#include "sim_player.h"
#include "test_support.h"

namespace qv::sim {
namespace {

bool same_log(const std::vector<PressRecord>& a, const std::vector<PressRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].frame != b[i].frame || a[i].press != b[i].press) return false;
    return true;
}

TEST(SimPlayer, SameSeedSameGameOtherSeedOtherGame) {
    GameSetup setup;
    setup.fps = DEFAULT_FPS;
    setup.mode = {640, 200};
    setup.seed = 7;
    std::vector<PressRecord> first, again, other;
    const GameResult a = play_game(setup, &first);
    const GameResult b = play_game(setup, &again);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.level_reached, b.level_reached);
    EXPECT_GT(first.size(), 100u);
    EXPECT_TRUE(same_log(first, again));

    setup.seed = 8;
    play_game(setup, &other);
    EXPECT_FALSE(same_log(first, other));
}

// The player reacts to the screen only after its reaction delay: with the
// target far to the right of an upright barrel it looks, and the first press
// (a turn to the right) comes in the look one delay after the first.
TEST(SimPlayer, FirstPressComesOneReactionDelayLate) {
    for (const int fps : {12, 30, 60}) {
        SCOPED_TRACE(fps);
        auto g = test::started_game({640, 480});
        g->w.TARGET_X = g->w.MID_X + 200;
        g->w.TARGET_Y = g->w.MID_Y;
        Player p;
        start_player(p, PlayerTraits{}, fps, 1);
        p.keep_log = true;
        const int delay = (250 * fps + 500) / 1000;
        ASSERT_EQ(p.delay_frames, delay);
        for (int look = 0; look <= delay; ++look)
            look_and_act(p, *g);
        ASSERT_EQ(p.log.size(), 1u);
        EXPECT_EQ(p.log[0].frame, static_cast<uint64_t>(delay));
        EXPECT_EQ(p.log[0].press, Press::right);
        EXPECT_TRUE(KEYPRESSED(g->kb));
    }
}

// In no second of game time does it press an arrow more than 10 times per
// direction or the space bar more than 5 times, and it presses at most one
// key per frame, at paces that do and do not divide the rates evenly. It
// does reach the arrow limit, so the check is not idle.
TEST(SimPlayer, KeepsToItsPressRates) {
    const PlayerTraits traits;
    for (const int fps : {8, 12, 15, 24, 30, 60, 144}) {
        SCOPED_TRACE(fps);
        GameSetup setup;
        setup.fps = fps;
        setup.seed = 3;
        setup.cap_s = 120;
        std::vector<PressRecord> log;
        play_game(setup, &log);
        ASSERT_FALSE(log.empty());
        std::array<int, 3> most{};
        for (size_t i = 0; i < log.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(log[i - 1].frame, log[i].frame) << "two keys in one frame";
            }
            std::array<int, 3> in_window{};
            for (size_t j = i; j < log.size() && log[j].frame < log[i].frame + fps; ++j)
                ++in_window[static_cast<size_t>(log[j].press)];
            for (size_t k = 0; k < 3; ++k)
                most[k] = std::max(most[k], in_window[k]);
        }
        EXPECT_LE(most[0], traits.presses_per_s);
        EXPECT_LE(most[1], traits.presses_per_s);
        EXPECT_LE(most[2], traits.shots_per_s);
        if (fps >= 10) {
            EXPECT_EQ(std::max(most[0], most[1]), traits.presses_per_s);
        }
    }
}

// Whether level 1 is cleared, over these seeds in every mode.
constexpr uint32_t LEVEL_1_SEEDS = 10;
constexpr int LEVEL_1_GAMES = static_cast<int>(std::size(SUPPORTED_MODES) * LEVEL_1_SEEDS);

int level_1_clears(int fps) {
    int clears = 0;
    for (const Mode mode : SUPPORTED_MODES)
        for (uint32_t seed = 1; seed <= LEVEL_1_SEEDS; ++seed) {
            GameSetup setup;
            setup.fps = fps;
            setup.mode = mode;
            setup.seed = seed;
            setup.stop_after_level_1 = true;
            clears += play_game(setup).level_reached >= 2;
        }
    return clears;
}

// At an absurdly slow pace it clears level 1 in every game; at an absurdly
// fast one its hands are too slow and it mostly loses.
TEST(SimPlayer, ClearsLevel1WhenSlowMostlyLosesItWhenAbsurdlyFast) {
    EXPECT_EQ(level_1_clears(2), LEVEL_1_GAMES);
    EXPECT_LT(level_1_clears(600), LEVEL_1_GAMES / 2);
}

// Over 20 seeds in every mode: how many games per mode clear level 1 (the
// fewest), and how many games in all reach level 6.
struct Reach {
    int fewest_level_1_clears = 1000;
    int level_6 = 0;
    int games = 0;
};

Reach how_far(int fps) {
    Reach r;
    for (const Mode mode : SUPPORTED_MODES) {
        int clears = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            GameSetup setup;
            setup.fps = fps;
            setup.mode = mode;
            setup.seed = seed;
            const GameResult g = play_game(setup);
            clears += g.level_reached >= 2;
            r.level_6 += g.level_reached >= 6;
            ++r.games;
        }
        r.fewest_level_1_clears = std::min(r.fewest_level_1_clears, clears);
    }
    return r;
}

// The default speed keeps the promise it was chosen for: such a player
// usually clears level 1 in every mode and sometimes (in at least 1 game of
// 20) reaches level 6. At the old 60 frames a second it never gets there.
TEST(SimPlayer, DefaultSpeedUsuallyClearsLevel1AndSometimesReachesLevel6) {
    const Reach normal = how_far(DEFAULT_FPS);
    EXPECT_GT(normal.fewest_level_1_clears, 10);
    EXPECT_GE(normal.level_6 * 20, normal.games);
    EXPECT_EQ(how_far(60).level_6, 0);
}

TEST(NamedSpeeds, NamesAreKnownAndRunFromSlowToFast) {
    EXPECT_EQ(speed_fps(DEFAULT_SPEED), DEFAULT_FPS);
    EXPECT_EQ(speed_fps("no such speed"), 0);
    for (size_t i = 1; i < std::size(NAMED_SPEEDS); ++i)
        EXPECT_LT(NAMED_SPEEDS[i - 1].fps, NAMED_SPEEDS[i].fps) << NAMED_SPEEDS[i].name;
}

} // namespace
} // namespace qv::sim
