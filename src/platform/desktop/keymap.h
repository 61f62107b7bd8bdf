// SDL key events -> the character stream the game reads, and the few keys the
// window keeps for itself.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/keys.h"

namespace qv {

// Keys the window handles itself; they never reach the game.
enum class WindowAction : uint8_t {
    none,
    toggle_fullscreen, // F11, Alt+Enter
    save_screenshot,   // F12
    save_clip,         // F9: the last 30 seconds as an animated GIF
    toggle_pause,      // P (the game ignores it) or Pause, without Ctrl or Alt
    next_speed,        // Ctrl+S (the game gets no Ctrl+letter characters)
};

WindowAction window_action_for_key(SDL_Keycode key, uint16_t mods);

// Keys that arrive as key presses: Escape, Enter, Backspace, Tab, space and
// the extended keys (arrows, Home/End, PgUp/PgDn, Insert/Delete, F1..F10,
// and the keypad's own arrows while Num Lock is off). Other printable keys
// come from text input, so the keyboard layout and Shift are honoured.
std::optional<Keystroke> game_key_for_keydown(SDL_Keycode key, uint16_t mods);

// Characters of a text input event: printable ASCII except space (which
// comes from its key press), and Hebrew letters as code page 862
// (alef 0x80 .. tav 0x9A). Anything else is skipped. Returns the count written.
int game_chars_for_text(std::string_view utf8, uint8_t* out, int capacity);

} // namespace qv
