/*
 * Checks the key queue by pushing keystrokes and reading them back one character at a time. An
 * ordinary key gives one character and an extended key two, a 0 and then its code, yet each takes
 * a single place in the queue.
 */
#include <gtest/gtest.h>

#include "gfx/keyboard.h"

namespace qv {
namespace {

TEST(KeyQueue, DeliversCharactersInArrivalOrderWithExtendedPairsTogether) {
    Keyboard kb;
    EXPECT_FALSE(KEYPRESSED(kb));
    push_key(kb, 32);
    push_extended(kb, 75);
    push_key(kb, 27);
    const uint8_t expected[] = {32, 0, 75, 27};
    for (uint8_t c : expected) {
        ASSERT_TRUE(KEYPRESSED(kb));
        EXPECT_EQ(READKEY(kb), c);
    }
    EXPECT_FALSE(KEYPRESSED(kb));
    EXPECT_EQ(READKEY(kb), 0); // never blocks
}

TEST(KeyQueue, SecondCharacterOfAnExtendedKeyIsWaitingAfterTheFirst) {
    Keyboard kb;
    push_extended(kb, 77);
    EXPECT_EQ(READKEY(kb), 0);
    // The pair is half read here, and the queue must still report a key, or a caller would lose
    // the code.
    EXPECT_TRUE(KEYPRESSED(kb));
    EXPECT_EQ(READKEY(kb), 77);
    EXPECT_FALSE(KEYPRESSED(kb));
}

TEST(KeyQueue, HoldsSixteenKeystrokesAndDropsTheRest) {
    Keyboard kb;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(i % 2 ? push_extended(kb, 75) : push_key(kb, 'a'));
    // The queue is full at 16 keystrokes even though they hold 24 characters: 8 ordinary keys and
    // 8 extended pairs.
    EXPECT_FALSE(push_key(kb, 'b'));
    EXPECT_FALSE(push_extended(kb, 77));
    EXPECT_EQ(kb.dropped, 2u);
    int chars = 0;
    while (KEYPRESSED(kb)) {
        const uint8_t c = READKEY(kb);
        EXPECT_NE(c, 'b');
        EXPECT_NE(c, 77);
        ++chars;
    }
    EXPECT_EQ(chars, 8 + 16);
    // Reading frees room again, also across the ring's wrap-around.
    for (int round = 0; round < 40; ++round) {
        // Forty rounds carry the head round the 16 places more than twice.
        ASSERT_TRUE(push_key(kb, static_cast<uint8_t>('a' + round % 26)));
        ASSERT_EQ(READKEY(kb), 'a' + round % 26);
    }
}

TEST(KeyQueue, RefusesALoneZero) {
    Keyboard kb;
    // A single 0 would read like the first half of an extended key.
    EXPECT_FALSE(push_key(kb, 0));
    EXPECT_FALSE(KEYPRESSED(kb));
}

} // namespace
} // namespace qv
