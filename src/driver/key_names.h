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

// The page's key (KeyboardEvent.key) by its name in the settings
// (bindings.h): "ArrowLeft" is "left", " " is "space", "P" is "p"; "" for
// keys without one.
std::string page_key_name(std::string_view key);

} // namespace qv
