// The keyboard queue that front ends fill and the game reads with KEYPRESSED
// and READKEY. An extended key enters as its two characters (0, scan code)
// together and counts as one keystroke; the queue holds at most 16
// keystrokes, and a key arriving at a full queue is dropped.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/keys.h"

namespace qv {

constexpr int KEY_QUEUE_KEYSTROKES = 16;

struct Keyboard {
    // Each keystroke takes two slots; `second_valid` tells whether the second
    // one is used (extended keys).
    std::array<uint8_t, KEY_QUEUE_KEYSTROKES> first{};
    std::array<uint8_t, KEY_QUEUE_KEYSTROKES> second{};
    std::array<bool, KEY_QUEUE_KEYSTROKES> second_valid{};
    int head = 0;            // oldest keystroke
    int count = 0;           // keystrokes waiting
    bool first_read = false; // the oldest keystroke's first character is already read
    uint64_t dropped = 0;    // keystrokes refused because the queue was full
};

// Queue an ordinary character (not 0). Returns false if it was dropped
// (queue full, or a lone 0, which the game could not tell from an extended key).
bool push_key(Keyboard& kb, uint8_t c);
// Queue an extended key: 0 followed by its scan code. Returns false if dropped.
bool push_extended(Keyboard& kb, uint8_t scan);
// Either of the two, as the keystroke says.
bool push_keystroke(Keyboard& kb, Keystroke k);

bool KEYPRESSED(const Keyboard& kb);
// Returns the next waiting character. The game only calls it when a character
// is waiting; on an empty queue it returns 0 rather than block.
uint8_t READKEY(Keyboard& kb);

void clear_keys(Keyboard& kb);

} // namespace qv
