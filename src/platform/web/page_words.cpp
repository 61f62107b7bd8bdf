/*
 * Builds the lines the page shows or reads aloud from a constant table with one row of texts for
 * each language. page_words_for picks a row from the player's language list, and the functions
 * that build a line take that row by reference. Texts name keys as marks such as {fire:Space};
 * with_keys puts in the language's own word while the binding is the default, and the bound key or
 * button once it differs. page_words_index turns a row back into its number, so SEND here and the
 * panel's table must keep the row order of WORDS.
 */
#include "platform/web/page_words.h"

#include <array>
#include <optional>
#include <utility>

namespace qv {

// The rows of WORDS fill this by position. The members after text are all string views, so
// swapping two of them, or two strings in a row, still compiles and puts the wrong words on the
// page.
struct PageWords {
    // Indexed by the number of a PageText. A name added before count makes the array longer, and a
    // row without a string for it still compiles and holds an empty text there.
    std::array<std::string_view, static_cast<size_t>(PageText::count)> text;
    // The end line: why the run ended (frames_before N frames_after), then how
    // to play again.
    std::string_view game_over, escaped, stopped, frames_before, frames_after;
    std::string_view again_keys, again_touch, again_pad;
    std::string_view score_before, score_after; // after a game over: its score
    // What the page reads aloud when they change: "Level 2." "Lives: 3."
    std::string_view level_before, lives_before;
};

namespace {

// Items of a controls line are one a line: the page shows them so beside
// the picture, or joined on one line.
constexpr std::array<PageWords, PAGE_LANGUAGES> WORDS = {{
    {{"{left:←} {right:→} turn\n{fire:Space} fire\n{pause:P} pause\n{restart:R} restart\n{mute:M} "
      "mute\n{quit:Esc} quit",
      "◀ ▶ turn\nFire shoots\nHold a button to repeat",
      "D-pad, stick turn\n{pad.fire:A} fire\n{pad.pause:Start} pause\n{pad.restart:Y} "
      "restart\n{pad.quit:Back} quit",
      "Paused - {pause:P}: go on, {quit:Esc}: quit", "Paused - tap here to go on",
      "Paused - {pad.pause:Start}: go on, {pad.quit:Back}: quit", "Fire", "Pause", "Quit",
      "Turn left", "Turn right", "Restart the game", "en", "ltr"},
     "Game over.",
     "Game ended with Escape.",
     "Stopped.",
     "Stopped after ",
     " frames.",
     " Press {enter:Enter} to play again.",
     " Tap here to play again.",
     " Press {pad.fire:A} or {enter:Enter} to play again.",
     " Score: ",
     ".",
     "Level ",
     " Lives: "},
    {{"{left:←} {right:→} סיבוב\n{fire:רווח} ירי\n{pause:P} השהיה\n{restart:R} התחלה "
      "מחדש\n{mute:M} השתקה\n{quit:Esc} יציאה",
      "◀ ▶ סיבוב\nאש: ירי\nלחיצה ממושכת חוזרת",
      "כפתורי הכיוון, הסטיק: סיבוב\n{pad.fire:A} ירי\n{pad.pause:Start} השהיה\n{pad.restart:Y} "
      "התחלה מחדש\n{pad.quit:Back} יציאה",
      "מושהה - {pause:P}: המשך, {quit:Esc}: יציאה", "מושהה - הקישו כאן להמשך",
      "מושהה - {pad.pause:Start}: המשך, {pad.quit:Back}: יציאה", "אש", "השהיה", "יציאה",
      "סיבוב שמאלה", "סיבוב ימינה", "התחלת המשחק מחדש", "he", "rtl"},
     "המשחק נגמר.",
     "המשחק הסתיים ב-Escape.",
     "נעצר.",
     "נעצר אחרי ",
     " פריימים.",
     " {enter:Enter}: משחק חדש.",
     " הקישו כאן למשחק חדש.",
     " {pad.fire:A} או {enter:Enter}: משחק חדש.",
     " ניקוד: ",
     ".",
     "שלב ",
     " חיים: "},
    {{"{left:←} {right:→} drehen\n{fire:Leertaste} Feuer\n{pause:P} Pause\n{restart:R} "
      "Neustart\n{mute:M} Ton aus\n{quit:Esc} Ende",
      "◀ ▶ drehen\nFeuer schießt\nGedrückt halten wiederholt",
      "Steuerkreuz, Stick drehen\n{pad.fire:A} Feuer\n{pad.pause:Start} Pause\n{pad.restart:Y} "
      "Neustart\n{pad.quit:Back} Ende",
      "Pause - {pause:P}: weiter, {quit:Esc}: Ende", "Pause - hier tippen, um weiterzuspielen",
      "Pause - {pad.pause:Start}: weiter, {pad.quit:Back}: Ende", "Feuer", "Pause", "Ende",
      "Nach links drehen", "Nach rechts drehen", "Spiel neu starten", "de", "ltr"},
     "Spiel vorbei.",
     "Spiel mit Escape beendet.",
     "Angehalten.",
     "Angehalten nach ",
     " Frames.",
     " {enter:Enter}: neues Spiel.",
     " Hier tippen für ein neues Spiel.",
     " {pad.fire:A} oder {enter:Enter}: neues Spiel.",
     " Punkte: ",
     ".",
     "Level ",
     " Leben: "},
    {{"{left:←} {right:→} tourner\n{fire:Espace} tirer\n{pause:P} pause\n{restart:R} "
      "recommencer\n{mute:M} couper le son\n{quit:Échap} quitter",
      "◀ ▶ tourner\nFeu tire\nMaintenir pour répéter",
      "Croix, stick tourner\n{pad.fire:A} tirer\n{pad.pause:Start} pause\n{pad.restart:Y} "
      "recommencer\n{pad.quit:Back} quitter",
      "Pause - {pause:P} : reprendre, {quit:Échap} : quitter", "Pause - touchez ici pour reprendre",
      "Pause - {pad.pause:Start} : reprendre, {pad.quit:Back} : quitter", "Feu", "Pause", "Quitter",
      "Tourner à gauche", "Tourner à droite", "Recommencer la partie", "fr", "ltr"},
     "Partie terminée.",
     "Partie arrêtée avec Échap.",
     "Arrêtée.",
     "Arrêtée après ",
     " images.",
     " {enter:Entrée} : rejouer.",
     " Touchez ici pour rejouer.",
     " {pad.fire:A} ou {enter:Entrée} : rejouer.",
     " Score : ",
     ".",
     "Niveau ",
     " Vies : "},
    {{"{left:←} {right:→} girar\n{fire:Espacio} disparar\n{pause:P} pausa\n{restart:R} "
      "reiniciar\n{mute:M} silenciar\n{quit:Esc} salir",
      "◀ ▶ girar\nFuego dispara\nMantén pulsado para repetir",
      "Cruceta, stick girar\n{pad.fire:A} disparar\n{pad.pause:Start} pausa\n{pad.restart:Y} "
      "reiniciar\n{pad.quit:Back} salir",
      "En pausa - {pause:P}: seguir, {quit:Esc}: salir", "En pausa - toca aquí para seguir",
      "En pausa - {pad.pause:Start}: seguir, {pad.quit:Back}: salir", "Fuego", "Pausa", "Salir",
      "Girar a la izquierda", "Girar a la derecha", "Reiniciar la partida", "es", "ltr"},
     "Fin de la partida.",
     "Partida terminada con Escape.",
     "Detenida.",
     "Detenida tras ",
     " fotogramas.",
     " {enter:Intro}: otra partida.",
     " Toca aquí para jugar otra vez.",
     " {pad.fire:A} o {enter:Intro}: otra partida.",
     " Puntos: ",
     ".",
     "Nivel ",
     " Vidas: "},
}};

// Changes ASCII letters only, with no locale involved; the bytes of other UTF-8 letters come back
// as they are.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "he-IL" speaks "he"; so does the old tag "iw".
bool speaks(std::string_view tag, std::string_view lang) {
    // With no separator find_first_of gives npos and substr takes the whole tag. The primary part
    // must match in full: "HE_il" is cut to "HE", lowered to "he" and matches, while "heb" does
    // not.
    const size_t end = tag.find_first_of("-_");
    const std::string_view primary = tag.substr(0, end);
    std::string low;
    for (const char c : primary)
        low += lower(c);
    if (low == "iw") low = "he";
    return low == lang;
}

} // namespace

const PageWords& english_words() {
    return WORDS[0];
}

// The order of the player's list decides, not the order of WORDS: for "pt-BR, de-AT,en" no row
// speaks "pt", then " de-AT" loses its space and gives German, and "en" is not looked at. An empty
// list skips the loop and gives English.
const PageWords& page_words_for(std::string_view languages) {
    while (!languages.empty()) {
        const size_t comma = languages.find(',');
        std::string_view tag = languages.substr(0, comma);
        while (!tag.empty() && tag.front() == ' ')
            tag.remove_prefix(1);
        for (const PageWords& w : WORDS)
            if (speaks(tag, page_text(w, PageText::lang))) return w;
        if (comma == std::string_view::npos) break;
        languages.remove_prefix(comma + 1);
    }
    return english_words();
}

// The distance from the first row, so w must be the row in WORDS itself; for a copy the
// subtraction has no meaning. The header only declares PageWords, so code that has just the header
// can pass a reference on but cannot copy a row.
size_t page_words_index(const PageWords& w) {
    return static_cast<size_t>(&w - WORDS.data());
}

// A number outside the enum's texts gives an empty view instead of a read past the array; a
// negative one becomes a huge size_t in the cast and fails the same test.
std::string_view page_text(const PageWords& w, PageText t) {
    const auto i = static_cast<size_t>(t);
    return i < w.text.size() ? w.text[i] : std::string_view();
}

namespace {

// `name`'s control and whether it names its gamepad button ("pad.fire").
struct Named {
    std::optional<Control> control;
    bool button = false;
};
Named named(std::string_view name) {
    constexpr std::string_view PAD = "pad.";
    if (name.substr(0, PAD.size()) == PAD) return {control_named(name.substr(PAD.size())), true};
    return {control_named(name), false};
}

// `text` with its "{control:word}" keys and "{pad.control:word}" buttons as
// bound.
std::string with_keys(std::string_view text, const Bindings& b) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        const size_t colon = open == std::string_view::npos ? open : text.find(':', open);
        const size_t close = colon == std::string_view::npos ? colon : text.find('}', colon);
        // Each search above passes npos on, so this one test covers no further mark, a missing
        // colon and a missing closing brace. What is left from at on is then appended unchanged
        // after the loop.
        if (close == std::string_view::npos) break;
        // In " {enter:Enter}: neues Spiel." open is 1, colon 7 and close 13: the space is copied,
        // "enter" is looked up, "Enter" is the word, and at moves to 14, just past the brace.
        out += text.substr(at, open - at);
        const auto [c, button] = named(text.substr(open + 1, colon - open - 1));
        // An unknown name borrows the place of left only to keep the index in range; !c is tested
        // first below, so the word in the text is used for it.
        const auto i = static_cast<size_t>(c.value_or(Control::left));
        const Bindings& d = default_bindings();
        if (!c || (button ? b.buttons[i] == d.buttons[i] : b.keys[i] == d.keys[i]))
            out += text.substr(colon + 1, close - colon - 1); // the language's own word
        else if (!button)
            out += key_shown(b, *c);
        else
            out += b.buttons[i].empty() ? "—" : pad_button_read(b.buttons[i]);
        at = close + 1;
    }
    return out + std::string(text.substr(at));
}

} // namespace

std::string pad_button_read(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> READ[] = {
        {"leftstick", "L3"}, {"rightstick", "R3"},  {"leftshoulder", "LB"}, {"rightshoulder", "RB"},
        {"dpup", "D-pad ↑"}, {"dpdown", "D-pad ↓"}, {"dpleft", "D-pad ←"},  {"dpright", "D-pad →"}};
    for (const auto& [bound, read] : READ)
        if (name == bound) return std::string(read);
    return key_read(name); // "a" is "A", "start" "Start"
}

std::string page_text_for_keys(const PageWords& w, PageText t, const Bindings& b) {
    return with_keys(page_text(w, t), b);
}

std::string page_end_line(const PageWords& w, RunEnd end, uint64_t frames, int32_t score,
                          AgainBy again, const Bindings& b) {
    std::string out;
    // Only game_over uses score and only frame_limit uses frames: 600 frames in English give
    // "Stopped after 600 frames." The again text added below brings its own leading space.
    switch (end) {
    case RunEnd::escape:
        out = w.escaped;
        break;
    case RunEnd::game_over:
        out = w.game_over;
        out += w.score_before;
        out += std::to_string(score);
        out += w.score_after;
        break;
    case RunEnd::frame_limit:
        out = w.frames_before;
        out += std::to_string(frames);
        out += w.frames_after;
        break;
    default:
        out = w.stopped;
        break;
    }
    out += with_keys(again == AgainBy::touch ? w.again_touch
                     : again == AgainBy::pad ? w.again_pad
                                             : w.again_keys,
                     b);
    return out;
}

namespace {

// In the order of WORDS; the board as the board section calls it.
constexpr std::array<std::string_view, PAGE_LANGUAGES> SEND = {
    " {submit:B}: send to the board.", " {submit:B}: שליחה ללוח.",
    " {submit:B}: an die Rangliste senden.", " {submit:B} : envoyer au classement.",
    " {submit:B}: enviar a la clasificación."};

// The language's word for a control's key by default, as its texts name it.
std::string default_key_word(const PageWords& w, Control c) {
    // The opening brace is part of the mark so that "{fire:" cannot match inside "{pad.fire:". For
    // fire in German the mark has 6 characters, the closing brace stands 15 after at, and the 9
    // between them are "Leertaste".
    const std::string mark = "{" + std::string(control_name(c)) + ":";
    for (const std::string_view text :
         {page_text(w, PageText::help_keys), w.again_keys, SEND[page_words_index(w)]}) {
        const size_t at = text.find(mark);
        const size_t close = at == std::string_view::npos ? at : text.find('}', at);
        if (close != std::string_view::npos)
            return std::string(text.substr(at + mark.size(), close - at - mark.size()));
    }
    return key_shown(default_bindings(), c);
}

} // namespace

std::string page_send_line(const PageWords& w, const Bindings& b) {
    return with_keys(SEND[page_words_index(w)], b);
}

std::string page_keys_shown(const PageWords& w, const Bindings& b, Control c) {
    const auto i = static_cast<size_t>(c);
    if (b.keys[i][0].empty()) return {};
    // The control's whole entry is compared, not just its first key, so a changed second key also
    // switches the first from the language's word to key_shown.
    std::string out =
        b.keys[i] == default_bindings().keys[i] ? default_key_word(w, c) : key_shown(b, c);
    for (size_t k = 1; k < KEYS_PER_CONTROL; ++k)
        if (!b.keys[i][k].empty()) out += ", " + key_read(b.keys[i][k]);
    return out;
}

std::string page_announcement(const PageWords& w, const Told& before, const Told& now) {
    std::string out;
    const auto part = [&](std::string_view before_text, int32_t v) {
        out += before_text;
        out += std::to_string(v);
        out += '.';
    };
    // Told starts at -1, so a first real value counts as changed. Going from 4 lives to 3 with the
    // same level and score leaves " Lives: 3." in out.
    if (now.level != before.level) part(w.level_before, now.level);
    if (now.lives != before.lives) part(w.lives_before, now.lives);
    if (now.score != before.score) part(w.score_before, now.score);
    // The lives and score texts begin with a space to follow the part before them; when one of
    // them comes first, that space is cut off here. With nothing changed out is empty and first is
    // npos, which substr would answer with an exception, hence the test.
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

} // namespace qv
