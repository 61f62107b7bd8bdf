/*
 * Holds the replay viewer's texts as a constant table, a row for each language and a column for
 * each ViewerText, and reads one cell of it. The buttons' names carry their key in brackets, in
 * the wording of that language ("Home" is "Pos1" in German), so a change of the viewer's keys has
 * to be made in every row too.
 */
#include "platform/web/viewer_words.h"

#include <array>

#include "platform/web/page_words.h"

namespace qv {

namespace {

using ViewerWords = std::array<std::string_view, static_cast<size_t>(ViewerText::count)>;

// In the order of the languages of page_words.cpp.
constexpr std::array<ViewerWords, PAGE_LANGUAGES> WORDS = {{
    {{"Play or pause (Space)", "One frame back (,)", "One frame forward (.)", "5 s back (←)",
      "5 s forward (→)", "Slower (-)", "Faster (+)", "To the start (Home)", "To the end (End)",
      "Timeline", "frame", "autopilot", "player"}},
    {{"הפעלה או השהיה (רווח)", "פריים אחד אחורה (,)", "פריים אחד קדימה (.)", "5 שניות אחורה (←)",
      "5 שניות קדימה (→)", "לאט יותר (-)", "מהר יותר (+)", "להתחלה (Home)", "לסוף (End)",
      "ציר הזמן", "פריים", "טייס אוטומטי", "שחקן"}},
    {{"Abspielen oder Pause (Leertaste)", "Ein Frame zurück (,)", "Ein Frame vor (.)",
      "5 s zurück (←)", "5 s vor (→)", "Langsamer (-)", "Schneller (+)", "Zum Anfang (Pos1)",
      "Zum Ende (Ende)", "Zeitleiste", "Frame", "Autopilot", "Spieler"}},
    {{"Lecture ou pause (Espace)", "Une image en arrière (,)", "Une image en avant (.)",
      "5 s en arrière (←)", "5 s en avant (→)", "Plus lent (-)", "Plus vite (+)",
      "Au début (Début)", "À la fin (Fin)", "Chronologie", "image", "pilote automatique",
      "joueur"}},
    {{"Reproducir o pausa (Espacio)", "Un fotograma atrás (,)", "Un fotograma adelante (.)",
      "5 s atrás (←)", "5 s adelante (→)", "Más lento (-)", "Más rápido (+)",
      "Al principio (Inicio)", "Al final (Fin)", "Línea de tiempo", "fotograma",
      "piloto automático", "jugador"}},
}};

} // namespace

std::string_view viewer_text(const PageWords& w, ViewerText t) {
    // The number is used as the column as it stands, so `t` must be a text before count. For
    // example, to_start is 7 and gives "To the start (Home)" in the English row.
    return WORDS[page_words_index(w)][static_cast<size_t>(t)];
}

} // namespace qv
