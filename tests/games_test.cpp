#include <gtest/gtest.h>

#include <random>

#include "checks/rules.h"
#include "gfx/crc.h"
#include "test_support.h"

namespace qv {
namespace {

struct GameRun {
    GameEnd end = GameEnd::none;
    uint64_t frames = 0;
    int32_t score = 0;
    std::vector<uint32_t> crcs; // every 97th frame
};

// Plays a game to its end (or `max_frames`), checking the world's rules after
// every frame. With `key_seed` non-zero a random player presses keys now and then.
GameRun play(Mode m, uint32_t seed, bool autopilot, uint32_t key_seed, uint64_t max_frames) {
    auto g = test::started_game(m, seed, autopilot);
    GameRun run;
    std::string broken = check_world_rules(*g, nullptr);
    EXPECT_EQ(broken, "");
    std::mt19937 keys(key_seed);
    World before = g->w;
    while (g->end == GameEnd::none && g->frame < max_frames) {
        if (key_seed && keys() % 7 == 0) {
            switch (keys() % 6) {
            case 0:
                push_extended(g->kb, LEFT);
                break;
            case 1:
                push_extended(g->kb, RIGHT);
                break;
            case 2:
            case 3:
                push_key(g->kb, SPACE);
                break;
            case 4:
                push_extended(g->kb, 72);
                break;
            default:
                push_key(g->kb, 'x');
            }
        }
        before = g->w;
        step_game(*g);
        broken = check_world_rules(*g, &before);
        if (!broken.empty()) {
            ADD_FAILURE() << "seed " << seed << ": " << broken;
            break;
        }
        if (g->frame % 97 == 0) run.crcs.push_back(framebuffer_crc(g->dev));
    }
    run.end = g->end;
    run.frames = g->frame;
    run.score = g->w.SCORE;
    return run;
}

class WholeGames : public ::testing::TestWithParam<Mode> {};

TEST_P(WholeGames, AutopilotGamesEndAndKeepEveryRuleEveryFrame) {
    int completed = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const GameRun run = play(GetParam(), seed, true, 0, 200000);
        EXPECT_GT(run.score, 0);
        completed += run.end == GameEnd::game_over;
    }
    // A target on a closed path that keeps out of both reach and aim can fly
    // for ever (M exactly twice N does it); nearly every game ends.
    EXPECT_GE(completed, 11);
}

TEST_P(WholeGames, RandomPlayersKeepEveryRuleEveryFrame) {
    for (uint32_t seed = 1; seed <= 6; ++seed)
        play(GetParam(), seed, seed % 2 == 0, seed * 31, 20000);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeGames, ::testing::ValuesIn(SUPPORTED_MODES), test::mode_name);

TEST(Determinism, SameSeedModeAndKeysGiveTheSameGame) {
    const GameRun a = play(test::MODE_200, 77, true, 5, 6000);
    const GameRun b = play(test::MODE_200, 77, true, 5, 6000);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.crcs, b.crcs);
    const GameRun c = play(test::MODE_200, 78, true, 5, 6000);
    EXPECT_NE(a.crcs, c.crcs);
}

TEST(Determinism, AutopilotGameIsPinned) {
    // A regression pin: any change to the game's arithmetic, drawing or the
    // order of random draws changes this game.
    auto g = test::started_game(test::MODE_480, 1, true);
    while (g->end == GameEnd::none)
        step_game(*g);
    EXPECT_EQ(g->frame, 3913u);
    EXPECT_EQ(g->w.SCORE, 3348);
    EXPECT_EQ(g->w.LEVEL, 7);
}

} // namespace
} // namespace qv
