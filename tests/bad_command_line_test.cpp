// Bad command lines, run through the real binary: every option given a
// missing, empty, huge, negative, non-numeric or out-of-range value says what
// is wrong on one line and exits with status 2. Never a crash.
//
// Each command line starts with "--headless --frames 0", so a value wrongly
// accepted ends the run at once with status 0 and the case fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"
#include "test_support.h"

namespace qv {
namespace {

// Builds a table of bad arguments, each with the exact text the binary must print, then runs every
// row through the shell and compares exit status and output. Small helpers write the expected
// messages, so a wording change in the program is matched in one place here. A second test calls
// the parser directly, where control characters can be checked without a shell in between.
std::string sh_quote(const std::string& s) {
    std::string r = "'";
    // Inside single quotes the shell takes everything literally except the quote itself, so that
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Each entry of args reaches the binary as one argument, blanks and line breaks included, because
// the test quotes them one by one.
struct BadLine {
    std::vector<std::string> args; // after the --headless --frames 0 prefix
    std::string message;           // the one line the binary must print
};

// A refusal by the command-line parser.
std::string refused(const std::string& why) {
    // The newline belongs to what the binary prints, not to the parser's own error text, which the
    // last test requires to be free of control characters.
    return "quilvarendos: " + why + " (try --help)\n";
}
// A refusal when the run opens its files.
std::string cannot(const std::string& why) {
    return "quilvarendos: " + why + "\n";
}

// Ten thousand digits overflow every built-in integer type. The number also comes back inside the
// expected message, so a message cut short fails too.
const std::string HUGE_NUMBER(10000, '9');
const std::string MODES = test::mode_list();

// For text that does not read as two numbers around an x. Sizes that do read but are not offered,
// such as -640x480 or 65536x480, get unsupported_mode instead.
std::string bad_mode(const std::string& v) {
    return refused("bad mode '" + v + "': expected WIDTHxHEIGHT, one of " + MODES);
}
std::string unsupported_mode(const std::string& v) {
    return refused("unsupported mode " + v + ": the game's 16-bit arithmetic holds for " + MODES +
                   " only");
}
// The limit is the largest 32-bit unsigned value, so the table tries 4294967296, one above it.
std::string bad_seed(const std::string& v) {
    return refused("bad seed '" + v + "': expected a whole number from 0 to 4294967295");
}
// No upper limit is named, but the count must still fit: 18446744073709551616 is 2 to the 64th,
// one more than 64 bits hold.
std::string bad_frames(const std::string& v) {
    return refused("bad frame count '" + v + "': expected a whole number from 0 up");
}
std::string bad_scale(const std::string& v) {
    return refused("bad scale '" + v + "': expected a whole number from 1 to 16");
}
// The table's 4294967356 is 2 to the 32nd plus 60. Cut to 32 bits before the range check it would
// pass as 60, so this row catches a narrowing done too early.
std::string bad_fps(const std::string& v) {
    return refused("bad frame rate '" + v +
                   "': expected a whole number from 0 (no pacing) to 1000");
}
std::string needs_value(const std::string& opt) {
    return refused("option " + opt + " needs a value");
}
// An empty value is told apart from a missing one: the argument is there, or the equals sign is,
// with nothing in it.
std::string empty_value(const std::string& opt) {
    return refused("option " + opt + " needs a value, got an empty one");
}
std::string takes_no_value(const std::string& opt) {
    return refused("option " + opt + " takes no value");
}

std::vector<BadLine> bad_lines() {
    std::vector<BadLine> lines;
    // Missing and empty values, for every option that takes one.
    for (const std::string opt : {"--mode", "--seed", "--frames", "--keys", "--trace",
                                  "--screenshot", "--scale", "--fps", "--record", "--replay"}) {
        // The option must stay last on the line, since anything after it would be taken as its
        // value. The redirection the test appends is consumed by the shell and is no argument.
        lines.push_back({{opt}, needs_value(opt)});
        // Quoting turns the empty string into a pair of quotes, without which the shell would drop
        // the argument and this would become the missing-value case.
        lines.push_back({{opt, ""}, empty_value(opt)});
        lines.push_back({{opt + "="}, empty_value(opt)});
    }
    // Values for the options that take none.
    for (const std::string opt :
         {"--headless", "--autopilot", "--fullscreen", "--no-pause", "--help", "-h", "--version"}) {
        lines.push_back({{opt + "=1"}, takes_no_value(opt)});
        // Even an empty value after the equals sign is refused, so the check is for the sign and
        // not for text behind it.
        lines.push_back({{opt + "="}, takes_no_value(opt)});
    }
    // Rows for --frames repeat an option already in the prefix, so the later value has to be
    // checked as well. The clip size 800x601 fails on its shape, as 800 * 3 is 2400 but 601 * 4 is
    // 2404. In the last two rows the line break comes back as a question mark.
    const std::vector<BadLine> values = {
        // A missing value takes the next option as its value.
        {{"--seed", "--autopilot"}, bad_seed("--autopilot")},
        {{"--fps", "--headless"}, bad_fps("--headless")},
        // --mode
        {{"--mode", "big"}, bad_mode("big")},
        {{"--mode", "640x"}, bad_mode("640x")},
        {{"--mode", "x480"}, bad_mode("x480")},
        {{"--mode", "640x480x"}, bad_mode("640x480x")},
        {{"--mode", "640 x 480"}, bad_mode("640 x 480")},
        {{"--mode", HUGE_NUMBER + "x480"}, bad_mode(HUGE_NUMBER + "x480")},
        {{"--mode", "-640x480"}, unsupported_mode("-640x480")},
        {{"--mode", "640x-480"}, unsupported_mode("640x-480")},
        {{"--mode", "0x0"}, unsupported_mode("0x0")},
        {{"--mode", "320x200"}, unsupported_mode("320x200")},
        {{"--mode", "65536x480"}, unsupported_mode("65536x480")},
        // --seed
        {{"--seed", "-1"}, bad_seed("-1")},
        {{"--seed", "+5"}, bad_seed("+5")},
        {{"--seed", "abc"}, bad_seed("abc")},
        {{"--seed", "0x10"}, bad_seed("0x10")},
        {{"--seed", "1e3"}, bad_seed("1e3")},
        {{"--seed", " 7"}, bad_seed(" 7")},
        {{"--seed", "4294967296"}, bad_seed("4294967296")},
        {{"--seed", HUGE_NUMBER}, bad_seed(HUGE_NUMBER)},
        // --frames
        {{"--frames", "-3"}, bad_frames("-3")},
        {{"--frames", "ten"}, bad_frames("ten")},
        {{"--frames", "1.5"}, bad_frames("1.5")},
        {{"--frames", "18446744073709551616"}, bad_frames("18446744073709551616")},
        {{"--frames", HUGE_NUMBER}, bad_frames(HUGE_NUMBER)},
        // --scale
        {{"--scale", "0"}, bad_scale("0")},
        {{"--scale", "17"}, bad_scale("17")},
        {{"--scale", "-2"}, bad_scale("-2")},
        {{"--scale", "two"}, bad_scale("two")},
        {{"--scale", "2147483648"}, bad_scale("2147483648")},
        {{"--scale", HUGE_NUMBER}, bad_scale(HUGE_NUMBER)},
        // --fps
        {{"--fps", "-1"}, bad_fps("-1")},
        {{"--fps", "1001"}, bad_fps("1001")},
        {{"--fps", "fast"}, bad_fps("fast")},
        {{"--fps", "4294967356"}, bad_fps("4294967356")},
        {{"--fps", HUGE_NUMBER}, bad_fps(HUGE_NUMBER)},
        // --keys: the script is checked before anything runs.
        {{"--keys", "@"}, refused("option --keys @FILE needs a file name")},
        {{"--keys", "left"}, cannot("bad key script token 'left': expected FRAME:KEY")},
        {{"--keys", "-1:left"}, cannot("bad key script token '-1:left': expected FRAME:KEY")},
        {{"--keys", "0:left"},
         cannot("bad key script token '0:left': the frame must be from 1 to 1000000000000")},
        {{"--keys", "1000000000001:left"},
         cannot("bad key script token '1000000000001:left': the frame must be from 1 to "
                "1000000000000")},
        {{"--keys", HUGE_NUMBER + ":left"},
         cannot("bad key script token '" + HUGE_NUMBER + ":left': expected FRAME:KEY")},
        {{"--keys", "3:jump"},
         cannot("bad key 'jump': expected left, right, up, down, space, esc, enter or #N")},
        {{"--keys", "3:#256"}, cannot("bad key '#256': #N needs N from 0 to 255")},
        {{"--keys", "3:#-1"}, cannot("bad key '#-1': #N needs N from 0 to 255")},
        {{"--keys", "@/nonexistent/keys.txt"},
         cannot("cannot read key file /nonexistent/keys.txt: No such file or directory")},
        // Files that cannot be written.
        {{"--trace", "/nonexistent/trace.jsonl"},
         cannot("cannot write trace file /nonexistent/trace.jsonl: No such file or directory")},
        {{"--screenshot", "/nonexistent/shot.png"},
         cannot("cannot write screenshot /nonexistent/shot.png: No such file or directory")},
        {{"--clip", "/nonexistent/clip.gif"},
         cannot("cannot write clip /nonexistent/clip.gif: No such file or directory")},
        // A picture under another format's name; a clip's size without a clip.
        {{"--screenshot", "x.jpg"},
         cannot("--screenshot writes a PNG file: name it x.png, not x.jpg")},
        {{"--clip", "dir/c.PNG"}, cannot("--clip writes a GIF file: name it c.gif, not c.PNG")},
        {{"--clip-size", "800x600"}, cannot("--clip-size needs --clip: it sets the clip's size")},
        {{"--clip", "c.gif", "--clip-size", "800x601"},
         cannot("clip size 800x601 is not 4:3 (640x480, 800x600, ...)")},
        // A value with a line break in it still gives a one-line message.
        {{"--seed", "1\n2"}, bad_seed("1?2")},
        {{"--mode", "640x\r480"}, bad_mode("640x?480")},
    };
    lines.insert(lines.end(), values.begin(), values.end());
    return lines;
}

TEST(BadCommandLine, EveryBadValueGivesItsMessageAndStatus2) {
    for (const BadLine& line : bad_lines()) {
        std::string cmd = "--headless --frames 0";
        for (const std::string& a : line.args)
            cmd += " " + sh_quote(a);
        // Shortened for failure messages only; the full command is what runs.
        const std::string shown = cmd.size() > 200 ? cmd.substr(0, 200) + "..." : cmd;
        int status = 0;
        // Standard error is joined to standard output, so the text compared below holds whatever
        // the binary wrote to either.
        const std::string out = test::run_binary(cmd + " 2>&1", status);
        EXPECT_EQ(status, 2) << shown << (status == -1 ? " (killed by a signal)" : "");
        // The whole output is compared, so a second line, a missing newline or any stray print
        // fails the case.
        EXPECT_EQ(out, line.message) << shown;
    }
}

TEST(BadCommandLine, ParserMessagesNeverSpanLines) {
    // Each value is wrong for all five options. The last would be a valid mode without its
    // newline, so it must be refused and not trimmed.
    for (const std::string value : {"1\n2", "\r", "a\nb\nc", "\x1b[2J", "640x480\n"})
        for (const std::string opt : {"--mode", "--seed", "--frames", "--scale", "--fps"}) {
            const ParseResult r = parse_command_line({opt, value});
            // Stops the test here, because an accepted value leaves no error text worth checking.
            ASSERT_FALSE(r.ok) << opt;
            // The cast matters where char is signed: bytes from 0x80 up would be negative and
            // count as control characters.
            for (const char c : r.error)
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    << opt << ": " << ::testing::PrintToString(r.error);
        }
}

} // namespace
} // namespace qv
