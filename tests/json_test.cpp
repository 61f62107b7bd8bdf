// The JSON writer against a real JSON reader: whatever the strings hold,
// the reader gets back what was meant.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "driver/json.h"
#include "driver/trace.h"
#include "test_support.h"

namespace qv {
namespace {

using nlohmann::json;

// Encodes by hand, independently of the writer under test. It has forms of one to three bytes, so
// c must be below 0x10000. For 0xE9 the lead byte is 0xC0 | 3 and the next 0x80 | 0x29, giving C3
// A9.
std::string utf8_of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// U+FFFD, the replacement character, in UTF-8. The cases below expect one for each byte that
// belongs to no valid sequence.
const std::string FFFD = "\xEF\xBF\xBD";

TEST(Json, HostileTextReadsBackAsWritten) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c)
        controls += static_cast<char>(c);
    controls += '\x7F';
    // `out` differs from `in` only where the input is not valid UTF-8. For E2 82 followed by a
    // quote, the two stray bytes become two replacements and the quote survives; it must not be
    // swallowed as the missing third byte.
    struct Case {
        const char* what;
        std::string in;
        std::string out; // what a reader gets
    } cases[] = {
        {"quotes and backslashes", R"(say "hi" \ \\ \" \u0041 /)", R"(say "hi" \ \\ \" \u0041 /)"},
        {"every control character and DEL", controls, controls},
        {"a NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Hebrew, an accent, an emoji", "שלום é 🎯", "שלום é 🎯"},
        {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA8\xE2\x80\xA9"},
        {"a lone continuation byte", "a\x80z", "a" + FFFD + "z"},
        {"a sequence cut short at the end", "a\xD7", "a" + FFFD},
        {"a sequence cut short before a quote", "\xE2\x82\"", FFFD + FFFD + "\""},
        {"an overlong slash", "\xC0\xAF", FFFD + FFFD},
        {"an overlong three-byte form", "\xE0\x80\xAF", FFFD + FFFD + FFFD},
        {"a surrogate", "\xED\xA0\x80", FFFD + FFFD + FFFD},
        {"past U+10FFFF", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
        {"bytes that never start one", "\xF5\xFE\xFF", FFFD + FFFD + FFFD},
        {"the last of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        const std::string written = json_text(c.in);
        json read;
        // The parser throws on malformed JSON, raw control characters and invalid UTF-8, so
        // getting through it is already half the test.
        ASSERT_NO_THROW(read = json::parse(written)) << c.what << ": " << written;
        EXPECT_EQ(read.get<std::string>(), c.out) << c.what << ": " << written;
        // Nothing but printable ASCII and whole UTF-8 sequences on the line.
        for (const char ch : written)
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != '\x7F') << c.what;
    }
}

// Unlike json_text, bytes() does not read its input as UTF-8: byte 0xE9 becomes code point U+00E9,
// which the reader returns as C3 A9.
TEST(Json, BytesAreOneCodePointEach) {
    std::string all;
    std::string expected;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
        expected += utf8_of(static_cast<char32_t>(c));
    }
    std::string out;
    JsonWriter(out).bytes(all);
    EXPECT_EQ(json::parse(out).get<std::string>(), expected);
    // ASCII only: the game's text is the same line whatever reads it.
    for (const char ch : out)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
}

TEST(Json, DocumentsAreCompactAndReadBack) {
    std::string out;
    JsonWriter j(out);
    // The integer is -(2^53 + 1), which a double cannot hold, so a writer that went through double
    // would change its last digit.
    j.object().int_field("n", -9007199254740993).real_field("r", 0.1);
    j.key("odd \"key\"\n").array().array().end_array().object().end_object().null().end_array();
    // 5e-324 is the smallest positive double; it and 1e300 test the exponent form at both ends.
    j.key("list").array().number(1).boolean(true).text("x").real(1e300).real(5e-324).end_array();
    j.end_object();
    EXPECT_EQ(out, "{\"n\": -9007199254740993, \"r\": 0.1, \"odd \\\"key\\\"\\u000a\": [[], {}, "
                   "null], \"list\": [1, true, \"x\", 1e+300, 5e-324]}");
    const json v = json::parse(out);
    EXPECT_EQ(v["n"].get<int64_t>(), -9007199254740993);
    EXPECT_EQ(v["r"].get<double>(), 0.1);
    EXPECT_EQ(v["odd \"key\"\n"].size(), 3u);
    EXPECT_EQ(v["list"][3].get<double>(), 1e300);
    EXPECT_EQ(v["list"][4].get<double>(), 5e-324);
}

// Every line a game's trace gets is one JSON value.
TEST(Json, TraceLinesOfAGameAreJson) {
    auto g = test::started_game(DEFAULT_MODE, 7, true);
    std::string line;
    // The same string serves the header and every frame. Each call has to replace its contents, as
    // the parser rejects a second value after the first.
    trace_header(line, *g, true);
    const json header = json::parse(line);
    EXPECT_EQ(header["width"], DEFAULT_MODE.width);
    EXPECT_EQ(header["geometry"]["MID_X"], g->w.MID_X);
    const uint8_t keys[] = {0, 75, 32};
    for (int i = 0; i < 300; ++i) {
        step_game(*g);
        // The three key bytes are passed on every fourth frame, otherwise a count of 0 with the
        // same pointer. The end stays null until the last step, i = 299.
        trace_frame(line, *g, keys, i % 4 == 0 ? 3 : 0, i == 299 ? "frame_limit" : nullptr);
        const json frame = json::parse(line);
        ASSERT_EQ(frame["state"]["SCORE"], g->w.SCORE) << line;
        // size() counts UTF-8 bytes, so it equals the game's own length as long as the characters
        // are below 0x80.
        ASSERT_EQ(frame["state"]["MARK_STRING"].get<std::string>().size(), g->w.MARK_STRING.length);
    }
    EXPECT_EQ(json::parse(line)["end"], "frame_limit");
}

} // namespace
} // namespace qv
