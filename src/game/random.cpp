#include "game/random.h"

#include <limits>

namespace qv {

void seed_random(RandomSource& rs, uint32_t seed) {
    rs.seed = seed;
    rs.engine.seed(seed);
    rs.log_count = 0;
    rs.total_draws = 0;
}

void log_draw(RandomSource& rs, uint16_t n, uint16_t result) {
    if (rs.log_count < RANDOM_LOG_CAPACITY) rs.log[static_cast<size_t>(rs.log_count)] = {n, result};
    // A log nobody clears stops counting rather than overflow.
    if (rs.log_count < std::numeric_limits<int>::max()) ++rs.log_count;
}

void clear_random_log(RandomSource& rs) {
    rs.log_count = 0;
}

} // namespace qv
