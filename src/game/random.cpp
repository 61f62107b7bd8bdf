#include "game/random.h"

#include <limits>

namespace qv {

void seed_random(RandomSource& rs, uint32_t seed) {
    rs.seed = seed;
    rs.engine.seed(seed);
    rs.log_count = 0;
    rs.total_draws = 0;
}

uint16_t Random(RandomSource& rs, uint16_t n) {
    uint16_t r = 0;
    if (n != 0) {
        // Rejection sampling keeps every value equally likely and, unlike
        // std::uniform_int_distribution, gives the same numbers on every
        // standard library.
        const uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % n);
        uint32_t x;
        do {
            x = static_cast<uint32_t>(rs.engine());
        } while (x >= limit);
        r = static_cast<uint16_t>(x % n);
    }
    if (rs.logging) {
        if (rs.log_count < RANDOM_LOG_CAPACITY) rs.log[static_cast<size_t>(rs.log_count)] = {n, r};
        // A log nobody clears stops counting rather than overflow.
        if (rs.log_count < std::numeric_limits<int>::max()) ++rs.log_count;
    }
    ++rs.total_draws;
    return r;
}

void clear_random_log(RandomSource& rs) {
    rs.log_count = 0;
}

} // namespace qv
