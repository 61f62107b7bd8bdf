/*
 * Keeps keystrokes in a ring: both kinds of key enter through one push behind the newest, and
 * READKEY takes from the oldest. An extended key keeps its slot until its second read. No call
 * blocks.
 */
#include "gfx/keyboard.h"

#include <cstddef>

namespace qv {

namespace {
bool push(Keyboard& kb, uint8_t c1, bool has_second, uint8_t c2) {
    if (kb.count >= KEY_QUEUE_KEYSTROKES) {
        ++kb.dropped;
        return false;
    }
    // The first free slot, wrapping past the end: head 14 with 3 waiting gives 17 % 16 = 1.
    const auto slot = static_cast<std::size_t>((kb.head + kb.count) % KEY_QUEUE_KEYSTROKES);
    kb.first[slot] = c1;
    kb.second[slot] = c2;
    kb.second_valid[slot] = has_second;
    ++kb.count;
    return true;
}
} // namespace

bool push_key(Keyboard& kb, uint8_t c) {
    if (c == 0) {
        ++kb.dropped;
        return false;
    }
    return push(kb, c, false, 0);
}

bool push_extended(Keyboard& kb, uint8_t scan) {
    return push(kb, 0, true, scan);
}

bool push_keystroke(Keyboard& kb, Keystroke k) {
    return k.extended ? push_extended(kb, k.code) : push_key(kb, k.code);
}

bool KEYPRESSED(const Keyboard& kb) {
    return kb.count > 0;
}

uint8_t READKEY(Keyboard& kb) {
    if (kb.count == 0) return 0;
    const auto slot = static_cast<std::size_t>(kb.head);
    uint8_t c;
    bool done;
    if (!kb.first_read) {
        c = kb.first[slot];
        done = !kb.second_valid[slot];
        // After an extended key's 0 the entry stays counted, so KEYPRESSED still holds and the
        // next call returns the scan code.
        kb.first_read = !done;
    } else {
        c = kb.second[slot];
        done = true;
        kb.first_read = false;
    }
    if (done) {
        kb.head = (kb.head + 1) % KEY_QUEUE_KEYSTROKES;
        --kb.count;
    }
    return c;
}

void clear_keys(Keyboard& kb) {
    // Also forgets a half-read extended key and zeroes `dropped`.
    kb = Keyboard{};
}

} // namespace qv
