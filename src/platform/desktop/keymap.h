// SDL key events -> the character stream the game reads, and the few keys the
// window keeps for itself.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/bindings.h"
#include "driver/host_action.h"
#include "gfx/keys.h"

namespace qv {

// The keys the window keeps for the player's actions (as bound, these by
// default); they never reach the game. F11 and Alt+Enter: fullscreen; F12: screenshot; F9: the last
// 30 seconds as an animated GIF; P (the game ignores it) or Pause: pause; R: restart; Ctrl+S (the
// game gets no Ctrl+letter characters): the pace.
std::optional<HostAction> host_action_for_key(const SDL_Keysym& key,
                                              const Bindings& b = default_bindings());

// A key's name (bindings.h) without its modifiers; "" for keys without one
// (the keypad's, modifiers themselves...).
std::string sdl_key_name(SDL_Keycode key);

// What a key press is bound to: its name (on a layout whose letters are not
// Latin, the US letter or digit at its place: layout_key_name) with the
// Ctrl, Alt and Super held first, then, unless it is a character, with fewer
// of them (so Ctrl+Left still turns). `taken_away`: a key some control has
// by default but no longer, which then does nothing.
struct KeyBinding {
    std::optional<Control> control;
    bool taken_away = false;
};
KeyBinding binding_for_key(const Bindings& b, const SDL_Keysym& key);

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
