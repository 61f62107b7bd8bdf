/*
 * Checks how the command line and the key script turn text into settings and timed keys. Each test
 * hands words or a script to the parser and compares the result, mostly through tables of cases,
 * so a new rule usually means a new row. A refused input must report failure together with a
 * message. The speed names and the help text are covered too, because the options and the window's
 * keys depend on them. Everything happens in memory: no game is started, and a key file is named
 * but not opened by the tests.
 */
#include <gtest/gtest.h>

#include "driver/help.h"
#include "driver/keyscript.h"
#include "driver/options.h"
#include "driver/speeds.h"

namespace qv {
namespace {

// Lets a test write its words as a braced list. The program's own name is not among them, so the
// first word is already the first argument.
ParseResult parse(std::vector<std::string> args) {
    return parse_command_line(args);
}

// The letter counts only as the whole first word, in upper case and without a space; --autopilot
// works in a later place as well. The other rows must still parse without an error, since a stray
// word is ignored and not refused.
TEST(CommandLine, OnlyAnExactFirstSStartsTheAutopilot) {
    struct Case {
        std::vector<std::string> args;
        bool autopilot;
    } cases[] = {{{}, false},
                 {{"S"}, true},
                 {{"S", "more", "args"}, true},
                 {{"s"}, false},
                 {{"Sx"}, false},
                 {{"SS"}, false},
                 {{" S"}, false},
                 {{"x", "S"}, false},
                 {{"--seed", "3", "S"}, false},
                 {{"--autopilot"}, true},
                 {{"--headless", "--autopilot"}, true}};
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.autopilot, c.autopilot) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, ReadsOurOptionsAnywhereAndIgnoresUnknownOnes) {
    const ParseResult r =
        parse({"S", "--bogus", "--mode", "640x200", "--seed=42", "--headless", "--frames", "0",
               "--keys", "@keys.txt", "--trace", "-", "--screenshot", "out.png", "whatever"});
    ASSERT_TRUE(r.ok) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.autopilot);
    EXPECT_EQ(o.mode.width, 640);
    EXPECT_EQ(o.mode.height, 200);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.headless);
    // A frame count of 0 that was given is a value of its own, so the option must hold 0 here and
    // not be empty.
    EXPECT_EQ(o.frames, 0u);
    // The @ marks a file name and is not part of it; keys_script stays empty because one --keys
    // fills one of the two.
    EXPECT_EQ(o.keys_file, "keys.txt");
    EXPECT_FALSE(o.keys_script);
    EXPECT_EQ(o.trace_path, "-");
    EXPECT_EQ(o.screenshot_path, "out.png");
    const ParseResult d = parse({});
    EXPECT_EQ(d.options.mode.height, 480);
    // No seed is reported as missing and not as 0, so a caller can tell it from --seed 0.
    EXPECT_FALSE(d.options.seed);
    EXPECT_EQ(d.options.fps, DEFAULT_FPS);
}

TEST(CommandLine, NamedSpeedsSetThePaceAndAnExactFpsWins) {
    struct Case {
        std::vector<std::string> args;
        int fps;
    } cases[] = {
        {{}, 12}, // normal
        {{"--speed", "slow"}, 8},
        {{"--speed=normal"}, 12},
        {{"--speed", "fast"}, 20},
        {{"--speed", "slow", "--speed", "fast"}, 20}, // the last one counts
        {{"--fps", "30", "--speed", "slow"}, 30},     // --fps wins, either side
        {{"--speed", "slow", "--fps", "30"}, 30},
        {{"--speed", "fast", "--fps", "0"}, 0},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.fps, c.fps) << ::testing::PrintToString(c.args);
    }
    // Names are matched exactly: another case, a leading space or the rate in figures is refused,
    // and the message repeats the word as it was given.
    for (const char* bad : {"Fast", "medium", "12", " slow"}) {
        const ParseResult r = parse({"--speed", bad});
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(r.error, "bad speed '" + std::string(bad) + "': expected slow, normal or fast");
    }
    EXPECT_FALSE(parse({"--speed"}).ok);
    EXPECT_FALSE(parse({"--speed="}).ok);
    // The window's speed key: slow, normal, fast, then slow again; from an
    // exact rate to the next named one above it.
    EXPECT_EQ(next_speed_fps(8), 12);
    EXPECT_EQ(next_speed_fps(12), 20);
    EXPECT_EQ(next_speed_fps(20), 8);
    // The rule is the lowest named rate above the present one, or the slowest when there is none:
    // 0 goes to 8, 15 to 20, and 60 back to 8.
    EXPECT_EQ(next_speed_fps(0), 8);
    EXPECT_EQ(next_speed_fps(15), 20);
    EXPECT_EQ(next_speed_fps(60), 8);
    EXPECT_EQ(speed_name(12), "normal");
    // Just an exact rate has a name; 13 is not rounded to normal.
    EXPECT_EQ(speed_name(13), "");
}

TEST(CommandLine, HelpListsEveryWindowKey) {
    const std::string help = usage_text();
    for (const char* key : {"Left, Right", "Space", "Escape", "P, Pause", "R", "Ctrl+S", "Enter",
                            "F11, Alt+Enter", "F12", "--speed", "gamepad"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
    // Walks the help line by line, from at up to the next newline, and allows 80 characters
    // without the newline. The text must therefore end in a newline.
    for (size_t at = 0, next; at < help.size(); at = next + 1) {
        next = help.find('\n', at);
        // Has to stop the test: with no newline found, next + 1 would wrap round to 0 and the loop
        // would start over without end.
        ASSERT_NE(next, std::string::npos);
        EXPECT_LE(next - at, 80u) << help.substr(at, next - at);
    }
}

TEST(CommandLine, BadValuesAreRefusedWithAMessage) {
    // Several rows lie one step outside a bound: 4294967296 is the first number that does not fit
    // 32 bits, and 0 and 17 for the scale and 1001 for the rate border on values that the next
    // test accepts. The rest are missing or empty values, words in place of numbers, wrong case,
    // and a value given to a switch that takes none.
    const std::vector<std::vector<std::string>> bad = {{"--mode", "320x200"},
                                                       {"--mode", "big"},
                                                       {"--mode"},
                                                       {"--mode="},
                                                       {"--seed", "-1"},
                                                       {"--seed", "abc"},
                                                       {"--seed", "4294967296"},
                                                       {"--seed", "1.5"},
                                                       {"--seed", ""},
                                                       {"--seed", " 7"},
                                                       {"--frames", "ten"},
                                                       {"--frames", "-3"},
                                                       {"--frames", "99999999999999999999999"},
                                                       {"--frames"},
                                                       {"--keys"},
                                                       {"--keys", "@"},
                                                       {"--trace"},
                                                       {"--screenshot"},
                                                       {"--scale", "0"},
                                                       {"--scale", "17"},
                                                       {"--fps", "-1"},
                                                       {"--fps", "1001"},
                                                       {"--palette", "sepia"},
                                                       {"--palette", "Protanopia"},
                                                       {"--headless=yes"}};
    for (const auto& args : bad) {
        const ParseResult r = parse(args);
        EXPECT_FALSE(r.ok) << ::testing::PrintToString(args);
        EXPECT_FALSE(r.error.empty());
        // The message has to fit on one line.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, AcceptsTheRangesUpToTheirBounds) {
    struct Case {
        std::vector<std::string> args;
        int scale; // 0: none given
        int fps;
    } cases[] = {{{"--scale", "1"}, 1, DEFAULT_FPS}, {{"--scale", "16"}, 16, DEFAULT_FPS},
                 {{"--scale=2"}, 2, DEFAULT_FPS},    {{"--fps", "0"}, 0, 0},
                 {{"--fps", "1000"}, 0, 1000},       {{"--fps=1", "--scale=15"}, 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParseResult r = parse(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        // 0 can mean "none given" here because --scale 0 is refused. For the rate 0 is a real
        // value, so the rows without --fps expect DEFAULT_FPS.
        EXPECT_EQ(r.options.scale.value_or(0), c.scale);
        EXPECT_EQ(r.options.fps, c.fps);
    }
}

// A script and a file exclude each other. A later --keys must also clear what an earlier one of
// the other kind left, or both would be set and the choice between them would be open.
TEST(CommandLine, TheLastKeysOptionWins) {
    struct Case {
        std::vector<std::string> args;
        const char* script; // nullptr: none kept
        const char* file;
    } cases[] = {
        {{"--keys", "3:left", "--keys", "@later.keys"}, nullptr, "later.keys"},
        {{"--keys", "@earlier.keys", "--keys", "5:space"}, "5:space", nullptr},
        {{"--keys=@a.keys", "--keys=@b.keys"}, nullptr, "b.keys"},
        {{"--keys=1:esc", "--keys", "2:esc"}, "2:esc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParseResult r = parse(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        // Whether a value is there is checked apart from its text, since value_or("") alone would
        // not tell a missing script from an empty one.
        EXPECT_EQ(r.options.keys_script.has_value(), c.script != nullptr);
        EXPECT_EQ(r.options.keys_file.has_value(), c.file != nullptr);
        EXPECT_EQ(r.options.keys_script.value_or(""), c.script ? c.script : "");
        EXPECT_EQ(r.options.keys_file.value_or(""), c.file ? c.file : "");
    }
}

// Keys are ordered by frame, and those of one frame keep the order of the script. Eight entries
// give seven keys, because #0 and the #72 after it join into one extended key with code 72, the
// same key that UP gives. Frame 3 thus holds left, 97 and 72 in that order, although an entry for
// frame 5 was written first. Spaces and commas both separate, and names may be in upper case.
TEST(KeyScript, QueuesKeysByFrameInScriptOrder) {
    std::vector<TimedKey> s;
    std::string error;
    ASSERT_TRUE(parse_key_script("5:space 3:left,3:#97\n5:esc  1:enter 3:#0 3:#72 2:UP", s, error))
        << error;
    struct Want {
        uint64_t frame;
        bool extended;
        uint8_t code;
    } want[] = {{1, false, 13}, {2, true, 72},  {3, true, 75}, {3, false, 97},
                {3, true, 72},  {5, false, 32}, {5, false, 27}};
    // An assert, because the loop indexes want by the size of s.
    ASSERT_EQ(s.size(), std::size(want));
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].frame, want[i].frame) << i;
        EXPECT_EQ(s[i].key.extended, want[i].extended) << i;
        EXPECT_EQ(s[i].key.code, want[i].code) << i;
    }
    // s still holds the seven keys from above: an empty script is valid and must clear them.
    EXPECT_TRUE(parse_key_script("", s, error));
    EXPECT_TRUE(s.empty());
}

// Frames count from 1, so 0 is refused, and a code must fit one byte, so 256 is too large. #0 is
// half a key: it is refused alone, with its second half in another frame, or followed by a named
// key. The frame of twenty nines is more than 64 bits can hold.
TEST(KeyScript, RefusesWhatItCannotRead) {
    const char* bad[] = {"space",       "0:space",
                         "x:space",     "3:",
                         "3:jump",      "3:#256",
                         "3:#-1",       "3:#",
                         "3:#0",        "3:#0 4:#72",
                         "3:#0 3:left", "-1:space",
                         "3::space",    "99999999999999999999:esc",
                         "3:#1x"};
    for (const char* text : bad) {
        std::vector<TimedKey> s;
        std::string error;
        EXPECT_FALSE(parse_key_script(text, s, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
} // namespace qv
