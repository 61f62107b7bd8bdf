#include "platform/desktop/keymap.h"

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

} // namespace

std::optional<HostAction> host_action_for_key(SDL_Keycode key, uint16_t mods) {
    const bool alt = (mods & KMOD_ALT) != 0;
    if (key == SDLK_F11) return HostAction::fullscreen;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt) return HostAction::fullscreen;
    if (key == SDLK_F12) return HostAction::screenshot;
    if (key == SDLK_F9) return HostAction::save_clip;
    const bool ctrl_or_alt = (mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
    if ((key == SDLK_p || key == SDLK_PAUSE) && !ctrl_or_alt) return HostAction::toggle_pause;
    if (key == SDLK_r && !ctrl_or_alt) return HostAction::restart;
    if (key == SDLK_b && !ctrl_or_alt) return HostAction::submit;
    if (key == SDLK_m && !ctrl_or_alt) return HostAction::mute;
    if (key == SDLK_s && (mods & KMOD_CTRL) != 0 && (mods & (KMOD_ALT | KMOD_GUI)) == 0)
        return HostAction::next_speed;
    return std::nullopt;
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
    if (key >= SDLK_F1 && key <= SDLK_F10 && key != SDLK_F9)
        return extended(static_cast<uint8_t>(SCAN_F1 + (key - SDLK_F1)));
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
        if ((b0 & 0xE0) == 0xC0)
            len = 2;
        else if ((b0 & 0xF0) == 0xE0)
            len = 3;
        else if ((b0 & 0xF8) == 0xF0)
            len = 4;
        if (len == 2 && i + 1 < utf8.size()) {
            const auto b1 = static_cast<uint8_t>(utf8[i + 1]);
            if ((b1 & 0xC0) == 0x80) {
                const int cp = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
                if (cp >= 0x5D0 && cp <= 0x5EA) out[n++] = static_cast<uint8_t>(0x80 + cp - 0x5D0);
            }
        }
        i += len;
    }
    return n;
}

} // namespace qv
