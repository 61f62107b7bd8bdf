#include "game/random.h"

#include <algorithm>
#include <limits>

namespace qv {

void mt_seed(Mt19937& mt, uint32_t seed) {
    mt.state[0] = seed;
    for (size_t i = 1; i < Mt19937::WORDS; ++i) {
        const uint32_t prev = mt.state[i - 1];
        mt.state[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    mt.next = 0;
    mt.end = 0;
}

void mt_refill(Mt19937& mt) {
    constexpr size_t N = Mt19937::WORDS, M = 397;
    uint32_t* const w = mt.state.data();
    // Word i takes the top bit of word i and the low 31 of word i + 1, and
    // mixes in word i + M; written as three loops without wrapping indices,
    // so each can run several words at a time.
    const auto twist = [](uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
        return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    };
    for (size_t i = 0; i < N - M; ++i)
        w[i] = twist(w[i], w[i + 1], w[i + M]);
    for (size_t i = N - M; i < N - 1; ++i)
        w[i] = twist(w[i], w[i + 1], w[i + M - N]);
    w[N - 1] = twist(w[N - 1], w[0], w[M - 1]);
    // The unused words move to the front, the new ones follow, tempered.
    uint32_t* const ready = mt.ready.data();
    const size_t kept = mt.end - mt.next;
    std::copy(ready + mt.next, ready + mt.end, ready);
    for (size_t i = 0; i < N; ++i) {
        uint32_t y = w[i];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        ready[kept + i] = y ^ (y >> 18);
    }
    mt.next = 0;
    mt.end = kept + N;
}

void seed_random(RandomSource& rs, uint32_t seed) {
    rs.seed = seed;
    mt_seed(rs.engine, seed);
    rs.log_count = 0;
    rs.total_draws = 0;
}

void log_draw(RandomSource& rs, uint16_t n, uint16_t result) {
    if (rs.log_count < RANDOM_LOG_CAPACITY) rs.log[static_cast<size_t>(rs.log_count)] = {n, result};
    // A log nobody clears stops counting rather than overflow.
    if (rs.log_count < std::numeric_limits<int>::max()) ++rs.log_count;
}

const Reciprocal& remember_reciprocal(RandomSource& rs, uint16_t n) {
    rs.reciprocals[1] = rs.reciprocals[0];
    rs.reciprocals[0] = reciprocal_of(n);
    return rs.reciprocals[0];
}

void clear_random_log(RandomSource& rs) {
    rs.log_count = 0;
}

} // namespace qv
