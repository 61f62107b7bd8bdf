/*
 * Translates SDL keys and text without keeping any state. A key press is first named and looked up
 * in the bindings by binding_for_key, trying its modifiers from the fullest set down. An unbound
 * press can become a keystroke through game_key_for_keydown, while printable characters come
 * separately through game_chars_for_text, so a key handled in one path should not also be handled
 * in the other.
 */
#include "platform/desktop/keymap.h"

#include "driver/key_names.h"

namespace qv {

namespace {

using namespace pc;

constexpr Keystroke plain(uint8_t c) {
    return plain_key(c);
}
constexpr Keystroke extended(uint8_t scan) {
    return extended_key(scan);
}

// The keypad's navigation keys, which it sends while Num Lock is off.
std::optional<Keystroke> keypad_navigation(SDL_Keycode key) {
    // Keypad 5 has no navigation meaning here and falls to the default, as does any key off the
    // keypad.
    switch (key) {
    case SDLK_KP_7:
        return extended(SCAN_HOME);
    case SDLK_KP_8:
        return extended(SCAN_UP);
    case SDLK_KP_9:
        return extended(SCAN_PGUP);
    case SDLK_KP_4:
        return extended(SCAN_LEFT);
    case SDLK_KP_6:
        return extended(SCAN_RIGHT);
    case SDLK_KP_1:
        return extended(SCAN_END);
    case SDLK_KP_2:
        return extended(SCAN_DOWN);
    case SDLK_KP_3:
        return extended(SCAN_PGDN);
    case SDLK_KP_0:
        return extended(SCAN_INSERT);
    case SDLK_KP_PERIOD:
        return extended(SCAN_DELETE);
    default:
        return std::nullopt;
    }
}

// The letter or digit a US layout has at the key's place, or 0.
char us_place(SDL_Scancode sc) {
    // SDL numbers the letters in order and the digits as 1 to 9 and then 0, so 0 needs its own
    // test. The third letter place gives 'a' + 2, which is 'c'.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<char>('a' + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<char>('1' + (sc - SDL_SCANCODE_1));
    return sc == SDL_SCANCODE_0 ? '0' : '\0';
}

} // namespace

std::string sdl_key_name(SDL_Keycode key) {
    struct Named {
        SDL_Keycode key;
        std::string_view name;
    };
    static constexpr Named NAMED[] = {
        {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"},       {SDLK_UP, "up"},
        {SDLK_DOWN, "down"},     {SDLK_SPACE, "space"},       {SDLK_ESCAPE, "escape"},
        {SDLK_RETURN, "enter"},  {SDLK_KP_ENTER, "enter"},    {SDLK_BACKSPACE, "backspace"},
        {SDLK_TAB, "tab"},       {SDLK_HOME, "home"},         {SDLK_END, "end"},
        {SDLK_PAGEUP, "pageup"}, {SDLK_PAGEDOWN, "pagedown"}, {SDLK_INSERT, "insert"},
        {SDLK_DELETE, "delete"}, {SDLK_PAUSE, "pause"},
    };
    // The table goes first because space, Escape and Delete have keycodes outside the printable
    // range tested below and would otherwise get no name or none that fits.
    for (const Named& n : NAMED)
        if (n.key == key) return std::string(n.name);
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(key - SDLK_F1 + 1);
    if (key > ' ' && key < 127) return std::string(1, static_cast<char>(key));
    return {};
}

KeyBinding binding_for_key(const Bindings& b, const SDL_Keysym& key) {
    // A key that types a character has that character's code point as its keycode.
    const bool typed = (key.sym & SDLK_SCANCODE_MASK) == 0 && key.sym > 0;
    const std::string base = layout_key_name(
        sdl_key_name(key.sym), typed ? static_cast<char32_t>(key.sym) : 0, us_place(key.scancode));
    const uint16_t mods = key.mod;
    if (base.empty()) return {};
    constexpr std::string_view PREFIX[] = {"ctrl+", "alt+", "super+"};
    // One bit per entry of PREFIX, in the same order: Ctrl 1, Alt 2, Super 4. Left and right
    // modifiers count alike, and Shift is left out, so it never changes the name.
    const int held =
        ((mods & KMOD_CTRL) ? 1 : 0) | ((mods & KMOD_ALT) ? 2 : 0) | ((mods & KMOD_GUI) ? 4 : 0);
    // The modifiers held, then every smaller set of them, the largest first.
    for (int count = 3; count >= 0; --count) {
        // With Ctrl and Alt held (3) the sets tried are 3, 2, 1 and 0: both, Alt alone, Ctrl
        // alone, none. The test below skips sets with a modifier that is not held or with the
        // wrong number of bits.
        for (int set = held; set >= 0; --set) {
            if ((set & ~held) != 0 || (set & 1) + (set >> 1 & 1) + (set >> 2 & 1) != count)
                continue;
            // A one-character name must match with exactly the modifiers held: if only "r" is
            // bound, Ctrl+R finds nothing instead of acting as R.
            if (set != held && base.size() == 1) return {};
            std::string name;
            for (size_t m = 0; m < std::size(PREFIX); ++m)
                if (set & (1 << m)) name += PREFIX[m];
            name += base;
            if (const std::optional<Control> c = control_for_key(b, name)) return {c, false};
            // Ends the search too, so a combination taken away does not fall back to a binding
            // with fewer modifiers.
            if (key_taken_away(b, name)) return {std::nullopt, true};
        }
    }
    return {};
}

std::optional<HostAction> host_action_for_key(const SDL_Keysym& key, const Bindings& b) {
    const std::optional<Control> c = binding_for_key(b, key).control;
    // An unbound key and a control without a host action both give nullopt.
    return c ? control_action(*c) : std::nullopt;
}

std::optional<Keystroke> game_key_for_keydown(SDL_Keycode key, uint16_t mods) {
    switch (key) {
    case SDLK_ESCAPE:
        return plain(ESCAPE);
    case SDLK_SPACE:
        return plain(SPACE);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return plain(ENTER);
    case SDLK_BACKSPACE:
        return plain(BACKSPACE);
    case SDLK_TAB:
        return plain(TAB);
    case SDLK_UP:
        return extended(SCAN_UP);
    case SDLK_LEFT:
        return extended(SCAN_LEFT);
    case SDLK_RIGHT:
        return extended(SCAN_RIGHT);
    case SDLK_DOWN:
        return extended(SCAN_DOWN);
    case SDLK_HOME:
        return extended(SCAN_HOME);
    case SDLK_END:
        return extended(SCAN_END);
    case SDLK_PAGEUP:
        return extended(SCAN_PGUP);
    case SDLK_PAGEDOWN:
        return extended(SCAN_PGDN);
    case SDLK_INSERT:
        return extended(SCAN_INSERT);
    case SDLK_DELETE:
        return extended(SCAN_DELETE);
    default:
        break;
    }
    // The function keys' codes are consecutive on both sides, so F3 becomes SCAN_F1 + 2. F9 yields
    // no keystroke, even when unbound.
    if (key >= SDLK_F1 && key <= SDLK_F10 && key != SDLK_F9)
        return extended(static_cast<uint8_t>(SCAN_F1 + (key - SDLK_F1)));
    // With Num Lock on, the keypad's digits arrive as text input, so answering here as well would
    // enter them twice.
    if ((mods & KMOD_NUM) == 0) return keypad_navigation(key);
    return std::nullopt;
}

int game_chars_for_text(std::string_view utf8, uint8_t* out, int capacity) {
    int n = 0;
    size_t i = 0;
    while (i < utf8.size() && n < capacity) {
        const auto b0 = static_cast<uint8_t>(utf8[i]);
        if (b0 < 0x80) {
            if (b0 > 32 && b0 < 127) out[n++] = b0;
            ++i;
            continue;
        }
        // Two-byte sequences cover the Hebrew block; longer ones are skipped whole.
        size_t len = 1;
        // The lead byte tells the sequence's length. A stray continuation byte keeps length 1, so
        // the loop still moves forward on malformed text.
        if ((b0 & 0xE0) == 0xC0)
            len = 2;
        else if ((b0 & 0xF0) == 0xE0)
            len = 3;
        else if ((b0 & 0xF8) == 0xF0)
            len = 4;
        // A two-byte sequence cut off at the end of the text writes nothing.
        if (len == 2 && i + 1 < utf8.size()) {
            const auto b1 = static_cast<uint8_t>(utf8[i + 1]);
            if ((b1 & 0xC0) == 0x80) {
                // Alef is the bytes D7 90: 0x17 shifted left by 6 is 0x5C0, plus 0x10 makes 0x5D0,
                // written as 0x80.
                const int cp = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
                if (cp >= 0x5D0 && cp <= 0x5EA) out[n++] = static_cast<uint8_t>(0x80 + cp - 0x5D0);
            }
        }
        i += len;
    }
    return n;
}

} // namespace qv
