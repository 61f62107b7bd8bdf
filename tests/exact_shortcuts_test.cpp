// The integer shortcuts the explosions and Random take give exactly what the
// plain formulas give: every case where that is few enough to try, edges and
// a random sweep where it is not.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/random.h"
#include "game/world.h"
#include "objects/explosions.h"
#include "objects/particles.h"

namespace qv {
namespace {

// 32-bit words to try: both ends of the range, and a random sweep.
std::vector<uint32_t> words_to_try() {
    std::vector<uint32_t> x;
    for (uint32_t i = 0; i < 70000; ++i) {
        x.push_back(i);
        x.push_back(0xFFFFFFFFu - i);
    }
    std::mt19937 rng(77);
    for (int i = 0; i < 200000; ++i)
        x.push_back(static_cast<uint32_t>(rng()));
    return x;
}

TEST(ExactShortcuts, RemainderTestIsTheRemainderCompared) {
    const std::vector<uint32_t> words = words_to_try();
    struct Case {
        uint32_t n, c;
    };
    for (const Case t : {Case{100, 30}, Case{100, 1}, Case{100, 99}, Case{1, 0}, Case{3, 1},
                         Case{48, 24}, Case{256, 128}, Case{65535, 1}, Case{65535, 65534}}) {
        const RemainderTest test = remainder_below(t.n, t.c);
        for (const uint32_t x : words)
            ASSERT_EQ(remainder_is_below(test, x), x % t.n < t.c)
                << "x " << x << " mod " << t.n << " below " << t.c;
    }
}

TEST(ExactShortcuts, ReciprocalGivesTheRemainderForEvery16BitCount) {
    std::vector<uint32_t> words = words_to_try();
    words.resize(2000); // with the edges below, for each of the 65535 counts
    std::mt19937 rng(5);
    for (uint32_t n = 1; n <= 0xFFFF; ++n) {
        const Reciprocal r = reciprocal_of(static_cast<uint16_t>(n));
        const uint32_t top = 0xFFFFFFFFu - 0xFFFFFFFFu % n; // the first word Random rejects
        for (const uint32_t x :
             {n - 1, n, n + 1, 2 * n - 1, top - 1, top, 0xFFFFFFFFu, static_cast<uint32_t>(rng())})
            ASSERT_EQ(reduce_by(r, x), x % n) << x << " mod " << n;
    }
    for (const uint16_t n : {uint16_t{1}, uint16_t{2}, uint16_t{7}, uint16_t{20}, uint16_t{48},
                             uint16_t{100}, uint16_t{1216}, uint16_t{32768}, uint16_t{65535}})
        for (const uint32_t x : words_to_try())
            ASSERT_EQ(reduce_by(reciprocal_of(n), x), x % n) << x << " mod " << n;
}

// The portable high half, for compilers without 128-bit integers.
TEST(ExactShortcuts, HighHalfFromHalvesIsTheWideProductsHighHalf) {
#if defined(__SIZEOF_INT128__)
    std::mt19937_64 rng(9);
    for (int i = 0; i < 1000000; ++i) {
        const uint64_t a = i < 4 ? ~uint64_t{0} >> (i * 16) : rng();
        const auto b = static_cast<uint32_t>(i % 3 == 0 ? 0xFFFFFFFFu : rng());
        ASSERT_EQ(mul_high_by_halves(a, b),
                  static_cast<uint64_t>((static_cast<Uint128>(a) * b) >> 64))
            << a << " x " << b;
    }
#else
    GTEST_SKIP() << "no 128-bit integers to compare with";
#endif
}

TEST(ExactShortcuts, GrowthBy13TenthsIsTheRoundedRealProductForEvery16BitOffset) {
    ASSERT_EQ(CANNON_EXPLOSION_ALFA, 1.3);
    for (int d = -32768; d <= 32767; ++d)
        ASSERT_EQ(wrap16(grown_by_1_3(d)), round16(d * CANNON_EXPLOSION_ALFA)) << "offset " << d;
}

} // namespace
} // namespace qv
