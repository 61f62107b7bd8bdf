/*
 * Pins down the 16-bit arithmetic helpers and the number formatter that come from game/world.h.
 * Rounding and truncation are checked twice: against small hand-written tables, then against a
 * slow model built on the standard library over edge cases and seeded random values. The remaining
 * tests cover division, wrapping to narrow fields and padded text. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "game/world.h"

namespace qv {
namespace {

// 6.5 and 4.5 rule out half-to-even rounding, which would give 6 and 4; 65539 wraps to 3.
TEST(Arithmetic, RoundHalvesAwayFromZero) {
    struct Case {
        double x;
        int16_t r;
    } cases[] = {{6.5, 7},         {-6.5, -7},        {4.8166, 5},      {2.7464, 3},
                 {2.4999, 2},      {-0.5, -1},        {0.49, 0},        {4.5, 5},
                 {65536.0 + 3, 3}, {32768.0, -32768}, {-32769.0, 32767}};
    for (const Case& c : cases)
        EXPECT_EQ(round16(c.x), c.r) << c.x;
}

// The quick forms agree with the library's round and trunc, kept in 16 bits,
// on halves, their neighbours, the edges of the quick range and beyond.
TEST(Arithmetic, RoundAndTruncAgreeWithTheLibraryEverywhere) {
    // The range must be reduced before the cast, since converting an out-of-range double to an
    // integer is undefined. For -32769, fmod keeps -32769, adding 65536 gives 32767.
    const auto low16 = [](double v) {
        if (!std::isfinite(v)) return int16_t{0};
        double m = std::fmod(v, 65536.0);
        if (m < 0) m += 65536.0;
        return static_cast<int16_t>(static_cast<uint16_t>(m));
    };
    std::vector<double> xs = {0.0,          -0.0,          0.5,          -0.5,
                              1.5,          -1.5,          2147483647.5, -2147483647.5,
                              2147483648.0, -2147483648.0, 2147483649.5, -2147483649.5,
                              4294967296.5, 1e15 + 0.5,    -1e18,        1e300,
                              INFINITY,     -INFINITY,     NAN,          0.49999999999999994};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 20000; ++i) {
        const double half =
            static_cast<double>(static_cast<int64_t>(rng() % 200001) - 100000) + 0.5;
        xs.push_back(half);
        xs.push_back(std::nextafter(half, 0.0));
        // half is never zero, so doubling it aims away from zero for either sign.
        xs.push_back(std::nextafter(half, half * 2));
        // 53 random bits scaled by 2^-20 reach about 8.6e9, well past the 32-bit range.
        xs.push_back(std::ldexp(static_cast<double>(rng() >> 11), -20) - 4e6);
    }
    for (double x : xs) {
        EXPECT_EQ(round16(x), low16(std::round(x))) << std::hexfloat << x;
        EXPECT_EQ(trunc16(x), low16(std::trunc(x))) << std::hexfloat << x;
    }
}

TEST(Arithmetic, TruncAndDivGoTowardZero) {
    EXPECT_EQ(trunc16(23.67), 23);
    EXPECT_EQ(trunc16(-23.67), -23);
    // -129/40 is -3.225; flooring would give -4.
    EXPECT_EQ(div16(-129, 40), -3);
    EXPECT_EQ(div16(-35, 2), -17);
    EXPECT_EQ(div16(499, 2), 249);
}

TEST(Arithmetic, SixteenBitFieldsKeepTheLowBits) {
    EXPECT_EQ(wrap16(32767 + 1), -32768);
    EXPECT_EQ(wrap16(-32768 - 1), 32767);
    EXPECT_EQ(wrap16(70000), 70000 - 65536);
    EXPECT_EQ(wrapu8(256), 0);
    EXPECT_EQ(wrapu8(-1), 255);
    EXPECT_EQ(wrapu16(-1), 65535);
}

TEST(Arithmetic, StrRightAlignsToTheWidth) {
    struct Case {
        int32_t v;
        int w;
        const char* text;
    } cases[] = {
        {0, 7, "      0"},        {1, 2, " 1"}, {10, 2, "10"},           {3, 1, "3"},
        {200, 0, "200"},          {7, 0, "7"},  {1234567, 7, "1234567"}, {70000, 7, "  70000"},
        {12345678, 7, "12345678"}};
    for (const Case& c : cases) {
        char out[16];
        // The width is a minimum: longer numbers are not cut.
        const int n = str_width(c.v, c.w, out, sizeof out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
    }
    char small[3];
    EXPECT_EQ(str_width(12345, 0, small, sizeof small), 2); // capacity is respected
}

} // namespace
} // namespace qv
