// The words of the page's settings section (the sound, the palette and the
// keys), in the languages of page_words.h.
#pragma once

#include <string>
#include <string_view>

#include "driver/bindings.h"

namespace qv {

struct PageWords;

// The texts qv_settings_words hands the page, by number; the palettes'
// names follow palette_first in the order of ALL_PALETTES (palettes.h), the
// controls' names control_first in the order of Control (bindings.h).
// "{control}" and "{key}" in a sentence are filled in by keys_sentence.
enum class SettingsText : int {
    title,
    sound_off,
    volume,
    palette,
    palette_first,
    keys = palette_first + 5, // the keys group's title
    change,                   // a row's button
    default_keys,             // the group's reset button
    waiting,                  // read aloud while a row waits for a key
    taken,                    // refused: the key is another control's
    button_taken,             // refused: the gamepad's button is another control's
    pad_button,               // a row's gamepad button
    browser_key,              // refused: a key with Ctrl, Alt or Meta
    bound,                    // the key was bound
    cancelled,                // Escape while a row waited
    defaults_done,            // after the reset button
    control_first,
    count = control_first + static_cast<int>(CONTROL_COUNT),
};

std::string_view settings_words(const PageWords& w, SettingsText t);

// A sentence of the keys group (waiting, taken, bound...) with "{control}"
// as the control's name in the language and "{key}" as `key`.
std::string keys_sentence(const PageWords& w, SettingsText t, Control c, std::string_view key);

} // namespace qv
