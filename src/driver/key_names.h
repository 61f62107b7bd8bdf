// Keys by name: the key script's names, and the page's (the browser's
// KeyboardEvent.key values), both to the PC keystrokes of gfx/keys.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/keys.h"

namespace qv {

// left, right, up, down, space, esc (or escape), enter, in any case.
std::optional<Keystroke> script_key_named(std::string_view name);

// "ArrowLeft", " ", "Escape", "Enter", "Home", "F1" ... and printable ASCII
// characters. Keys the game does not see (modifiers, F11, F12) give nothing.
std::optional<Keystroke> keystroke_for_page_key(std::string_view key);

// The name a key press goes by for the bindings (bindings.h), whatever the
// keyboard layout. `own`: the name of what the layout puts on the key ("r",
// "left"; "" for none); `typed`: the character the layout types with it (a
// code point, 0 for none); `place`: the letter or digit a US layout has
// where the key is ('a'..'z', '0'..'9'; 0 anywhere else). A key that types
// a character outside ASCII (a Hebrew or Cyrillic letter, AZERTY's é) goes
// by its place, so "r" is also the key where a US keyboard has R; any other
// keeps its own name (on AZERTY "a" is the key that types a, wherever it is).
std::string layout_key_name(std::string_view own, char32_t typed, char place);

// The letter or digit a US layout has at the page's key's place
// (KeyboardEvent.code: "KeyR" is 'r', "Digit7" is '7'), or 0.
char us_place_of_page_code(std::string_view code);

// The page's key (KeyboardEvent.key, and KeyboardEvent.code for where it is)
// by its name in the settings (bindings.h): "ArrowLeft" is "left", " " is
// "space", "P" is "p", "ר" at "KeyR" is "r" (layout_key_name); "" for keys
// without one.
std::string page_key_name(std::string_view key, std::string_view code = {});

} // namespace qv
