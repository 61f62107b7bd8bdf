/*
 * Checks replays from three sides: the parser and line writers called directly, the game binary
 * run with --replay and --record, and the driver stepped in process as a window would. A replay is
 * a six-line header, key lines, a check line for each 60 frames with screen CRC, score, level and
 * lives, and an end line. Playing one feeds its keys to a new game and compares the state at the
 * checks. Exit codes tell the outcomes apart: 0 in sync, 2 for an unusable file, 3 for out of
 * sync, EXIT_REPLAY_PARTIAL for a recording without its end line.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/replay.h"
#include "platform/native/run.h"
#include "test_support.h"

namespace qv {
namespace {

using test::lines_of;
using test::read_file;
using test::replays_dir;
using test::run_binary;
using test::temp_path;
using test::write_temp;

const std::string HEADER = "quilvarendos-replay 1\n"
                           "game 1.0.0\n"
                           "mode 640x200\n"
                           "seed 42\n"
                           "autopilot 1\n"
                           "fps 30\n";

// ---- The parser and the writer ----

TEST(ReplayFormat, WrittenLinesReadBackAsTheSameGame) {
    ReplayHeader h;
    h.game_version = "2.3.4";
    h.mode = {720, 348};
    h.seed = 4294967295u;
    h.autopilot = true;
    h.fps = 0;
    // The fields are frame, CRC, score, level and lives. This CRC has leading zeros and the score
    // is negative, so the text has to keep both.
    ReplayCheck c60{60, 0x0000abcd, -5, 2, 0};
    ReplayCheck end{75, 0xffffffff, 2147483647, 255, 255};
    // The order matters: a key for frame 60 has to stand before the check of frame 60, and the key
    // after that check is for 61. The bool marks an extended key, which is written with a 0 before
    // its code.
    const std::string text = replay_header_text(h) + replay_key_line(1, false, 255) +
                             replay_key_line(1, true, 0) + replay_key_line(60, true, 75) +
                             replay_check_line(c60) + replay_key_line(61, false, 27) +
                             replay_end_line(end, ReplayEnd::frame_limit);
    Replay r;
    std::string error;
    ASSERT_TRUE(parse_replay(text, r, error)) << error << "\n" << text;
    EXPECT_EQ(r.header.game_version, "2.3.4");
    EXPECT_EQ(r.header.mode.width, 720);
    EXPECT_EQ(r.header.mode.height, 348);
    EXPECT_EQ(r.header.seed, 4294967295u);
    EXPECT_TRUE(r.header.autopilot);
    EXPECT_EQ(r.header.fps, 0);
    ASSERT_EQ(r.keys.size(), 4u);
    EXPECT_EQ(r.keys[0].frame, 1u);
    EXPECT_FALSE(r.keys[0].key.extended);
    EXPECT_EQ(r.keys[0].key.code, 255);
    EXPECT_TRUE(r.keys[1].key.extended);
    EXPECT_EQ(r.keys[1].key.code, 0);
    EXPECT_EQ(r.keys[2].frame, 60u);
    EXPECT_TRUE(r.keys[2].key.extended);
    EXPECT_EQ(r.keys[2].key.code, 75);
    EXPECT_EQ(r.keys[3].frame, 61u);
    ASSERT_EQ(r.checks.size(), 1u);
    EXPECT_EQ(r.checks[0].crc, 0x0000abcdu);
    EXPECT_EQ(r.checks[0].score, -5);
    ASSERT_TRUE(r.has_end);
    EXPECT_EQ(r.end.frame, 75u);
    EXPECT_EQ(r.end.crc, 0xffffffffu);
    EXPECT_EQ(r.end.score, 2147483647);
    EXPECT_EQ(r.end.level, 255);
    EXPECT_EQ(r.end_reason, ReplayEnd::frame_limit);
    // With an end line, last_frame is the frame of that line, not of the last key, 61.
    EXPECT_EQ(r.last_frame, 75u);
}

// Frame 0 is valid for an end line, though a key for frame 0 is refused.
TEST(ReplayFormat, AnEndRightAfterStartUpIsAWholeReplay) {
    Replay r;
    std::string error;
    ASSERT_TRUE(parse_replay(HEADER + "end 0 12345678 0 1 3 stopped\n", r, error)) << error;
    EXPECT_TRUE(r.has_end);
    EXPECT_EQ(r.last_frame, 0u);
    EXPECT_EQ(r.end_reason, ReplayEnd::stopped);
}

struct CutCase {
    const char* name;
    std::string body;
    uint64_t last_frame;
    size_t keys;
};

// A recording that was interrupted plays up to its last complete line; a
// half-written last line is dropped.
TEST(ReplayFormat, AFileWithoutItsEndLinePlaysUpToItsLastCompleteLine) {
    // The first three texts end in a newline and lose nothing. In the fourth, 'key 7' has no
    // newline and is dropped, since its number may be cut short, so the check at 60 is the last
    // line left. In the fifth the cut end line goes, which leaves has_end false and frame 3 from
    // the key.
    const CutCase cases[] = {
        {"header only", "", 0, 0},
        {"last line a key", "key 3 32\ncheck 60 00000000 0 1 3\nkey 70 32\n", 70, 2},
        {"last line a check", "key 3 32\ncheck 60 00000000 0 1 3\n", 60, 1},
        {"half a key line", "check 60 00000000 0 1 3\nkey 7", 60, 0},
        {"half an end line", "key 3 32\nend 3 0000", 3, 1},
    };
    for (const CutCase& c : cases) {
        Replay r;
        std::string error;
        ASSERT_TRUE(parse_replay(HEADER + c.body, r, error)) << c.name << ": " << error;
        EXPECT_FALSE(r.has_end) << c.name;
        EXPECT_EQ(r.last_frame, c.last_frame) << c.name;
        EXPECT_EQ(r.keys.size(), c.keys) << c.name;
    }
}

struct BadCase {
    const char* name;
    std::string text;
    const char* message; // part of the error
};

// The table shows how strict the parser is: single spaces, LF line ends, no leading zeros in frame
// numbers, CRCs of eight lower-case digits, keys in frame order. A header line counts only when
// complete, so a file cut at 'mode 64' has 2 of 6.
TEST(ReplayFormat, BadFilesAreRefusedWithAMessageNamingTheFault) {
    // Checks are due each 60 frames and may not be skipped. With the one for 60 in place, an end
    // at 121 still lacks the one for 120; without it, a key at 5000 is refused for want of 60.
    const std::string c60 = "check 60 00000000 0 1 3\n";
    // Texts holding NUL bytes are given a length, since a plain literal would stop at the first
    // one: 10 for the ELF bytes, 8 for 'key 5 ' with NUL and newline. The ELF literal is split
    // after \x7f because E is a hex digit and would be read as part of the escape.
    const BadCase cases[] = {
        {"empty", "", "the file is empty"},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "not a replay file"},
        {"no newline at all", "hello", "not a replay file"},
        {"other text", "mode 640x480\n", "not a replay file"},
        {"cut-off header", "quilvarendos-replay 1\ngame 1.0.0\nmode 64",
         "the header is cut off after 2 of 6 lines"},
        {"cut-off first line", "quilvarendos-replay 1", "the header is cut off after 0 of 6"},
        {"wrong version", "quilvarendos-replay 3\ngame 1.0.0\n", "format version '3'"},
        {"version not a number", "quilvarendos-replay one\n", "format version 'one'"},
        {"bad mode", "quilvarendos-replay 1\ngame 1\nmode 641x480\nseed 1\nautopilot 0\nfps 60\n",
         "line 3: "},
        {"header out of order",
         "quilvarendos-replay 1\ngame 1\nseed 1\nmode 640x480\nautopilot 0\nfps 60\n",
         "line 3: expected 'mode WxH'"},
        {"seed too big",
         "quilvarendos-replay 1\ngame 1\nmode 640x480\nseed 4294967296\nautopilot 0\nfps 60\n",
         "line 4: expected 'seed N'"},
        {"autopilot yes",
         "quilvarendos-replay 1\ngame 1\nmode 640x480\nseed 1\nautopilot yes\nfps 60\n",
         "line 5: expected 'autopilot 0'"},
        {"fps too high",
         "quilvarendos-replay 1\ngame 1\nmode 640x480\nseed 1\nautopilot 0\nfps 1001\n",
         "line 6: expected 'fps N'"},
        {"unknown line", HEADER + "hello world\n", "line 7: unknown line 'hello'"},
        {"doubled space", HEADER + "key  5 32\n", "line 7: malformed line"},
        {"trailing space", HEADER + "key 5 32 \n", "line 7: malformed line"},
        {"carriage return", HEADER + "key 5 32\r\n", "line 7: the lines end in CR LF"},
        {"carriage return everywhere", "quilvarendos-replay 2\r\ngame 1\r\n",
         "line 1: the lines end in CR LF"},
        {"carriage return alone", HEADER + "key 5\r32\n", "line 7: unexpected character"},
        {"binary in the body", HEADER + std::string("key 5 \0\n", 8), "unexpected character"},
        {"line too long", HEADER + "key " + std::string(100, '1') + "\n", "line 7: line too long"},
        {"frame overflows", HEADER + "key 99999999999999999999 32\n", "bad frame number"},
        {"absurd frame", HEADER + "key 100000001 32\n", "bad frame number '100000001'"},
        {"far-off key", HEADER + "key 5000 32\n", "the check line for frame 60 is missing"},
        {"far-off check", HEADER + "check 6000 00000000 0 1 3\n", "where frame 60 was due"},
        {"far-off end", HEADER + c60 + "end 121 00000000 0 1 3 stopped\n",
         "check line for frame 120 is missing"},
        {"leading zero", HEADER + "key 05 32\n", "bad frame number '05'"},
        {"key for frame 0", HEADER + "key 0 32\n", "a key for frame 0"},
        {"keys out of order", HEADER + "key 5 32\nkey 4 32\n", "line 8: keys out of order"},
        {"key after its frame's check", HEADER + c60 + "key 60 32\n", "keys out of order"},
        {"end before the keys", HEADER + "key 9 32\nend 8 00000000 0 1 3 escape\n",
         "before the lines above it"},
        {"lone zero", HEADER + "key 5 0\n", "bad key code '0'"},
        {"code too big", HEADER + "key 5 256\n", "bad key code '256'"},
        {"bad extended key", HEADER + "key 5 1 75\n", "bad extended key"},
        {"uppercase CRC", HEADER + "check 60 0000ABCD 0 1 3\n", "bad framebuffer CRC"},
        {"short CRC", HEADER + "check 60 abcd 0 1 3\n", "bad framebuffer CRC"},
        {"bad score", HEADER + "check 60 00000000 -0 1 3\n", "bad score '-0'"},
        {"bad level", HEADER + "check 60 00000000 0 256 3\n", "bad level"},
        {"bad lives", HEADER + "check 60 00000000 0 1 x\n", "bad lives"},
        {"missing field", HEADER + "check 60 00000000 0 1\n", "expected 'check FRAME"},
        {"bad end reason", HEADER + "end 5 00000000 0 1 3 bored\n", "bad end reason 'bored'"},
        {"text after the end", HEADER + "end 5 00000000 0 1 3 escape\nkey 6 32\n",
         "line 8: text after the end line"},
        {"half a line after the end", HEADER + "end 5 00000000 0 1 3 escape\nke",
         "text after the end line"},
    };
    for (const BadCase& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(parse_replay(c.text, r, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.name << ": got \"" << error << "\"";
        // The binary reports a bad file in one line, so a newline must not get into the error.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

TEST(ReplayFormat, KeysOfOneFrameAreBoundedByTheKeyboardQueue) {
    std::string body;
    // Fills frame 9 exactly to the queue's size of 16. The seventeenth key below is an extended
    // one, which counts the same as a plain key.
    for (int i = 0; i < KEY_QUEUE_KEYSTROKES; ++i)
        body += "key 9 65\n";
    Replay r;
    std::string error;
    EXPECT_TRUE(parse_replay(HEADER + body, r, error)) << error;
    EXPECT_FALSE(parse_replay(HEADER + body + "key 9 0 75\n", r, error));
    EXPECT_NE(error.find("more than 16 keys for frame 9"), std::string::npos) << error;
}

TEST(ReplayFormat, LimitsAreEnforcedLineByLine) {
    // Nine lines, six from the header and three here, with the check for frame 60 last. Each limit
    // below is one short of what that last line needs.
    const std::string text = HEADER + "key 3 32\nkey 4 32\ncheck 60 00000000 0 1 3\n";
    struct LimitCase {
        const char* name;
        ReplayLimits limits;
        const char* message;
    };
    ReplayLimits lines, frame, width;
    lines.max_lines = 8;
    frame.max_frame = 59;
    // The longest header line, 'quilvarendos-replay 1', has 21 characters and the check line has
    // 23.
    width.max_line_bytes = 22; // the header fits, the check line does not
    const LimitCase cases[] = {
        {"lines", lines, "line 9: too many lines (at most 8)"},
        {"frame", frame, "line 9: bad frame number '60' (expected 0 to 59)"},
        {"line width", width, "line 9: line too long (at most 22 characters)"},
    };
    for (const LimitCase& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(parse_replay(text, r, error, c.limits)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    Replay r;
    std::string error;
    // The limits are inclusive: nine lines and frame 60 pass with limits of 9 and 60.
    ReplayLimits exact;
    exact.max_lines = 9;
    exact.max_frame = 60;
    EXPECT_TRUE(parse_replay(text, r, error, exact)) << error;
}

TEST(ReplayFormat, DifferenceNamesEveryFieldThatDiffers) {
    // The recorded state is the first argument and the played one the second; the text gives the
    // played value first and the recorded one in brackets. Fields that agree are left out, here
    // level 2.
    const ReplayCheck recorded{60, 0x12345678, 50, 2, 3};
    ReplayCheck same = recorded;
    EXPECT_EQ(replay_difference(recorded, same), "");
    ReplayCheck other{60, 0x12345679, 40, 2, 1};
    EXPECT_EQ(replay_difference(recorded, other), "score 40 (recorded 50), lives 1 (recorded 3), "
                                                  "screen CRC 12345679 (recorded 12345678)");
    ReplayCheck level = recorded;
    level.level = 3;
    EXPECT_EQ(replay_difference(recorded, level), "level 3 (recorded 2)");
}

// ---- Playing back through the binary ----

struct Fixture {
    const char* file;
    const char* recorded_with; // the command line that made it (tests/replays/; made
                               // at 60 frames a second, the default then)
    const char* summary;       // the headless summary of that run
};

// The games end in three ways: game over, a frame limit and escape. With --frames the summary
// shows that exact count, as 900 and 1800 do here. Playing a file back adds ' replay=ok' to the
// summary, so that part is not in the table.
const Fixture FIXTURES[] = {
    {"won_640x480.qvr", "S --seed 1 --mode 640x480 --fps 60",
     "end=game_over frames=3913 score=3348 level=7 lives=6 enemies=5 seed=1"},
    {"lost_640x350.qvr", "--seed 3 --mode 640x350 --fps 60 --keys @lost_640x350.keys",
     "end=game_over frames=3707 score=118 level=2 lives=0 enemies=10 seed=3"},
    {"autopilot_640x200.qvr",
     "S --seed 11 --mode 640x200 --fps 60 --keys @autopilot_640x200.keys --frames 900",
     "end=frame_limit frames=900 score=981 level=3 lives=1 enemies=9 seed=11"},
    {"human_640x480.qvr", "--seed 5 --mode 640x480 --fps 60 --keys @human_640x480.keys",
     "end=escape frames=400 score=0 level=1 lives=1 enemies=1 seed=5"},
    {"human_720x348.qvr", "--seed 5 --mode 720x348 --keys @human_720x348.keys --fps 60",
     "end=escape frames=1600 score=814 level=2 lives=1 enemies=1 seed=5"},
    {"autopilot_800x600.qvr",
     "S --seed 2 --mode 800x600 --keys @autopilot_800x600.keys --frames 1800 --fps 60",
     "end=frame_limit frames=1800 score=1560 level=3 lives=2 enemies=2 seed=2"},
    {"lost_1024x768.qvr", "--seed 2 --mode 1024x768 --keys @lost_1024x768.keys --fps 60",
     "end=game_over frames=1387 score=520 level=2 lives=0 enemies=4 seed=2"},
};

TEST(Replay, EveryFixtureStaysInSyncToItsEnd) {
    for (const Fixture& f : FIXTURES) {
        int status = 0;
        const std::string out =
            run_binary("--headless --replay " + replays_dir() + f.file + " 2>&1", status);
        EXPECT_EQ(status, 0) << f.file << ": " << out;
        EXPECT_EQ(out, std::string(f.summary) + " replay=ok\n") << f.file;
    }
}

// Recording the same game again gives the same file: the writer puts down
// exactly what the game was handed, so a fixture re-recorded after a change
// in behaviour shows the change line by line.
TEST(Replay, RecordingAFixtureGameAgainGivesTheSameFile) {
    for (const Fixture& f : FIXTURES) {
        const std::string path = temp_path(std::string("again_") + f.file);
        // --keys @FILE names a script beside the fixtures.
        const std::string cmd = "cd " + replays_dir() + " && " + QV_BINARY + " " + f.recorded_with +
                                " --headless --record " + path + " >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> fresh = lines_of(read_file(path));
        std::vector<std::string> kept = lines_of(read_file(replays_dir() + f.file));
        // More than the header's six lines, so index 1 exists below and a recording without a body
        // does not pass.
        ASSERT_GT(fresh.size(), 6u) << f.file;
        ASSERT_EQ(fresh.size(), kept.size()) << f.file;
        // Blanked on both sides so that a new game version alone does not fail the comparison; the
        // other header lines must match.
        fresh[1] = kept[1] = ""; // the game's version
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(fresh[i], kept[i]) << f.file << " line " << i + 1;
        std::remove(path.c_str());
    }
}

struct AlteredKey {
    const char* file;
    const char* line;
    // Another valid key for the same frame, so the parser accepts the file and only playing it
    // shows the change.
    const char* replacement;
    const char* message; // the start of the one line printed
};

TEST(Replay, AlteringOneKeyIsCaughtAtTheFirstCheckThatSeesIt) {
    // A change shows at the first check after the altered key takes effect: one at 40 shows at 60,
    // one at 303 at 360, one at 700 at 720.
    const AlteredKey cases[] = {
        // Left for Right while turning: the next check sees the cannon.
        {"human_640x480.qvr", "key 40 0 75", "key 40 0 77",
         "quilvarendos: replay out of sync at frame 60: screen CRC "},
        // A shot queued during the explosion is read when it ends, at 116.
        {"human_640x480.qvr", "key 80 32", "key 80 33",
         "quilvarendos: replay out of sync at frame 120: screen CRC "},
        // A missed shot loses the hit that scored and moved to level 2.
        {"lost_640x350.qvr", "key 303 32", "key 303 65",
         "quilvarendos: replay out of sync at frame 360: score 0 (recorded 118), level 1 "
         "(recorded 2), "},
        {"lost_640x350.qvr", "key 700 32", "key 700 33",
         "quilvarendos: replay out of sync at frame 720: "},
    };
    for (const AlteredKey& c : cases) {
        std::string text = read_file(replays_dir() + c.file);
        // The newlines on both sides make the search match a complete line, not the start of a
        // longer one; the replacement puts both back.
        const std::string from = std::string("\n") + c.line + "\n";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << c.file << ": " << c.line;
        text.replace(at, from.size(), std::string("\n") + c.replacement + "\n");
        const std::string path = write_temp("altered.qvr", text);
        int status = 0;
        const std::string out = run_binary("--headless --replay " + path + " 2>&1", status);
        EXPECT_EQ(status, 3) << c.line;
        EXPECT_EQ(lines_of(out).size(), 1u) << out;
        EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.line << ": " << out;
        std::remove(path.c_str());
    }
}

TEST(Replay, ARecordingCutOffMidLinePlaysToItsLastCompleteLine) {
    const std::string text = read_file(replays_dir() + "won_640x480.qvr");
    const size_t check_300 = text.find("check 300 ");
    ASSERT_NE(check_300, std::string::npos);
    // 'check 300 ' is ten characters, so 14 keeps half of the CRC's eight digits. The parser drops
    // that unfinished line, which leaves frame 240 as the last one to play.
    const std::string path = write_temp("cut.qvr", text.substr(0, check_300 + 14));
    int status = 0;
    const std::string out = run_binary("--headless --replay " + path + " 2>&1", status);
    EXPECT_EQ(status, EXIT_REPLAY_PARTIAL) << out;
    // Without an end line the run stops at the last complete line and reports it as a frame limit,
    // and the summary says partial instead of ok.
    EXPECT_EQ(out.rfind("end=frame_limit frames=240 ", 0), 0u) << out;
    EXPECT_NE(out.find(" seed=1 replay=partial\n"), std::string::npos) << out;
    std::remove(path.c_str());
}

TEST(Replay, KeysTheQueueDroppedAreNotRecorded) {
    // Twenty keys in one frame: the queue holds sixteen.
    std::string script;
    // Each entry presses key code 65 at frame 5, so four of the twenty find the queue full. If
    // they were recorded, the parser would refuse the file for more than 16 keys in one frame.
    for (int i = 0; i < 20; ++i)
        script += "5:#65 ";
    // left is an extended key, recorded as 0 and 75. The escape at 260 comes late enough for the
    // check at 240 to be written.
    script += "200:left 260:esc";
    const std::string path = temp_path("dropped.qvr");
    int status = 0;
    const std::string live =
        run_binary("--headless --seed 8 --keys '" + script + "' --record " + path, status);
    ASSERT_EQ(status, 0);
    const std::string text = read_file(path);
    size_t keys = 0;
    for (const std::string& l : lines_of(text))
        keys += l.rfind("key 5 65", 0) == 0;
    EXPECT_EQ(keys, 16u);
    EXPECT_NE(text.find("\nkey 200 0 75\n"), std::string::npos);
    EXPECT_NE(text.find("\ncheck 240 "), std::string::npos);
    const std::string out = run_binary("--headless --replay " + path, status);
    EXPECT_EQ(status, 0);
    // live ends in a newline, which is taken off so that the suffix can follow on the same line.
    EXPECT_EQ(out, live.substr(0, live.size() - 1) + " replay=ok\n");
    std::remove(path.c_str());
}

TEST(Replay, AFrameLimitRecordingEndsOnItsLimit) {
    const std::string path = temp_path("limit.qvr");
    int status = 0;
    run_binary("--headless --seed 4 --frames 130 --record " + path, status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> lines = lines_of(read_file(path));
    // Six header lines, the checks at 60 and 120 and the end at 130; no keys were given, so there
    // are no key lines.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "quilvarendos-replay 2");
    EXPECT_EQ(lines[2], "mode 640x480");
    EXPECT_EQ(lines[3], "seed 4");
    EXPECT_EQ(lines[4], "autopilot 0");
    EXPECT_EQ(lines[6].rfind("check 60 ", 0), 0u);
    EXPECT_EQ(lines[7].rfind("check 120 ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("end 130 ", 0), 0u);
    EXPECT_EQ(lines[8].substr(lines[8].size() - 12), " frame_limit");
    const std::string out = run_binary("--headless --replay " + path, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("end=frame_limit frames=130 ", 0), 0u) << out;
    std::remove(path.c_str());
}

struct BadFileCase {
    const char* name;
    std::string text; // written to a file; none for the missing one
    const char* message;
};

TEST(Replay, BadFilesGiveOneMessageAndExitCodeTwo) {
    const BadFileCase cases[] = {
        {"missing", "", "cannot read replay file "},
        {"cut-off header", "quilvarendos-replay 1\ngame 1.0.0\nmode 640", "header is cut off"},
        {"wrong version", "quilvarendos-replay 9\n", "format version '9' is not supported"},
        {"garbage", std::string(3000, '\xff'), "not a replay file"},
        {"absurd frame", HEADER + "check 99999999999999 00000000 0 1 3\n", "bad frame number"},
        {"keys out of order", HEADER + "key 9 32\nkey 8 32\n", "keys out of order"},
        {"huge line", "", "line 7: line too long"},
    };
    for (const BadFileCase& c : cases) {
        // c is a reference into cases, so the pointer difference is its index. The case names hold
        // spaces and the path goes unquoted into the command, so the index names the file instead.
        const std::string name = std::string("bad_") + std::to_string(&c - cases) + ".qvr";
        std::string path = temp_path(name);
        if (std::string(c.name) == "huge line") {
            path = write_temp(name, HEADER);
            std::filesystem::resize_file(path, 17u * 1024u * 1024u);
        } else if (std::string(c.name) != "missing") {
            path = write_temp(name, c.text);
        }
        int status = 0;
        const std::string out = run_binary("--headless --replay " + path + " 2>&1", status);
        EXPECT_EQ(status, 2) << c.name;
        EXPECT_EQ(lines_of(out).size(), 1u) << c.name << ": " << out;
        EXPECT_EQ(out.rfind("quilvarendos: ", 0), 0u) << c.name << ": " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        std::remove(path.c_str());
    }
}

TEST(Replay, OptionsTheFileFixesAreRefusedBesideIt) {
    // Recorded with seed 5 at 640x480, so the first two cases repeat the file's own values and are
    // refused all the same. The --keys @ case names a file that is no key script, yet the message
    // has to be about the clash of options.
    const std::string file = replays_dir() + "human_640x480.qvr";
    const struct {
        std::string args;
        const char* option;
    } cases[] = {
        {"--headless --replay " + file + " --mode 640x480", "--mode"},
        {"--headless --replay " + file + " --seed 5", "--seed"},
        {"S --headless --replay " + file, "S or --autopilot"},
        {"--headless --autopilot --replay " + file, "S or --autopilot"},
        {"--headless --replay " + file + " --keys 3:left", "--keys"},
        {"--headless --replay " + file + " --keys @" + file, "--keys"},
        {"--headless --replay " + file + " --record " + temp_path("never.qvr"), "--record"},
    };
    for (const auto& c : cases) {
        const std::string out = test::refused_output(c.args);
        EXPECT_EQ(out.rfind(std::string("quilvarendos: ") + c.option +
                                " cannot be given with "
                                "--replay",
                            0),
                  0u)
            << out;
    }
    // A refused run must not have created its recording.
    EXPECT_FALSE(std::filesystem::exists(temp_path("never.qvr")));
}

// ---- Watching a replay, as the window drives it ----

struct WatchingReplay : ::testing::Test {
    NativeRun r;
    // Bound to r.driver, so r has to be declared first: members are initialised in that order.
    Driver& d = r.driver;
    // Runs before each test on a new fixture object; prepare_run has to come before start_run. If
    // either fails, the ASSERT ends SetUp and the test body is not run.
    void SetUp() override {
        Options o;
        o.replay_path = replays_dir() + "human_640x480.qvr";
        Outcome out;
        ASSERT_TRUE(prepare_run(r, o, out));
        ASSERT_TRUE(start_run(r, DisplayFacts{}, out));
    }
};

TEST_F(WatchingReplay, TheFileSetsModeSeedAutopilotAndPace) {
    EXPECT_EQ(r.setup.mode.width, 640);
    EXPECT_EQ(r.setup.mode.height, 480);
    EXPECT_EQ(r.setup.seed, 5u);
    EXPECT_FALSE(r.setup.autopilot);
    EXPECT_EQ(r.setup.fps, 60);
}

TEST_F(WatchingReplay, LiveKeysAreIgnoredAndEscapeEndsIt) {
    // The first recorded key is for frame 10; these would turn and fire.
    for (int i = 0; i < 9; ++i) {
        // A live key that got into the queue could change the game and put it out of sync at the
        // next check.
        EXPECT_FALSE(driver_key(d, plain_key(' ')));
        EXPECT_FALSE(driver_key(d, extended_key(77)));
        EXPECT_EQ(d.game->kb.count, 0);
        driver_step(d);
    }
    // Once the run is done a step no longer advances the frame, so without driver_done a loss of
    // sync here would loop for good.
    while (d.game->frame < 200 && !driver_done(d)) {
        EXPECT_FALSE(driver_key(d, plain_key('x')));
        driver_step(d);
    }
    EXPECT_EQ(d.game->frame, 200u);
    EXPECT_FALSE(driver_done(d)) << d.out_of_sync; // still in sync at 120 and 180
    // Live escape does have an effect, though driver_key still returns false. It ends the run
    // without reaching the game: d.end is escape while the game's own end stays none.
    EXPECT_FALSE(driver_key(d, plain_key(27)));
    EXPECT_EQ(d.end, RunEnd::escape);
    EXPECT_EQ(d.game->end, GameEnd::none);
    driver_step(d); // nothing more runs
    EXPECT_EQ(d.game->frame, 200u);
    // Stopping early counts as success, though the end line at frame 400 was not reached.
    EXPECT_EQ(run_exit_code(d), 0);
}

TEST_F(WatchingReplay, PlaysToItsEndLineInSync) {
    while (!driver_done(d))
        driver_step(d);
    EXPECT_EQ(d.end, RunEnd::escape) << d.out_of_sync;
    // This escape comes from the file, so it reaches the game and both ends are set, unlike a live
    // one.
    EXPECT_EQ(d.game->end, GameEnd::escape);
    EXPECT_EQ(d.game->frame, 400u);
    const std::string summary = run_summary(d);
    EXPECT_EQ(summary.substr(summary.size() - 10), " replay=ok");
}

} // namespace
} // namespace qv
