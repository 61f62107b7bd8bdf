// The game's one random source: the 32-bit Mersenne Twister, MT19937 (the
// sequence the C++ standard fixes for std::mt19937, here on 32-bit words,
// which std::mt19937 does not promise), with a portable reduction to 0..n-1,
// so a seed gives the same game everywhere. Whoever
// wants to see the draws (a trace) turns the log on and clears it after
// reading; with the log off, as it starts, a draw costs nothing more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

struct RandomDraw {
    uint16_t n = 0;
    uint16_t result = 0;
};

constexpr int RANDOM_LOG_CAPACITY = 8192;

struct Mt19937 {
    static constexpr size_t WORDS = 624;
    // Words a caller may look ahead at once (mt_peek).
    static constexpr size_t AHEAD = 128;
    std::array<uint32_t, WORDS> state{};
    // Tempered words ready to hand out, ready[next] first, up to ready[end].
    // A refill keeps the ones not yet handed out in front of the new ones,
    // so a look ahead never has to stop at a refill.
    std::array<uint32_t, AHEAD + WORDS> ready{};
    size_t next = 0, end = 0;
    Mt19937() : Mt19937(0) {}
    explicit Mt19937(uint32_t seed);
};

void mt_seed(Mt19937& mt, uint32_t seed);
// Makes the next 624 words (the "twist") and tempers them into ready[],
// after the words still unused there (fewer than AHEAD of them).
void mt_refill(Mt19937& mt);

inline uint32_t mt_next(Mt19937& mt) {
    if (mt.next == mt.end) mt_refill(mt);
    return mt.ready[mt.next++];
}

// The next k words (k <= Mt19937::AHEAD), without using them up: whoever
// reads several at once uses up the ones it took with mt_skip.
inline const uint32_t* mt_peek(Mt19937& mt, size_t k) {
    if (mt.end - mt.next < k) mt_refill(mt);
    return mt.ready.data() + mt.next;
}

// Uses up the next k words, which an mt_peek of at least k has made ready.
inline void mt_skip(Mt19937& mt, size_t k) {
    mt.next += k;
}

inline Mt19937::Mt19937(uint32_t seed) {
    mt_seed(*this, seed);
}

// x mod n by multiplications, for a divisor only known at run time: with
// m = ceil(2^64 / n), x × m mod 2^64 is x's place between two multiples of
// n in units of 2^64 / n (a little more), and that times n, over 2^64, is
// the remainder, exactly for every 32-bit x and n (Lemire, Kaser and Kurz,
// "Faster remainder by direct computation", 2019).
struct Reciprocal {
    uint32_t n = 0;
    uint64_t m = 0;
};

inline Reciprocal reciprocal_of(uint16_t n) {
    return {n, UINT64_MAX / n + 1}; // for n = 1, m = 0 and the remainder 0
}

// The top 64 bits of a × b for a 32-bit b, from 32-bit halves.
inline uint64_t mul_high_by_halves(uint64_t a, uint32_t b) {
    const uint64_t high = (a >> 32) * b, low = (a & 0xFFFFFFFFu) * b;
    return (high + (low >> 32)) >> 32;
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Uint128; // GCC's and Clang's, not ISO C++'s
#endif

inline uint64_t mul_high(uint64_t a, uint32_t b) {
#if defined(__SIZEOF_INT128__)
    return static_cast<uint64_t>((static_cast<Uint128>(a) * b) >> 64);
#else
    return mul_high_by_halves(a, b);
#endif
}

// x mod r.n.
inline uint32_t reduce_by(const Reciprocal& r, uint32_t x) {
    return static_cast<uint32_t>(mul_high(r.m * x, r.n));
}

// Whether x mod n < c, for a 32-bit x and a 16-bit n (c < n), with one
// multiplication: x × m mod 2^64, m as above, lies in [r × m, r × m + 2^32)
// for the remainder r, and m is above 2^48.
struct RemainderTest {
    uint64_t m, bound;
};

constexpr RemainderTest remainder_below(uint32_t n, uint32_t c) {
    return {UINT64_MAX / n + 1, (UINT64_MAX / n + 1) * c};
}

inline bool remainder_is_below(const RemainderTest& t, uint32_t x) {
    return x * t.m < t.bound;
}

struct RandomSource {
    Mt19937 engine;
    std::array<Reciprocal, 2> reciprocals{}; // the last two run-time counts
    uint32_t seed = 0;
    bool logging = false; // log every draw (a fixed buffer, cleared by its reader)
    std::array<RandomDraw, RANDOM_LOG_CAPACITY> log{};
    int log_count = 0; // draws logged since the last clear (may exceed capacity)
    uint64_t total_draws = 0;
};

void seed_random(RandomSource& rs, uint32_t seed);
// Appends a draw to the log (Random does, while logging is on).
void log_draw(RandomSource& rs, uint16_t n, uint16_t result);

// Makes a count's reciprocal the first of rs.reciprocals.
const Reciprocal& remember_reciprocal(RandomSource& rs, uint16_t n);

// x mod n for n > 0. A count the compiler knows is left to it (it turns the
// division into multiplications); the others, like the explosions' box
// sizes, take their reciprocal from the two kept.
inline uint32_t reduce(RandomSource& rs, uint32_t x, uint16_t n) {
#if defined(__GNUC__)
    if (__builtin_constant_p(n)) return x % n;
#endif
    const Reciprocal* r = &rs.reciprocals[0];
    if (r->n != n) r = rs.reciprocals[1].n == n ? &rs.reciprocals[1] : &remember_reciprocal(rs, n);
    return reduce_by(*r, x);
}

// Random(n): uniform in 0..n-1; 0 when n is 0 (and nothing is drawn).
// Inline, so that for the constant counts most callers pass the reduction
// compiles to multiplications.
inline uint16_t Random(RandomSource& rs, uint16_t n) {
    uint16_t r = 0;
    if (n != 0) {
        // Rejection sampling keeps every value equally likely and, unlike
        // std::uniform_int_distribution, gives the same numbers on every
        // standard library: values from the last whole multiple of n up are
        // drawn again. That bound is above 0xFFFF0000 for every 16-bit n, so
        // it is only worked out for the rare values up there.
        uint32_t x = mt_next(rs.engine);
        while (x >= 0xFFFF0000u && x >= 0xFFFFFFFFu - 0xFFFFFFFFu % n)
            x = mt_next(rs.engine);
        r = static_cast<uint16_t>(reduce(rs, x, n));
    }
    ++rs.total_draws;
    if (rs.logging) log_draw(rs, n, r);
    return r;
}

void clear_random_log(RandomSource& rs);

} // namespace qv
