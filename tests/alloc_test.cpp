// Playing never touches the heap: once a game has started, step_game runs
// frame after frame (explosions, level changes and the game over included)
// without a single allocation.
//
// Every global operator new of the test binary counts itself here; only the
// tests below read the count, and it costs the other tests nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "alloc_count.h"
#include "test_support.h"

namespace {
std::atomic<uint64_t> heap_allocations{0};

void* counted_alloc(std::size_t size) {
    heap_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* counted_aligned_alloc(std::size_t size, std::align_val_t align) {
    heap_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return counted_alloc(size);
}
void* operator new[](std::size_t size) {
    return counted_alloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return counted_aligned_alloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return counted_aligned_alloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace qv {

uint64_t test::heap_allocation_count() {
    return heap_allocations.load(std::memory_order_relaxed);
}

namespace {

uint64_t allocations() {
    return test::heap_allocation_count();
}

TEST(NoAllocation, TheCounterSeesEveryKindOfNew) {
    const uint64_t before = allocations();
    auto* one = new int(1);
    auto* many = new int[3];
    std::vector<char> v(100);
    delete one;
    delete[] many;
    EXPECT_EQ(allocations() - before, 3u);
}

// What a stretch of play went through, so the test can tell it covered the
// frames that matter.
struct Played {
    uint64_t frames = 0;
    uint64_t allocations = 0;
    uint64_t explosions = 0; // frames on which an explosion began
    bool level_changed = false;
    GameEnd end = GameEnd::none;
};

// Plays one game to its end on the autopilot with a random player's keys
// mixed in, counting heap allocations around step_game alone.
Played play_counting(Mode mode, uint32_t seed, uint32_t key_seed, uint64_t max_frames) {
    auto g = test::started_game(mode, seed, true);
    std::mt19937 keys(key_seed);
    Played p;
    const uint8_t first_level = g->w.LEVEL;
    while (g->end == GameEnd::none && p.frames < max_frames) {
        // Keys only after a while, so the autopilot plays a good part first.
        if (key_seed && p.frames > 3000 && keys() % 9 == 0) {
            const unsigned k = keys() % 4;
            if (k == 0) push_extended(g->kb, LEFT);
            if (k == 1) push_extended(g->kb, RIGHT);
            if (k >= 2) push_key(g->kb, SPACE);
        }
        const bool exploding = g->w.FIRE_POINTS_NUMBER != 0;
        const uint64_t before = allocations();
        step_game(*g);
        p.allocations += allocations() - before;
        ++p.frames;
        if (!exploding && g->w.FIRE_POINTS_NUMBER != 0) ++p.explosions;
        if (g->w.LEVEL != first_level) p.level_changed = true;
    }
    p.end = g->end;
    return p;
}

TEST(NoAllocation, WholeGamesInEveryModeNeverAllocate) {
    for (const Mode m : SUPPORTED_MODES) {
        SCOPED_TRACE(::testing::PrintToString(m));
        int game_overs = 0;
        for (const uint32_t key_seed : {0u, 17u, 29u}) {
            const Played p = play_counting(m, 1, key_seed, 200000);
            EXPECT_EQ(p.allocations, 0u) << "over " << p.frames << " frames, keys " << key_seed;
            // The stretch covered what it is meant to.
            EXPECT_GT(p.frames, 1000u);
            EXPECT_GT(p.explosions, 2u);
            game_overs += p.end == GameEnd::game_over;
        }
        EXPECT_GT(game_overs, 0);
    }
}

TEST(NoAllocation, LevelChangesDoNotAllocate) {
    // Autopilot games that clear at least one level.
    int with_level_change = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const Played p = play_counting(test::MODE_480, seed, 0, 400000);
        EXPECT_EQ(p.allocations, 0u) << "seed " << seed;
        with_level_change += p.level_changed;
    }
    EXPECT_GT(with_level_change, 0);
}

} // namespace
} // namespace qv
