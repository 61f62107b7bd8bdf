// One end vocabulary: the run's, the game's and a replay's ends map onto one
// another, each with a word of its own, and a recorded end reads back as
// itself. (The words themselves are pinned by the replay fixtures and the
// traces the tests compare.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/replay.h"
#include "driver/run_end.h"
#include "game/game.h"

namespace qv {
namespace {

constexpr RunEnd RUN_ENDS[] = {
    RunEnd::none,      RunEnd::escape,    RunEnd::game_over,       RunEnd::frame_limit,
    RunEnd::stopped,   RunEnd::restarted, RunEnd::replay_finished, RunEnd::replay_out_of_sync,
    RunEnd::no_display};
constexpr ReplayEnd REPLAY_ENDS[] = {ReplayEnd::escape, ReplayEnd::game_over,
                                     ReplayEnd::frame_limit, ReplayEnd::stopped};

TEST(EndWords, EachEndHasItsOwnWordAndTheMapsAgree) {
    // One word each; only a replay that ran out of lines says frame_limit,
    // as --frames does.
    std::map<std::string, RunEnd> by_word;
    for (const RunEnd e : RUN_ENDS) {
        const std::string word = run_end_word(e);
        EXPECT_FALSE(word.empty());
        const auto [at, fresh] = by_word.emplace(word, e);
        EXPECT_TRUE(fresh || (e == RunEnd::replay_finished && at->second == RunEnd::frame_limit))
            << word << " names two ends";
    }
    // The player's stop and restart are neither each other nor a game's end.
    EXPECT_EQ(recorded_end(RunEnd::stopped), ReplayEnd::stopped);
    EXPECT_EQ(recorded_end(RunEnd::restarted), ReplayEnd::stopped);
    for (const GameEnd g : {GameEnd::none, GameEnd::escape, GameEnd::game_over})
        EXPECT_EQ(run_end_word(run_end_of(g)), std::string(g == GameEnd::none     ? "none"
                                                           : g == GameEnd::escape ? "escape"
                                                                                  : "game_over"));
    // A replay's end words are the run's, and each reads back as itself.
    ReplayHeader header;
    header.game_version = "1.0.0";
    for (const ReplayEnd e : REPLAY_ENDS) {
        EXPECT_EQ(recorded_end(run_end_of(e)), e);
        EXPECT_STREQ(replay_end_word(e), run_end_word(run_end_of(e)));
        const std::string text = replay_header_text(header) + replay_end_line({}, e);
        Replay r;
        std::string error;
        ASSERT_TRUE(parse_replay(text, r, error)) << error;
        EXPECT_EQ(r.end_reason, e) << replay_end_word(e);
    }
}

} // namespace
} // namespace qv
