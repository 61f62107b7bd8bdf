/*
 * Turns a number from SettingsText into a text in the player's language. WORDS is a table with a
 * row for each language, chosen by page_words_index, and a column for each text, so a row's
 * strings must stand in the order of the enum and the rows in the order of the page's languages.
 * settings_words reads one cell. keys_sentence reads two, a sentence and a control's name, and
 * puts the name and the key into the sentence. The table is constant and holds literals, so the
 * views handed out stay valid while the program runs.
 */
#include "platform/web/settings_words.h"

#include <array>
#include <iterator>
#include <utility>

#include "driver/palettes.h"
#include "platform/web/page_words.h"

namespace qv {

namespace {

using Words = std::array<std::string_view, static_cast<size_t>(SettingsText::count)>;
// The header reserves the palettes' numbers by hand, five from palette_first up to keys, so the
// two sides are compared here. If ALL_PALETTES gained a sixth entry, its name would fall on the
// number of keys; the build stops instead. This checks the count, not the order: the names in each
// row still have to follow ALL_PALETTES.
static_assert(static_cast<size_t>(SettingsText::keys) -
                      static_cast<size_t>(SettingsText::palette_first) ==
                  std::size(ALL_PALETTES),
              "a name for each palette");

// In the order of the languages of page_words.cpp.
constexpr std::array<Words, PAGE_LANGUAGES> WORDS = {{
    {{"Settings",
      "Sound off",
      "Volume",
      "Colours",
      "Exact",
      "Protanopia",
      "Deuteranopia",
      "Tritanopia",
      "High contrast",
      "Keys",
      "Change",
      "Default keys",
      "Press a key or a gamepad button for {control}. Escape: cancel.",
      "{key} is already the key for {control}: nothing changed.",
      "The gamepad's {key} is already the button for {control}: nothing changed.",
      "gamepad {key}",
      "Keys with Ctrl or Alt belong to the browser: nothing changed.",
      "{control}: {key}.",
      "Nothing changed.",
      "The keys and buttons are the defaults again.",
      "Turn left",
      "Turn right",
      "Fire",
      "Quit",
      "Play again",
      "Pause",
      "Restart",
      "Mute",
      "Speed",
      "Fullscreen",
      "Screenshot",
      "Clip",
      "Send to the board"}},
    {{"הגדרות",
      "ללא קול",
      "עוצמת קול",
      "צבעים",
      "מדויקים",
      "פרוטנופיה",
      "דויטרנופיה",
      "טריטנופיה",
      "ניגודיות גבוהה",
      "מקשים",
      "שינוי",
      "מקשי ברירת המחדל",
      "הקישו מקש או כפתור בבקר עבור {control}. Esc: ביטול.",
      "{key} כבר המקש של {control}: דבר לא השתנה.",
      "{key} בבקר כבר הכפתור של {control}: דבר לא השתנה.",
      "בקר {key}",
      "מקשים עם Ctrl או Alt שייכים לדפדפן: דבר לא השתנה.",
      "{control}: {key}.",
      "דבר לא השתנה.",
      "המקשים והכפתורים חזרו לברירת המחדל.",
      "סיבוב שמאלה",
      "סיבוב ימינה",
      "ירי",
      "יציאה",
      "משחק חדש",
      "השהיה",
      "התחלה מחדש",
      "השתקה",
      "מהירות",
      "מסך מלא",
      "צילום מסך",
      "קטע וידאו",
      "שליחה ללוח"}},
    {{"Einstellungen",
      "Ton aus",
      "Lautstärke",
      "Farben",
      "Original",
      "Protanopie",
      "Deuteranopie",
      "Tritanopie",
      "Hoher Kontrast",
      "Tasten",
      "Ändern",
      "Standardtasten",
      "Taste oder Gamepad-Knopf für {control} drücken. Esc: abbrechen.",
      "{key} ist schon die Taste für {control}: nichts geändert.",
      "{key} am Gamepad ist schon der Knopf für {control}: nichts geändert.",
      "Gamepad {key}",
      "Tasten mit Strg oder Alt gehören dem Browser: nichts geändert.",
      "{control}: {key}.",
      "Nichts geändert.",
      "Tasten und Knöpfe sind wieder wie am Anfang.",
      "Links drehen",
      "Rechts drehen",
      "Feuer",
      "Ende",
      "Neues Spiel",
      "Pause",
      "Neustart",
      "Ton aus",
      "Tempo",
      "Vollbild",
      "Bildschirmfoto",
      "Clip",
      "An die Rangliste senden"}},
    {{"Réglages",
      "Son coupé",
      "Volume",
      "Couleurs",
      "Exactes",
      "Protanopie",
      "Deutéranopie",
      "Tritanopie",
      "Contraste élevé",
      "Touches",
      "Changer",
      "Touches par défaut",
      "Appuyez sur une touche ou un bouton de la manette pour {control}. Échap : annuler.",
      "{key} est déjà la touche pour {control} : rien n’a changé.",
      "{key} de la manette est déjà le bouton pour {control} : rien n’a changé.",
      "manette {key}",
      "Les touches avec Ctrl ou Alt sont au navigateur : rien n’a changé.",
      "{control} : {key}.",
      "Rien n’a changé.",
      "Les touches et les boutons sont de nouveau ceux par défaut.",
      "Tourner à gauche",
      "Tourner à droite",
      "Tirer",
      "Quitter",
      "Rejouer",
      "Pause",
      "Recommencer",
      "Couper le son",
      "Vitesse",
      "Plein écran",
      "Capture d’écran",
      "Extrait",
      "Envoyer au classement"}},
    {{"Ajustes",
      "Sin sonido",
      "Volumen",
      "Colores",
      "Exactos",
      "Protanopía",
      "Deuteranopía",
      "Tritanopía",
      "Alto contraste",
      "Teclas",
      "Cambiar",
      "Teclas predeterminadas",
      "Pulsa una tecla o un botón del mando para {control}. Esc: cancelar.",
      "{key} ya es la tecla de {control}: no se cambió nada.",
      "{key} del mando ya es el botón de {control}: no se cambió nada.",
      "mando {key}",
      "Las teclas con Ctrl o Alt son del navegador: no se cambió nada.",
      "{control}: {key}.",
      "No se cambió nada.",
      "Las teclas y los botones vuelven a ser los predeterminados.",
      "Girar a la izquierda",
      "Girar a la derecha",
      "Disparar",
      "Salir",
      "Otra partida",
      "Pausa",
      "Reiniciar",
      "Silenciar",
      "Velocidad",
      "Pantalla completa",
      "Captura de pantalla",
      "Clip",
      "Enviar a la clasificación"}},
}};

} // namespace

std::string_view settings_words(const PageWords& w, SettingsText t) {
    const auto i = static_cast<size_t>(t);
    // A number past the table gives an empty view instead of a read outside it. One test covers
    // both ends, because a negative number cast to size_t becomes a huge one: -1 turns into the
    // largest size_t and fails the comparison. Any row's size would do, as all rows are arrays of
    // the same type.
    return i < WORDS[0].size() ? WORDS[page_words_index(w)][i] : std::string_view();
}

std::string keys_sentence(const PageWords& w, SettingsText t, Control c, std::string_view key) {
    // The controls' names are the last columns, in the order of Control, so the control's value is
    // an offset from control_first. Value 0 gives "Turn left" in English and value 2 gives "Fire".
    // A new control therefore needs its name at the same place in every language's row.
    const std::string_view name =
        settings_words(w, static_cast<SettingsText>(static_cast<int>(SettingsText::control_first) +
                                                    static_cast<int>(c)));
    // The sentence is copied because the marks are replaced in place and the table is constant.
    std::string out(settings_words(w, t));
    // The key goes in last, so a key text that happened to contain "{control}" would stay as it
    // is. For the sentence bound with the control "Fire" and the key "X", "{control}: {key}."
    // becomes "Fire: {key}." and then "Fire: X."
    for (const auto& [mark, with] : {std::pair{std::string_view("{control}"), name},
                                     std::pair{std::string_view("{key}"), key}}) {
        const size_t at = out.find(mark);
        // A sentence need not hold both marks: waiting has no "{key}" and browser_key has neither,
        // and a mark that is not found changes nothing. Just the first occurrence is replaced, so
        // a translation may put the two marks in either order but should use each at most once.
        if (at != std::string::npos) out.replace(at, mark.size(), with);
    }
    return out;
}

} // namespace qv
