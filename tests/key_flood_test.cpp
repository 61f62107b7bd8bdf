// The key queue under a flood: keys mashed while an explosion runs (when the
// game reads no keys) fill the queue to its 16 keystrokes and no further; the
// ones it took are then obeyed one per frame, in the order they were pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "checks/rules.h"
#include "test_support.h"

namespace qv {
namespace {

struct Key {
    bool extended;
    uint8_t code;
};

constexpr Key L{true, LEFT}, R{true, RIGHT}, UP{true, 72}, FIRE{false, SPACE}, A{false, 'a'},
    Z{false, 'z'};

bool push(Keyboard& kb, Key k) {
    return k.extended ? push_extended(kb, k.code) : push_key(kb, k.code);
}

// A game on the autopilot, stepped until an explosion has begun and has
// frames left to run.
class KeyFlood : public ::testing::TestWithParam<Mode> {
  protected:
    std::unique_ptr<Game> g;

    void SetUp() override { reach_explosion(); }

    void reach_explosion() {
        g = test::started_game(GetParam(), 3, true);
        while (g->end == GameEnd::none && g->frame < 100000 &&
               !(g->w.FIRE_POINTS_NUMBER != 0 && g->w.EXPLOSION_COUNTER + 3 < g->w.EXPLOSION_BOUND))
            step_game(*g);
        ASSERT_EQ(g->end, GameEnd::none);
        ASSERT_NE(g->w.FIRE_POINTS_NUMBER, 0) << "no explosion within 100000 frames";
        ASSERT_EQ(g->kb.count, 0);
    }

    // Steps through the rest of the explosion, mashing `extra` keys a frame;
    // the queue must stay full and keep what it took.
    void mash_until_explosion_ends(int extra, const std::vector<Key>& taken) {
        while (g->end == GameEnd::none && g->w.FIRE_POINTS_NUMBER != 0) {
            for (int i = 0; i < extra; ++i)
                EXPECT_FALSE(push(g->kb, i % 2 ? FIRE : L));
            step_game(*g);
            ASSERT_EQ(g->kb.count, KEY_QUEUE_KEYSTROKES);
        }
        ASSERT_EQ(g->end, GameEnd::none) << "the explosion ended the game";
        expect_queue_holds(taken);
    }

    void expect_queue_holds(const std::vector<Key>& keys) {
        ASSERT_EQ(g->kb.count, static_cast<int>(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto slot =
                static_cast<size_t>((g->kb.head + static_cast<int>(i)) % KEY_QUEUE_KEYSTROKES);
            EXPECT_EQ(g->kb.second_valid[slot], keys[i].extended) << "keystroke " << i;
            EXPECT_EQ(keys[i].extended ? g->kb.second[slot] : g->kb.first[slot], keys[i].code)
                << "keystroke " << i;
        }
    }

    // Steps frame by frame until the queue is empty; every frame on which the
    // game reads keys must take exactly the next one and do what it says.
    void expect_obeyed_in_order(const std::vector<Key>& keys) {
        size_t next = 0;
        while (next < keys.size()) {
            ASSERT_EQ(g->end, GameEnd::none) << "game ended with keys waiting";
            ASSERT_LT(g->frame, 1000000u);
            const bool reads_keys = g->w.FIRE_POINTS_NUMBER == 0;
            const int waiting = g->kb.count;
            const World before = g->w;
            step_game(*g);
            ASSERT_EQ(check_world_rules(*g, &before), "");
            if (!reads_keys) {
                EXPECT_EQ(g->kb.count, waiting) << "a key was read during an explosion";
                continue;
            }
            ASSERT_EQ(g->kb.count, waiting - 1) << "frame " << g->frame << " took not one key";
            const Key k = keys[next];
            if (k.extended) {
                EXPECT_EQ(g->w.KEY1, ADD_CODE) << "key " << next;
                EXPECT_EQ(g->w.KEY2, k.code) << "key " << next;
            } else {
                EXPECT_EQ(g->w.KEY1, k.code) << "key " << next;
            }
            double want_angle = before.CANNON_ANGLE;
            if (k.extended && k.code == LEFT) want_angle -= CANNON_STEP * PI;
            if (k.extended && k.code == RIGHT) want_angle += CANNON_STEP * PI;
            want_angle = std::clamp(want_angle, -PI / 2, PI / 2);
            EXPECT_DOUBLE_EQ(g->w.CANNON_ANGLE, want_angle) << "key " << next;
            if (k.code == SPACE && !k.extended && before.BULLETS_NUMBER < MAX_BULLETS &&
                g->w.FIRE_POINTS_NUMBER == 0) {
                EXPECT_GE(g->w.BULLETS_NUMBER, 1) << "key " << next << " fired nothing";
            }
            EXPECT_FALSE(g->w.SELF_GAMING);
            ++next;
        }
        EXPECT_EQ(g->kb.count, 0);
    }
};

TEST_P(KeyFlood, ThousandsOfKeysKeepTheFirstSixteenAndObeyThemInOrder) {
    struct Case {
        const char* name;
        std::vector<Key> pattern; // pressed over and over
        int presses;
    } cases[] = {
        {"ordinary keys", {A, FIRE, Z}, 5000},
        {"arrows", {L, L, R, UP}, 5000},
        {"arrows and fire", {R, FIRE, L, A, L, FIRE, R, R}, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reach_explosion();
        std::vector<Key> taken;
        for (int i = 0; i < c.presses; ++i) {
            const Key k = c.pattern[static_cast<size_t>(i) % c.pattern.size()];
            const bool accepted = push(g->kb, k);
            EXPECT_EQ(accepted, i < KEY_QUEUE_KEYSTROKES) << "press " << i;
            if (accepted) taken.push_back(k);
        }
        EXPECT_EQ(g->kb.count, KEY_QUEUE_KEYSTROKES);
        EXPECT_EQ(g->kb.dropped, static_cast<uint64_t>(c.presses - KEY_QUEUE_KEYSTROKES));
        mash_until_explosion_ends(300, taken);
        expect_obeyed_in_order(taken);
    }
}

TEST_P(KeyFlood, ZerosAmongTheKeysAreRefusedWithoutTakingPlaces) {
    std::vector<Key> taken;
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) {
            EXPECT_FALSE(push_key(g->kb, 0));
            continue;
        }
        const Key k = i % 2 ? R : FIRE;
        if (push(g->kb, k)) taken.push_back(k);
    }
    ASSERT_EQ(taken.size(), static_cast<size_t>(KEY_QUEUE_KEYSTROKES));
    EXPECT_EQ(g->kb.dropped, 2000u - KEY_QUEUE_KEYSTROKES);
    mash_until_explosion_ends(0, taken);
    expect_obeyed_in_order(taken);
}

TEST_P(KeyFlood, KeysPressedWhileTheQueueDrainsJoinItsEnd) {
    std::vector<Key> taken;
    for (int i = 0; i < 1000; ++i)
        if (push(g->kb, L)) taken.push_back(L);
    mash_until_explosion_ends(50, taken);
    // Half drained, the queue takes new keys again, behind the old ones.
    std::vector<Key> expected = taken;
    size_t read = 0;
    while (read < 8) {
        ASSERT_EQ(g->end, GameEnd::none);
        const int waiting = g->kb.count;
        step_game(*g);
        read += static_cast<size_t>(waiting - g->kb.count);
    }
    expected.erase(expected.begin(), expected.begin() + static_cast<long>(read));
    for (int i = 0; i < 1000; ++i)
        if (push(g->kb, R)) expected.push_back(R);
    expect_queue_holds(expected);
    expect_obeyed_in_order(expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyFlood,
                         ::testing::Values(test::MODE_200, test::MODE_480, Mode{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace qv
