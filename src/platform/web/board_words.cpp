/*
 * Keeps the board section's phrases in a table with a row per language and looks them up by
 * language and text number. Everything goes by position: rows follow the language order of
 * page_words.cpp, and the strings in a row follow BoardText. A new text therefore needs its enum
 * value before count and a string at the same place in each row. The compiler rejects a row with
 * too many strings, but a short one compiles and leaves its last texts empty. Neighbouring
 * literals without a comma are one text, so a lost comma shifts those after it.
 */
#include "platform/web/board_words.h"

#include <array>

#include "platform/web/page_words.h"
#include "platform/web/panel_words.h"

namespace qv {

namespace {

using BoardWords = std::array<std::string_view, static_cast<size_t>(BoardText::count)>;

// In the order of the languages of page_words.cpp.
constexpr std::array<BoardWords, PAGE_LANGUAGES> BOARD = {{
    // English
    {{
        "World board",
        "Your name on the board",
        "Send this game",
        "All time",
        "Today's challenge",
        "Play today's challenge",
        "{1}, {2} speed",
        "{1} points, level {2}, {3}",
        "No games on this board yet.",
        "Asking the board…",
        "The board cannot be reached.",
        "The board cannot be reached: the game is kept in this browser; send it later from here.",
        "The board cannot take the game now ({1}); it is kept in this browser: send it later "
        "from here.",
        "On the board: rank {1} with {2} points.",
        "Already on the board: rank {1}.",
        "Received, not ranked: {1}.",
        "The board refused the game: {1}",
        "The board is checking the game…",
        "Choose a name for the board first.",
        "No game to send yet.",
        "Waiting to be sent: {1}.",
        "Send now",
        "Today ({1}): {2}, {3} speed.",
        "Today's challenge: the game is sent as {1} when it ends.",
        "board game {1} ({2})",
        "Sending…",
        "Mode",
        "Speed",
    }},
    // Hebrew
    {{
        "לוח העולם",
        "השם שלך בלוח",
        "שליחת המשחק הזה",
        "כל הזמנים",
        "האתגר של היום",
        "לשחק את האתגר של היום",
        "{1}, מהירות {2}",
        "{1} נקודות, שלב {2}, {3}",
        "עדיין אין משחקים בלוח הזה.",
        "פונה ללוח…",
        "אין גישה ללוח.",
        "אין גישה ללוח: המשחק נשמר בדפדפן הזה; אפשר לשלוח אותו מכאן אחר כך.",
        "הלוח לא יכול לקבל את המשחק עכשיו ({1}); הוא נשמר בדפדפן הזה: אפשר לשלוח אותו מכאן אחר כך.",
        "בלוח: מקום {1} עם {2} נקודות.",
        "כבר בלוח: מקום {1}.",
        "התקבל, בלי דירוג: {1}.",
        "הלוח דחה את המשחק: {1}",
        "הלוח בודק את המשחק…",
        "קודם בחרו שם ללוח.",
        "עדיין אין משחק לשלוח.",
        "ממתינים לשליחה: {1}.",
        "לשלוח עכשיו",
        "היום ({1}): {2}, מהירות {3}.",
        "האתגר של היום: המשחק יישלח בשם {1} כשייגמר.",
        "משחק מהלוח {1} ({2})",
        "שולח…",
        "מצב מסך",
        "מהירות",
    }},
    // German
    {{
        "Weltrangliste",
        "Dein Name in der Rangliste",
        "Dieses Spiel senden",
        "Alle Zeiten",
        "Herausforderung des Tages",
        "Herausforderung des Tages spielen",
        "{1}, Tempo {2}",
        "{1} Punkte, Level {2}, {3}",
        "Noch keine Spiele in dieser Rangliste.",
        "Frage die Rangliste…",
        "Die Rangliste ist nicht erreichbar.",
        "Die Rangliste ist nicht erreichbar: das Spiel bleibt in diesem Browser; sende es später "
        "von hier.",
        "Die Rangliste kann das Spiel gerade nicht annehmen ({1}); es bleibt in diesem Browser: "
        "sende es später von hier.",
        "In der Rangliste: Platz {1} mit {2} Punkten.",
        "Schon in der Rangliste: Platz {1}.",
        "Angenommen, nicht gewertet: {1}.",
        "Die Rangliste hat das Spiel abgelehnt: {1}",
        "Die Rangliste prüft das Spiel…",
        "Wähle zuerst einen Namen für die Rangliste.",
        "Noch kein Spiel zum Senden.",
        "Warten auf das Senden: {1}.",
        "Jetzt senden",
        "Heute ({1}): {2}, Tempo {3}.",
        "Herausforderung des Tages: das Spiel wird am Ende als {1} gesendet.",
        "Spiel {1} der Rangliste ({2})",
        "Wird gesendet…",
        "Modus",
        "Tempo",
    }},
    // French
    {{
        "Classement mondial",
        "Votre nom au classement",
        "Envoyer cette partie",
        "De tous les temps",
        "Défi du jour",
        "Jouer le défi du jour",
        "{1}, vitesse {2}",
        "{1} points, niveau {2}, {3}",
        "Aucune partie dans ce classement pour l’instant.",
        "Interrogation du classement…",
        "Le classement est injoignable.",
        "Le classement est injoignable : la partie est gardée dans ce navigateur ; envoyez-la plus "
        "tard d’ici.",
        "Le classement ne peut pas prendre la partie maintenant ({1}) ; elle est gardée dans ce "
        "navigateur : envoyez-la plus tard d’ici.",
        "Au classement : rang {1} avec {2} points.",
        "Déjà au classement : rang {1}.",
        "Reçue, non classée : {1}.",
        "Le classement a refusé la partie : {1}",
        "Le classement vérifie la partie…",
        "Choisissez d’abord un nom pour le classement.",
        "Pas encore de partie à envoyer.",
        "En attente d’envoi : {1}.",
        "Envoyer maintenant",
        "Aujourd’hui ({1}) : {2}, vitesse {3}.",
        "Défi du jour : la partie est envoyée au nom de {1} à la fin.",
        "partie {1} du classement ({2})",
        "Envoi…",
        "Mode d’écran",
        "Vitesse",
    }},
    // Spanish
    {{
        "Clasificación mundial",
        "Tu nombre en la clasificación",
        "Enviar esta partida",
        "De todos los tiempos",
        "Reto del día",
        "Jugar el reto del día",
        "{1}, velocidad {2}",
        "{1} puntos, nivel {2}, {3}",
        "Aún no hay partidas en esta clasificación.",
        "Consultando la clasificación…",
        "No se puede llegar a la clasificación.",
        "No se puede llegar a la clasificación: la partida queda en este navegador; envíala más "
        "tarde desde aquí.",
        "La clasificación no puede aceptar la partida ahora ({1}); queda en este navegador: "
        "envíala más tarde desde aquí.",
        "En la clasificación: puesto {1} con {2} puntos.",
        "Ya está en la clasificación: puesto {1}.",
        "Recibida, sin clasificar: {1}.",
        "La clasificación rechazó la partida: {1}",
        "La clasificación está comprobando la partida…",
        "Elige primero un nombre para la clasificación.",
        "Todavía no hay partida que enviar.",
        "Esperando para enviar: {1}.",
        "Enviar ahora",
        "Hoy ({1}): {2}, velocidad {3}.",
        "Reto del día: la partida se envía como {1} al terminar.",
        "partida {1} de la clasificación ({2})",
        "Enviando…",
        "Modo",
        "Velocidad",
    }},
}};

} // namespace

// Picks the phrase first and fills it second, so the pieces mean the same in each language: {1}
// must stand for the same thing in all rows, wherever a translation puts it. For example,
// BoardText::sent is 13, in English "On the board: rank {1} with {2} points."; the pieces 3 and
// 1200 make it "On the board: rank 3 with 1200 points." As NUL separates the pieces, args must be
// built with its full length: a view made from a plain C string would end at the first NUL and
// lose the second piece.
std::string board_words(const PageWords& w, BoardText t, std::string_view args) {
    // The page hands texts over by number, so t may hold a value that BoardText doesn't name. The
    // cast to an unsigned type turns a negative number into a huge one, -1 into the largest
    // size_t, so the single comparison below catches both ends of the range.
    const auto i = static_cast<size_t>(t);
    // Rows share one type, so the size of the first, 28, is the bound for each: 27 (speed_label)
    // is the last text, while 28 (count) and above give an empty phrase. The test is needed
    // because std::array's [] doesn't check its index. The row index has no such test, so
    // page_words_index must stay below PAGE_LANGUAGES, and a language added there needs its row
    // here, or its texts come out empty.
    return fill_pieces(i < BOARD[0].size() ? BOARD[page_words_index(w)][i] : std::string_view(),
                       args);
}

} // namespace qv
