// One end vocabulary: the run's, the game's and a replay's ends map onto one
// another, each with one word, and a recorded end reads back as itself.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "driver/replay.h"
#include "driver/run_end.h"
#include "game/game.h"

namespace qv {
namespace {

TEST(EndWords, EveryEndHasOneWordAndTheMapsAgree) {
    struct Case {
        RunEnd run;
        const char* word;
        ReplayEnd recorded;
    } cases[] = {
        {RunEnd::none, "none", ReplayEnd::stopped},
        {RunEnd::escape, "escape", ReplayEnd::escape},
        {RunEnd::game_over, "game_over", ReplayEnd::game_over},
        {RunEnd::frame_limit, "frame_limit", ReplayEnd::frame_limit},
        {RunEnd::stopped, "stopped", ReplayEnd::stopped},
        {RunEnd::restarted, "restarted", ReplayEnd::stopped},
        // A replay without its end line stopped at a frame count, as --frames does.
        {RunEnd::replay_finished, "frame_limit", ReplayEnd::stopped},
        {RunEnd::replay_out_of_sync, "out_of_sync", ReplayEnd::stopped},
        {RunEnd::no_display, "no_display", ReplayEnd::stopped},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(run_end_word(c.run), c.word);
        EXPECT_EQ(recorded_end(c.run), c.recorded) << c.word;
    }
    for (const GameEnd g : {GameEnd::none, GameEnd::escape, GameEnd::game_over})
        EXPECT_EQ(recorded_end(run_end_of(g)) == ReplayEnd::stopped, g == GameEnd::none);
    // A replay's end words are the run's, and each reads back as itself.
    std::set<std::string> words;
    ReplayHeader header;
    header.game_version = "1.0.0";
    for (const ReplayEnd e :
         {ReplayEnd::escape, ReplayEnd::game_over, ReplayEnd::frame_limit, ReplayEnd::stopped}) {
        EXPECT_EQ(recorded_end(run_end_of(e)), e);
        words.insert(replay_end_word(e));
        const std::string text = replay_header_text(header) + replay_end_line({}, e);
        Replay r;
        std::string error;
        ASSERT_TRUE(parse_replay(text, r, error)) << error;
        EXPECT_EQ(r.end_reason, e) << replay_end_word(e);
    }
    EXPECT_EQ(words.size(), 4u);
}

} // namespace
} // namespace qv
