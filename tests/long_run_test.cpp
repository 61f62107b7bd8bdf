// A game left running for days: the counters it keeps between front-end
// calls must neither overflow nor write past their buffers.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <random>

#include "game/random.h"

namespace qv {
namespace {

TEST(LongRun, AnUnclearedDrawLogStopsCountingInsteadOfOverflowing) {
    RandomSource rs;
    seed_random(rs, 5);
    rs.logging = true;
    const RandomDraw last = rs.log[RANDOM_LOG_CAPACITY - 1];
    rs.log_count = std::numeric_limits<int>::max() - 1;
    for (int i = 0; i < 3; ++i)
        Random(rs, 10);
    EXPECT_EQ(rs.log_count, std::numeric_limits<int>::max());
    EXPECT_EQ(rs.total_draws, 3u);
    // Nothing was written into the full log.
    EXPECT_EQ(rs.log[RANDOM_LOG_CAPACITY - 1].n, last.n);
    EXPECT_EQ(rs.log[RANDOM_LOG_CAPACITY - 1].result, last.result);
    clear_random_log(rs);
    Random(rs, 10);
    EXPECT_EQ(rs.log_count, 1);
    EXPECT_EQ(rs.log[0].n, 10);
}

// Without a reader the log stays off: the same numbers, nothing logged.
TEST(RandomLog, IsOffUntilSomeoneReadsItAndNeverChangesTheNumbers) {
    RandomSource quiet, logged;
    seed_random(quiet, 77);
    seed_random(logged, 77);
    logged.logging = true;
    EXPECT_FALSE(quiet.logging);
    const uint16_t counts[] = {203, 505, 1216, 101, 100, 48, 20, 1, 0, 65535};
    for (int i = 0; i < 3000; ++i) {
        const uint16_t n = counts[i % std::size(counts)];
        ASSERT_EQ(Random(quiet, n), Random(logged, n)) << i;
    }
    EXPECT_EQ(quiet.log_count, 0);
    EXPECT_EQ(quiet.log[0].n, 0);
    EXPECT_EQ(logged.log_count, 3000);
    EXPECT_EQ(quiet.total_draws, logged.total_draws);
}

// The generator is MT19937 exactly: the sequence std::mt19937 gives, for
// any seed, across many refills.
TEST(RandomGenerator, GivesStdMt19937sSequence) {
    for (const uint32_t seed : {0u, 1u, 5489u, 0x7FFFFFFFu, 0xFFFFFFFFu, 20240611u}) {
        std::mt19937 want(seed);
        Mt19937 got(seed);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(mt_next(got), static_cast<uint32_t>(want()))
                << "seed " << seed << " draw " << i;
    }
    RandomSource rs;
    std::mt19937 fresh(0u);
    EXPECT_EQ(mt_next(rs.engine), static_cast<uint32_t>(fresh()))
        << "an unseeded source starts at 0";
}

// Looking ahead changes nothing: the words peeked at are the next ones, and
// the ones skipped are gone, whatever the mix of reads, looks and skips and
// wherever the refills fall.
TEST(RandomGenerator, LookingAheadKeepsTheSequence) {
    std::mt19937 want(31u);
    Mt19937 got(31u);
    std::mt19937 choose(8u);
    for (int i = 0; i < 20000; ++i) {
        if (choose() % 3 != 0) {
            ASSERT_EQ(mt_next(got), static_cast<uint32_t>(want())) << i;
            continue;
        }
        const size_t k = choose() % (Mt19937::AHEAD + 1);
        const uint32_t* ahead = mt_peek(got, k);
        std::mt19937 copy = want;
        for (size_t j = 0; j < k; ++j)
            ASSERT_EQ(ahead[j], static_cast<uint32_t>(copy())) << i << " word " << j << " of " << k;
        const size_t used = k == 0 ? 0 : choose() % (k + 1);
        mt_skip(got, used);
        want.discard(used);
    }
}

// Random(n) is the rejection and remainder written out plainly, for counts
// the compiler knows and for counts it does not, mixed as the explosions mix
// them, and for every count at the top of the range.
uint16_t plain_random(std::mt19937& mt, uint16_t n) {
    if (n == 0) return 0;
    const uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % n);
    uint32_t x;
    do {
        x = static_cast<uint32_t>(mt());
    } while (x >= limit);
    return static_cast<uint16_t>(x % n);
}

TEST(RandomGenerator, RandomGivesThePlainRejectionAndRemainder) {
    RandomSource rs;
    seed_random(rs, 99);
    std::mt19937 mt(99u);
    volatile uint16_t box_x = 48, box_y = 20, big = 65535; // counts known only at run time
    for (int i = 0; i < 30000; ++i) {
        ASSERT_EQ(Random(rs, 100), plain_random(mt, 100)) << i;
        ASSERT_EQ(Random(rs, box_x), plain_random(mt, box_x)) << i;
        ASSERT_EQ(Random(rs, box_y), plain_random(mt, box_y)) << i;
        const auto n = static_cast<uint16_t>(i % 3 == 0 ? big - i % 7 : 1 + (i * 7919) % 65535);
        ASSERT_EQ(Random(rs, n), plain_random(mt, n)) << i << " n " << n;
    }
}

} // namespace
} // namespace qv
