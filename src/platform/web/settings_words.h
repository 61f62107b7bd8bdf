// The words of the page's settings section (the sound and the palette), in
// the languages of page_words.h.
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct PageWords;

// The texts qv_settings_words hands the page, by number; the palettes'
// names follow palette_first in the order of ALL_PALETTES (palettes.h).
enum class SettingsText : int {
    title,
    sound_off,
    volume,
    palette,
    palette_first,
    count = palette_first + 5,
};

std::string_view settings_words(const PageWords& w, SettingsText t);

} // namespace qv
