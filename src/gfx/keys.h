// The PC keyboard's characters as the game reads them, in one place: every
// front end, the key script, the replay files and the game itself use these.
// An ordinary key is one character; an extended key (arrows, Home, F1 ...)
// arrives as the character 0 followed by its scan code.
#pragma once

#include <cstdint>

namespace qv {

namespace pc {
// Ordinary characters with names.
inline constexpr uint8_t BACKSPACE = 8;
inline constexpr uint8_t TAB = 9;
inline constexpr uint8_t ENTER = 13;
inline constexpr uint8_t ESCAPE = 27;
inline constexpr uint8_t SPACE = 32;

// Scan codes of the extended keys.
inline constexpr uint8_t SCAN_F1 = 59; // F1..F10 are 59..68
inline constexpr uint8_t SCAN_F10 = 68;
inline constexpr uint8_t SCAN_HOME = 71;
inline constexpr uint8_t SCAN_UP = 72;
inline constexpr uint8_t SCAN_PGUP = 73;
inline constexpr uint8_t SCAN_LEFT = 75;
inline constexpr uint8_t SCAN_RIGHT = 77;
inline constexpr uint8_t SCAN_END = 79;
inline constexpr uint8_t SCAN_DOWN = 80;
inline constexpr uint8_t SCAN_PGDN = 81;
inline constexpr uint8_t SCAN_INSERT = 82;
inline constexpr uint8_t SCAN_DELETE = 83;
} // namespace pc

// One keystroke: an ordinary character (`code`, not 0), or an extended key
// (0 followed by the scan code `code`).
struct Keystroke {
    bool extended = false;
    uint8_t code = 0;

    friend constexpr bool operator==(Keystroke a, Keystroke b) {
        return a.extended == b.extended && a.code == b.code;
    }
};

constexpr Keystroke plain_key(uint8_t c) {
    return {false, c};
}
constexpr Keystroke extended_key(uint8_t scan) {
    return {true, scan};
}

// A keystroke handed to the keyboard queue just before frame `frame`'s steps.
struct TimedKey {
    uint64_t frame = 0;
    Keystroke key;
};

} // namespace qv
