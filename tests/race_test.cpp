/*
 * Runs the game binary headless with --race, where a recorded replay plays as a rival beside the
 * player's own game, and checks what the process prints, writes and returns. The player's game
 * must come out the same as without the race, down to its trace and recording, and the rival must
 * give the summary that a plain --replay of its file gives. Options that clash with the race are
 * refused, and a rival that drifts out of sync changes the exit code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/replay.h"
#include "test_support.h"

namespace qv {
namespace {

using test::lines_of;
using test::read_file;
using test::replays_dir;
using test::run_binary;
using test::temp_path;

struct RaceCase {
    const char* fixture;
    const char* keys; // the player's
};

// The player's game with the race beside it writes the same trace and the
// same recording as the same keys without it; the rival's summary is the
// fixture's own, checked to its end line.
TEST(Race, ThePlayersGameIsTheSameWithAndWithoutTheRace) {
    // In the first case the player is done by frame 300 while the rival's recording runs for 3913
    // frames, so the rival has to be played on alone for its summary to match.
    const RaceCase cases[] = {
        {"won_640x480.qvr", "5:space 30:left 40:space 300:esc"},
        {"lost_1024x768.qvr", "1:right 2:right 9:space"},
        {"human_720x348.qvr", "10:left 20:space 2000:esc"},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = replays_dir() + c.fixture;
        int status = 0;
        const std::vector<std::string> straight =
            lines_of(run_binary("--headless --replay " + fixture, status));
        ASSERT_EQ(status, 0);
        ASSERT_EQ(straight.size(), 1u);
        // The same game without the race: the options the fixture's header fixes.
        Replay r;
        std::string error;
        ASSERT_TRUE(parse_replay(read_file(fixture), r, error)) << error;
        // The autopilot flag is left out on purpose of the comparison: won_640x480.qvr was
        // recorded with it on, but the player's side of a race is driven by its keys alone.
        const std::string same_game = "--mode " + std::to_string(r.header.mode.width) + "x" +
                                      std::to_string(r.header.mode.height) + " --seed " +
                                      std::to_string(r.header.seed) + " --fps " +
                                      std::to_string(r.header.fps);
        const std::string trace_a = temp_path("race_a.jsonl"), trace_b = temp_path("race_b.jsonl");
        const std::string rec_a = temp_path("race_a.qvr"), rec_b = temp_path("race_b.qvr");
        const std::string keys = std::string(" --keys '") + c.keys + "'";
        const std::vector<std::string> raced = lines_of(run_binary(
            "--headless --race " + fixture + keys + " --trace " + trace_a + " --record " + rec_a,
            status));
        ASSERT_EQ(status, 0);
        const std::vector<std::string> alone = lines_of(run_binary(
            "--headless " + same_game + keys + " --trace " + trace_b + " --record " + rec_b,
            status));
        ASSERT_EQ(status, 0);
        ASSERT_EQ(raced.size(), 2u);
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_EQ(raced[0], alone[0]);
        EXPECT_EQ(raced[1], "rival: " + straight[0]);
        const std::string trace = read_file(trace_a);
        // Two empty traces would compare equal below, so this shows that something was written.
        EXPECT_GT(trace.size(), 1000u);
        EXPECT_EQ(trace, read_file(trace_b));
        EXPECT_EQ(read_file(rec_a), read_file(rec_b));
        for (const std::string& f : {trace_a, trace_b, rec_a, rec_b})
            std::remove(f.c_str());
    }
}

TEST(Race, WhatTheRacesFileFixesIsRefusedBesideIt) {
    // The mode and seed given below match the file's own and are refused all the same: the option
    // is the clash, not its value.
    const std::string file = replays_dir() + "won_640x480.qvr";
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"--race " + file + " --mode 640x480", "--mode cannot be given with --race"},
        {"--race " + file + " --seed 1", "--seed cannot be given with --race"},
        {"--autopilot --race " + file, "S or --autopilot cannot be given with --race"},
        {"--race " + file + " --fps 30", "--fps cannot be given with --race"},
        {"--race " + file + " --replay " + file, "--replay cannot be given with --race"},
        {"--race " + file + " --trace " + file, "--trace and --race name the same file"},
        {"--race " + temp_path("no_such.qvr"), "cannot read race file "},
        {"--race " + replays_dir() + "human_640x480.keys", "bad race file "},
    };
    for (const auto& c : cases) {
        const std::string out = test::refused_output("--headless " + c.args);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    }
}

// A rival's file that no longer plays in sync says so and exits with 3; the
// player's summary is still printed.
TEST(Race, ARivalOutOfSyncIsReported) {
    std::string text = read_file(replays_dir() + "won_640x480.qvr");
    // The text searched for is ten characters long, so at + 10 is the first of the CRC's eight hex
    // digits. Zeros keep the line well formed: the file still parses, and only playing it shows
    // the drift.
    const size_t at = text.find("check 120 ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 10, 8, "00000000");
    const std::string path = test::write_temp("race_drift.qvr", text);
    int status = 0;
    const std::vector<std::string> out =
        lines_of(run_binary("--headless --race " + path + " --keys 200:esc 2>&1", status));
    EXPECT_EQ(status, 3);
    ASSERT_EQ(out.size(), 2u);
    // 2>&1 joins two streams whose order is not fixed, so the error may come before or after the
    // summary. rfind with position 0 matches only at the start of the line.
    const bool error_first = out[0].rfind("quilvarendos: ", 0) == 0;
    EXPECT_EQ(out[error_first ? 0 : 1].rfind(
                  "quilvarendos: the race's replay out of sync at frame 120: screen CRC", 0),
              0u);
    EXPECT_EQ(out[error_first ? 1 : 0].rfind("end=escape ", 0), 0u);
    std::remove(path.c_str());
}

} // namespace
} // namespace qv
