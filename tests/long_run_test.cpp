// A game left running for days: the counters it keeps between front-end
// calls must neither overflow nor write past their buffers.
#include <gtest/gtest.h>

#include <limits>

#include "game/random.h"

namespace qv {
namespace {

TEST(LongRun, AnUnclearedDrawLogStopsCountingInsteadOfOverflowing) {
    RandomSource rs;
    seed_random(rs, 5);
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

} // namespace
} // namespace qv
