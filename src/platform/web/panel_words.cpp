/*
 * Holds the sentences of the games panel in the page's five languages and puts values such as a
 * file name or a byte count into them. panel_words finds the row of PANEL through
 * page_words_index, picks the text by its PanelText number and hands it to fill_pieces, which
 * replaces the places {1} to {9} by the pieces of args, separated by NUL characters. The tables
 * are constant and no state is kept between calls. Strings must follow the order of PanelText, and
 * rows the order of WORDS, since both are found by number alone.
 */
#include "platform/web/panel_words.h"

#include <array>

#include "platform/web/page_words.h"

namespace qv {

namespace {

using PanelWords = std::array<std::string_view, static_cast<size_t>(PanelText::count)>;

// In the order of the languages of page_words.cpp.
constexpr std::array<PanelWords, PAGE_LANGUAGES> PANEL = {{
    // English
    {{
        "games",
        "Replays and best games",
        "This game",
        "Save .qvr",
        "Copy link",
        "Open a replay…",
        "or drop a .qvr file on the page. Escape stops watching.",
        "Best games",
        "replay link",
        "click to close",
        "watch",
        "No games kept yet.",
        "Checking each game…",
        "No game to save yet.",
        "Saved {1} ({2} bytes).",
        "No game to share yet.",
        "This browser cannot make replay links: save the file instead.",
        "Link copied: {1} characters.",
        "Copy the link below: {1} characters.",
        "The link could not be made: {1}",
        "The best games could not be read: {1}",
        "The stored best games are damaged; a new list starts with the next game kept.",
        "This browser keeps no games for this page (its storage is off).",
        "The game could not be kept: the browser’s storage is full or off.",
        "Kept among the best: {1} ({2}, your games).",
        "Kept among the best: {1} ({2}, the autopilot's games).",
        "replay file {1}",
        "replay link",
        "kept replay ({1})",
        "quilvarendos: bad {1}: {2}",
        "larger than {1} MB",
        "it cannot be read: {1}",
        "it is damaged or cut short (it does not unpack)",
        "it unpacks to more than {1} MB",
        "this browser cannot unpack replay links",
        "it is not base64url",
        "Replay out of sync.",
        "Replay played to its end in sync: score {1}.",
        "Replay played to its last line (it has no end line).",
        "Replay stopped after {1} frames.",
        "Replay stopped.",
        "Press Enter to play.",
        "This game's link would be {1} KB, more than the {2} KB a link may hold: save it as a file "
        "instead.",
        "The damaged stored best games did not fit beside the new list and were dropped.",
        "The game could not be kept: other tabs kept writing the list.",
    }},
    // Hebrew
    {{
        "משחקים",
        "הקלטות והמשחקים הטובים",
        "המשחק הזה",
        "שמירת קובץ qvr",
        "העתקת קישור",
        "פתיחת הקלטה…",
        "או גררו קובץ qvr אל הדף. Escape מפסיק את הצפייה.",
        "המשחקים הטובים",
        "קישור להקלטה",
        "לחצו לסגירה",
        "צפייה",
        "עדיין לא נשמרו משחקים.",
        "בודק כל משחק…",
        "עדיין אין משחק לשמור.",
        "נשמר {1} ({2} בתים).",
        "עדיין אין משחק לשתף.",
        "הדפדפן הזה לא יכול ליצור קישורים להקלטות: שמרו את הקובץ במקום.",
        "הקישור הועתק: {1} תווים.",
        "העתיקו את הקישור שלמטה: {1} תווים.",
        "לא ניתן היה ליצור את הקישור: {1}",
        "לא ניתן היה לקרוא את המשחקים הטובים: {1}",
        "המשחקים הטובים השמורים פגומים; רשימה חדשה תתחיל במשחק הבא שיישמר.",
        "הדפדפן הזה לא שומר משחקים לדף הזה (האחסון שלו כבוי).",
        "לא ניתן היה לשמור את המשחק: האחסון של הדפדפן מלא או כבוי.",
        "נשמר בין הטובים: {1} ({2}, המשחקים שלך).",
        "נשמר בין הטובים: {1} ({2}, משחקי הטייס האוטומטי).",
        "קובץ הקלטה {1}",
        "קישור להקלטה",
        "הקלטה שמורה ({1})",
        "quilvarendos: {1} פגום: {2}",
        "גדול מ-{1} MB",
        "אי אפשר לקרוא אותו: {1}",
        "הוא פגום או קטוע (אי אפשר לפרוס אותו)",
        "הוא נפרס ליותר מ-{1} MB",
        "הדפדפן הזה לא יכול לפרוס קישורים להקלטות",
        "הוא אינו base64url",
        "ההקלטה יצאה מסנכרון.",
        "ההקלטה הוצגה עד סופה בסנכרון: ניקוד {1}.",
        "ההקלטה הוצגה עד השורה האחרונה שלה (אין לה שורת סיום).",
        "ההקלטה נעצרה אחרי {1} פריימים.",
        "ההקלטה נעצרה.",
        "Enter: משחק.",
        "הקישור למשחק הזה יהיה {1} KB, יותר מ-{2} KB שקישור יכול להכיל: שמרו אותו כקובץ במקום.",
        "המשחקים הטובים השמורים הפגומים לא נכנסו לצד הרשימה החדשה ונמחקו.",
        "לא ניתן היה לשמור את המשחק: לשוניות אחרות כתבו את הרשימה שוב ושוב.",
    }},
    // German
    {{
        "Spiele",
        "Aufzeichnungen und beste Spiele",
        "Dieses Spiel",
        "Als .qvr speichern",
        "Link kopieren",
        "Aufzeichnung öffnen…",
        "oder eine .qvr-Datei auf die Seite ziehen. Escape beendet das Zuschauen.",
        "Beste Spiele",
        "Link zur Aufzeichnung",
        "zum Schließen klicken",
        "ansehen",
        "Noch keine Spiele gespeichert.",
        "Jedes Spiel wird geprüft…",
        "Noch kein Spiel zum Speichern.",
        "{1} gespeichert ({2} Bytes).",
        "Noch kein Spiel zum Teilen.",
        "Dieser Browser kann keine Aufzeichnungslinks erstellen: bitte die Datei speichern.",
        "Link kopiert: {1} Zeichen.",
        "Den Link unten kopieren: {1} Zeichen.",
        "Der Link konnte nicht erstellt werden: {1}",
        "Die besten Spiele konnten nicht gelesen werden: {1}",
        "Die gespeicherten besten Spiele sind beschädigt; mit dem nächsten gespeicherten Spiel "
        "beginnt eine neue Liste.",
        "Dieser Browser speichert für diese Seite keine Spiele (sein Speicher ist aus).",
        "Das Spiel konnte nicht gespeichert werden: der Speicher des Browsers ist voll oder aus.",
        "Unter den besten gespeichert: {1} ({2}, deine Spiele).",
        "Unter den besten gespeichert: {1} ({2}, Spiele des Autopiloten).",
        "Aufzeichnungsdatei {1}",
        "Aufzeichnungslink",
        "gespeicherte Aufzeichnung ({1})",
        "quilvarendos: {1} unbrauchbar: {2}",
        "größer als {1} MB",
        "sie kann nicht gelesen werden: {1}",
        "er ist beschädigt oder abgeschnitten (er lässt sich nicht entpacken)",
        "er entpackt sich zu mehr als {1} MB",
        "dieser Browser kann Aufzeichnungslinks nicht entpacken",
        "er ist kein base64url",
        "Aufzeichnung nicht mehr synchron.",
        "Aufzeichnung synchron bis zum Ende abgespielt: {1} Punkte.",
        "Aufzeichnung bis zur letzten Zeile abgespielt (sie hat keine Endzeile).",
        "Aufzeichnung nach {1} Frames angehalten.",
        "Aufzeichnung angehalten.",
        "Enter: spielen.",
        "Der Link zu diesem Spiel wäre {1} KB groß, mehr als die {2} KB, die ein Link fassen kann: "
        "bitte als Datei speichern.",
        "Die beschädigte gespeicherte Bestenliste passte nicht neben die neue Liste und wurde "
        "verworfen.",
        "Das Spiel konnte nicht gespeichert werden: andere Tabs schrieben immer wieder die Liste.",
    }},
    // French
    {{
        "parties",
        "Replays et meilleures parties",
        "Cette partie",
        "Enregistrer le .qvr",
        "Copier le lien",
        "Ouvrir un replay…",
        "ou déposez un fichier .qvr sur la page. Échap arrête la lecture.",
        "Meilleures parties",
        "lien du replay",
        "cliquez pour fermer",
        "voir",
        "Aucune partie gardée pour l’instant.",
        "Vérification de chaque partie…",
        "Pas encore de partie à enregistrer.",
        "{1} enregistré ({2} octets).",
        "Pas encore de partie à partager.",
        "Ce navigateur ne peut pas créer de liens de replay : enregistrez plutôt le fichier.",
        "Lien copié : {1} caractères.",
        "Copiez le lien ci-dessous : {1} caractères.",
        "Le lien n’a pas pu être créé : {1}",
        "Les meilleures parties n’ont pas pu être lues : {1}",
        "Les meilleures parties gardées sont endommagées ; une nouvelle liste commence avec la "
        "prochaine partie gardée.",
        "Ce navigateur ne garde aucune partie pour cette page (son stockage est désactivé).",
        "La partie n’a pas pu être gardée : le stockage du navigateur est plein ou désactivé.",
        "Gardée parmi les meilleures : {1} ({2}, vos parties).",
        "Gardée parmi les meilleures : {1} ({2}, parties du pilote automatique).",
        "fichier de replay {1}",
        "lien de replay",
        "replay gardé ({1})",
        "quilvarendos : {1} invalide : {2}",
        "plus de {1} Mo",
        "il ne peut pas être lu : {1}",
        "il est endommagé ou tronqué (il ne se décompresse pas)",
        "il se décompresse en plus de {1} Mo",
        "ce navigateur ne peut pas décompresser les liens de replay",
        "il n’est pas en base64url",
        "Replay désynchronisé.",
        "Replay joué jusqu’au bout, synchronisé : score {1}.",
        "Replay joué jusqu’à sa dernière ligne (il n’a pas de ligne de fin).",
        "Replay arrêté après {1} images.",
        "Replay arrêté.",
        "Entrée : jouer.",
        "Le lien de cette partie ferait {1} Ko, plus que les {2} Ko qu’un lien peut contenir : "
        "enregistrez-la plutôt en fichier.",
        "La liste endommagée des meilleures parties ne tenait pas à côté de la nouvelle et a été "
        "supprimée.",
        "La partie n’a pas pu être gardée : d’autres onglets écrivaient sans cesse la liste.",
    }},
    // Spanish
    {{
        "partidas",
        "Repeticiones y mejores partidas",
        "Esta partida",
        "Guardar .qvr",
        "Copiar enlace",
        "Abrir una repetición…",
        "o suelta un archivo .qvr en la página. Escape deja de reproducir.",
        "Mejores partidas",
        "enlace de la repetición",
        "haz clic para cerrar",
        "ver",
        "Aún no hay partidas guardadas.",
        "Comprobando cada partida…",
        "Todavía no hay partida que guardar.",
        "Guardado {1} ({2} bytes).",
        "Todavía no hay partida que compartir.",
        "Este navegador no puede crear enlaces de repetición: guarda el archivo.",
        "Enlace copiado: {1} caracteres.",
        "Copia el enlace de abajo: {1} caracteres.",
        "No se pudo crear el enlace: {1}",
        "No se pudieron leer las mejores partidas: {1}",
        "Las mejores partidas guardadas están dañadas; una nueva lista empieza con la próxima "
        "partida guardada.",
        "Este navegador no guarda partidas para esta página (su almacenamiento está desactivado).",
        "No se pudo guardar la partida: el almacenamiento del navegador está lleno o desactivado.",
        "Guardada entre las mejores: {1} ({2}, tus partidas).",
        "Guardada entre las mejores: {1} ({2}, partidas del piloto automático).",
        "archivo de repetición {1}",
        "enlace de repetición",
        "repetición guardada ({1})",
        "quilvarendos: {1} no válido: {2}",
        "mayor de {1} MB",
        "no se puede leer: {1}",
        "está dañado o cortado (no se descomprime)",
        "se descomprime en más de {1} MB",
        "este navegador no puede descomprimir enlaces de repetición",
        "no es base64url",
        "Repetición desincronizada.",
        "Repetición reproducida hasta el final sincronizada: {1} puntos.",
        "Repetición reproducida hasta su última línea (no tiene línea final).",
        "Repetición detenida tras {1} fotogramas.",
        "Repetición detenida.",
        "Intro: jugar.",
        "El enlace de esta partida ocuparía {1} KB, más de los {2} KB que cabe en un enlace: "
        "guárdala como archivo.",
        "La lista dañada de las mejores partidas no cabía junto a la nueva y se descartó.",
        "No se pudo guardar la partida: otras pestañas escribían la lista una y otra vez.",
    }},
}};

} // namespace

// For the German row of WORDS page_words_index gives 2, and the row at 2 in PANEL is German too;
// reordering one table without the other would mix the languages. w must refer to a row of WORDS,
// as page_words_for and english_words return it, because the row number comes from its address.
// Empty args suit the texts without places; in the others each place would vanish and leave the
// words around it.
std::string panel_words(const PageWords& w, PanelText t, std::string_view args) {
    // The cast turns a negative number into a huge one, so the single comparison below turns away
    // values on both sides of the range, count itself included. The text is then empty, and so is
    // the result, whatever args holds.
    const auto i = static_cast<size_t>(t);
    // The rows share one array type, so the size of the first stands for each of them. That size
    // does not show whether a row is complete: a row with too few strings still compiles, its last
    // texts are empty, and a string left out in the middle moves the later ones up by one.
    return fill_pieces(i < PANEL[0].size() ? PANEL[page_words_index(w)][i] : std::string_view(),
                       args);
}

// Each place counts its piece from the start of args, so a translation may put {2} before {1} or
// use one of them twice. "Saved {1} ({2} bytes)." with the pieces game.qvr and 512 gives "Saved
// game.qvr (512 bytes).". The caller must pass args with its full length: a view made from a plain
// C string ends at the first NUL and would hold just the first piece.
std::string fill_pieces(std::string_view text, std::string_view args) {
    std::string out;
    // Goes byte by byte. A brace is a single byte that does not occur inside a longer UTF-8
    // character, so Hebrew letters and curly quotes come through whole, one byte after another.
    for (size_t at = 0; at < text.size(); ++at) {
        // n is the character between the braces, or NUL when no place starts here. The length test
        // comes first, so neither index passes the end: in a text of 10 bytes a place can start at
        // 7 at the latest, where at + 2 is 9.
        const char n =
            at + 2 < text.size() && text[at] == '{' && text[at + 2] == '}' ? text[at + 1] : '\0';
        // One range test serves both cases, since NUL lies below '1'. "{0}", "{x}" and "{10}" are
        // no places and come out as written: this turn copies the brace, and the characters after
        // it take their own turns.
        if (n < '1' || n > '9') {
            out += text[at];
            continue;
        }
        // The n-th piece of args.
        std::string_view rest = args;
        // Skips n - 1 pieces by counting in digit characters: for '1' the loop does not run, for
        // '3' it runs twice. An empty piece still counts as one, so a caller can leave {1} blank
        // and fill {2}.
        for (char k = '1'; k < n && !rest.empty(); ++k) {
            const size_t nul = rest.find('\0');
            // Without a further NUL the pieces have run out; rest becomes empty, and the place
            // gets no text rather than the last piece again.
            rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
        }
        // The piece ends at the next NUL; for the last one find gives npos and substr takes what
        // is left. It goes straight to out and is not searched for places, so a file name that
        // contains "{2}" keeps it as written.
        out += rest.substr(0, rest.find('\0'));
        // Two here and one from the loop's own step pass the three characters of the place. In
        // "Saved {1} (" the place starts at 6, at becomes 8, and the next turn reads the space at
        // 9.
        at += 2;
    }
    return out;
}

} // namespace qv
