// The board's pure pieces: names as ICU sees them, the daily challenge's
// derivation. The server itself is tested through HTTP (board_test.py).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/daily.h"
#include "board/names.h"
#include "gfx/modes.h"

namespace {

using qv::board::checked_name;

// checked_name returns the name in its normal form, or an empty string with the reason in error.
// The limit lies between the two English rows: 16 characters pass and 17 do not. It counts
// characters and not bytes, so the Hebrew name is 4 long although it takes 8 bytes.
TEST(BoardNames, KeptInNormalFormCAndCountedInCharacters) {
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // unsplit, the a, b and c after \xae would become part of the escape.
    struct Case {
        const char* given;
        const char* kept; // "" refused
    } cases[] = {
        {"Ann", "Ann"},
        {"e\xcc\x81", "\xc3\xa9"}, // e + combining acute: one character
        {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"}, // Hebrew
        {"sixteen chars ok", "sixteen chars ok"},
        {"seventeen chars!!", ""},
        {"", ""},
        {" ", ""},
        {"a\tb", ""},
        {"\xe2\x80\xae"
         "abc",
         ""},                   // right-to-left override
        {"ab\xe2\x81\xa6", ""}, // left-to-right isolate
        {"a\xe2\x80\x8b"
         "b",
         ""},                 // zero-width space
        {"\xef\xbf\xbe", ""}, // a noncharacter
        {"\xee\x80\x80", ""}, // private use
        {"a\xe2\x80\xa8"
         "b",
         ""},             // line separator
        {"\xff\xfe", ""}, // not UTF-8
        {"\xc0\xaf", ""}, // an overlong '/'
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string kept = checked_name(c.given, error);
        EXPECT_EQ(kept, c.kept) << c.given;
        // Exactly one of the two is filled: a name without an error, or an error without a name.
        EXPECT_EQ(kept.empty(), !error.empty()) << c.given;
    }
}

TEST(BoardDaily, OneGameADayFromTheDateAndTheSecret) {
    const auto a = qv::board::daily_challenge("secret one, long enough", "2027-01-02");
    const auto again = qv::board::daily_challenge("secret one, long enough", "2027-01-02");
    EXPECT_EQ(a.seed, again.seed);
    EXPECT_EQ(a.mode, again.mode);
    EXPECT_EQ(a.speed, "normal");
    std::set<uint32_t> seeds;
    std::set<std::string> modes;
    for (int d = 1; d <= 28; ++d) {
        // Pads the day to two digits, so 3 gives 2027-02-03, the date form used above.
        const std::string day = "2027-02-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        const auto c = qv::board::daily_challenge("secret one, long enough", day);
        qv::Mode m;
        std::string error;
        // The mode comes as text, so it has to be one that the game's own parser accepts.
        EXPECT_TRUE(qv::parse_mode(c.mode, m, error)) << c.mode;
        seeds.insert(c.seed);
        modes.insert(c.mode);
    }
    EXPECT_EQ(seeds.size(), 28u); // a new game every day
    EXPECT_GT(modes.size(), 2u);  // in more than one mode
    EXPECT_NE(qv::board::daily_challenge("another secret", "2027-01-02").seed, a.seed);
}

TEST(BoardDaily, TheHashesAreSha256AndHmacSha256) {
    EXPECT_EQ(qv::board::sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, test case 2.
    EXPECT_EQ(qv::board::hmac_sha256_hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // 24 random bytes make 48 hex digits, and a second call must give others.
    const std::string a = qv::board::random_hex(24);
    EXPECT_EQ(a.size(), 48u);
    EXPECT_NE(a, qv::board::random_hex(24));
}

TEST(BoardDaily, AddressesKeptOnlyAsADaysSaltedHash) {
    const std::string h = qv::board::address_hash("s3cret-s3cret-s3cret", "2027-01-02", "10.0.0.1");
    EXPECT_EQ(h.size(), 64u);
    EXPECT_EQ(h.find("10.0.0.1"), std::string::npos);
    // The date goes into the hash, so one address gives unrelated values on two days.
    EXPECT_NE(h, qv::board::address_hash("s3cret-s3cret-s3cret", "2027-01-03", "10.0.0.1"));
    EXPECT_EQ(qv::board::day_text(0), "1970-01-01");
    // The time is in milliseconds: 365 days less one is the last millisecond of 1970. The LL
    // matters, as 86400000 * 365 is 31536000000, too large for a 32-bit int.
    EXPECT_EQ(qv::board::day_text(86400000LL * 365 - 1), "1970-12-31");
}

} // namespace
