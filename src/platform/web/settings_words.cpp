#include "platform/web/settings_words.h"

#include <array>
#include <iterator>

#include "driver/palettes.h"
#include "platform/web/page_words.h"

namespace qv {

namespace {

using Words = std::array<std::string_view, static_cast<size_t>(SettingsText::count)>;
static_assert(static_cast<size_t>(SettingsText::count) -
                      static_cast<size_t>(SettingsText::palette_first) ==
                  std::size(ALL_PALETTES),
              "a name for each palette");

// In the order of the languages of page_words.cpp.
constexpr std::array<Words, PAGE_LANGUAGES> WORDS = {{
    {{"Settings", "Sound off", "Volume", "Colours", "Exact", "Protanopia", "Deuteranopia",
      "Tritanopia", "High contrast"}},
    {{"הגדרות", "ללא קול", "עוצמת קול", "צבעים", "מדויקים", "פרוטנופיה", "דויטרנופיה", "טריטנופיה",
      "ניגודיות גבוהה"}},
    {{"Einstellungen", "Ton aus", "Lautstärke", "Farben", "Original", "Protanopie", "Deuteranopie",
      "Tritanopie", "Hoher Kontrast"}},
    {{"Réglages", "Son coupé", "Volume", "Couleurs", "Exactes", "Protanopie", "Deutéranopie",
      "Tritanopie", "Contraste élevé"}},
    {{"Ajustes", "Sin sonido", "Volumen", "Colores", "Exactos", "Protanopía", "Deuteranopía",
      "Tritanopía", "Alto contraste"}},
}};

} // namespace

std::string_view settings_words(const PageWords& w, SettingsText t) {
    const auto i = static_cast<size_t>(t);
    return i < WORDS[0].size() ? WORDS[page_words_index(w)][i] : std::string_view();
}

} // namespace qv
