/*
 * Looks keys up by name in fixed tables, then falls back to rules for function keys and single
 * characters. Two kinds of result come out: keystrokes for the game, from script or page names,
 * and lower-case names for the bindings. For the latter, page_key_name gathers the key's own name,
 * the character typed and its US place, and layout_key_name chooses between them.
 */
#include "driver/key_names.h"

#include <array>
#include <cctype>
#include <utility>

namespace qv {

namespace {

struct Named {
    std::string_view name;
    Keystroke key;
};

// Names here must be lower case, since same_ignoring_case lowers only the caller's text.
constexpr std::array<Named, 8> SCRIPT_KEYS = {{
    {"left", extended_key(pc::SCAN_LEFT)},
    {"right", extended_key(pc::SCAN_RIGHT)},
    {"up", extended_key(pc::SCAN_UP)},
    {"down", extended_key(pc::SCAN_DOWN)},
    {"space", plain_key(pc::SPACE)},
    {"esc", plain_key(pc::ESCAPE)},
    {"escape", plain_key(pc::ESCAPE)},
    {"enter", plain_key(pc::ENTER)},
}};

// Matched exactly, case included. Some keys are listed under two names, such as " " and
// "Spacebar".
constexpr std::array<Named, 17> PAGE_KEYS = {{
    {"ArrowLeft", extended_key(pc::SCAN_LEFT)},
    {"ArrowRight", extended_key(pc::SCAN_RIGHT)},
    {"ArrowUp", extended_key(pc::SCAN_UP)},
    {"ArrowDown", extended_key(pc::SCAN_DOWN)},
    {"Home", extended_key(pc::SCAN_HOME)},
    {"End", extended_key(pc::SCAN_END)},
    {"PageUp", extended_key(pc::SCAN_PGUP)},
    {"PageDown", extended_key(pc::SCAN_PGDN)},
    {"Insert", extended_key(pc::SCAN_INSERT)},
    {"Delete", extended_key(pc::SCAN_DELETE)},
    {" ", plain_key(pc::SPACE)},
    {"Spacebar", plain_key(pc::SPACE)},
    {"Escape", plain_key(pc::ESCAPE)},
    {"Esc", plain_key(pc::ESCAPE)},
    {"Enter", plain_key(pc::ENTER)},
    {"Backspace", plain_key(pc::BACKSPACE)},
    {"Tab", plain_key(pc::TAB)},
}};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// The one character `s` is in UTF-8, or 0 when it is more or less than one.
char32_t only_character(std::string_view s) {
    // 0 doubles as "no character", which layout_key_name treats like ASCII because it is below
    // 0x80.
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length. A named key such as "ArrowLeft" starts with a one-byte
    // character but is longer than that, so it yields 0.
    const size_t len = b0 < 0x80             ? 1
                       : (b0 & 0xE0) == 0xC0 ? 2
                       : (b0 & 0xF0) == 0xE0 ? 3
                       : (b0 & 0xF8) == 0xF0 ? 4
                                             : 0;
    if (len == 0 || s.size() != len) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For é (C3 A9) that leaves 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
    char32_t c = len == 1 ? b0 : b0 & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = c << 6 | (b & 0x3F);
    }
    return c;
}

// The page's key by its own name, wherever it is.
std::string page_own_key_name(std::string_view key) {
    // "Pause" has a name here but no entry in PAGE_KEYS, so it can be bound yet gives no
    // keystroke.
    static constexpr std::pair<std::string_view, std::string_view> NAMED[] = {
        {"ArrowLeft", "left"},    {"ArrowRight", "right"},
        {"ArrowUp", "up"},        {"ArrowDown", "down"},
        {" ", "space"},           {"Spacebar", "space"},
        {"Escape", "escape"},     {"Esc", "escape"},
        {"Enter", "enter"},       {"Backspace", "backspace"},
        {"Tab", "tab"},           {"Home", "home"},
        {"End", "end"},           {"PageUp", "pageup"},
        {"PageDown", "pagedown"}, {"Insert", "insert"},
        {"Delete", "delete"},     {"Pause", "pause"},
    };
    for (const auto& [page, name] : NAMED)
        if (key == page) return std::string(name);
    // Accepts F1 to F12, two more than keystroke_for_page_key does. A lone "F" is too short and
    // goes on to the single-character rule as the letter.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9' &&
        (key.size() == 2 || (key[1] == '1' && key[2] >= '0' && key[2] <= '2')))
        return "f" + std::string(key.substr(1));
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        // Letters are lowered so that a binding holds with or without Shift;
        // keystroke_for_page_key keeps the case.
        if (c > ' ' && c < 127) return std::string(1, static_cast<char>(std::tolower(c)));
    }
    return {};
}

} // namespace

std::optional<Keystroke> script_key_named(std::string_view name) {
    for (const Named& n : SCRIPT_KEYS)
        if (same_ignoring_case(name, n.name)) return n.key;
    return std::nullopt;
}

std::optional<Keystroke> keystroke_for_page_key(std::string_view key) {
    for (const Named& n : PAGE_KEYS)
        if (key == n.name) return n.key;
    // F1..F10 are extended keys; F11 and F12 are the browser's.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        // At most two digits follow the F, so n stays below 100.
        int n = 0;
        for (size_t i = 1; i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') return std::nullopt;
            n = n * 10 + (key[i] - '0');
        }
        // "F10" gives n = 10 and the code SCAN_F1 + 9. The test on key[1] refuses a leading zero,
        // as in "F01".
        if (n >= 1 && n <= pc::SCAN_F10 - pc::SCAN_F1 + 1 && key[1] != '0')
            return extended_key(static_cast<uint8_t>(pc::SCAN_F1 + n - 1));
        return std::nullopt;
    }
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(key[0]);
        if (c > pc::SPACE && c < 127) return plain_key(c);
    }
    return std::nullopt;
}

std::string layout_key_name(std::string_view own, char32_t typed, char place) {
    const bool at_letter_or_digit =
        (place >= 'a' && place <= 'z') || (place >= '0' && place <= '9');
    // All three conditions are needed: a key with a name of its own keeps it, and a non-ASCII
    // character typed away from the letters and digits stays nameless.
    if (own.empty() && typed >= 0x80 && at_letter_or_digit) return std::string(1, place);
    return std::string(own);
}

char us_place_of_page_code(std::string_view code) {
    // back() must not be called on an empty view, and page_key_name passes one when its caller
    // gives no code.
    const char c = code.empty() ? '\0' : code.back();
    // The exact length keeps out longer codes that merely begin or end alike, so "Numpad7" gives 0
    // rather than '7'.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && c >= '0' && c <= '9') return c;
    return 0;
}

std::string page_key_name(std::string_view key, std::string_view code) {
    return layout_key_name(page_own_key_name(key), only_character(key),
                           us_place_of_page_code(code));
}

} // namespace qv
