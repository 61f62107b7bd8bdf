/*
 * Holds the program's help as tables of terms and texts and lays them out as plain text. Items
 * make up SECTIONS, and those make up PAGE, which help_page hands out; usage_text walks a page
 * section by section, paragraphs splits prose, and wrap_text breaks a text into lines of
 * HELP_WIDTH columns at most where its words allow. The --mode entry is computed from the mode
 * table at compile time, so it follows the supported modes, while the text on kept games is joined
 * when the program starts.
 */
#include "driver/help.h"

#include <algorithm>
#include <array>
#include <string>

#include "driver/best_games.h"
#include "gfx/modes.h"

namespace qv {

namespace {

// --mode's text, "screen mode: 640x200, ..., 640x480 (default), ...", made
// from the mode table when the program is built.
constexpr std::string_view MODE_PREFIX = "screen mode: ";
constexpr std::string_view DEFAULT_MARK = " (default)";

// Counts decimal digits by dividing down: 640 goes to 64 and then 6, giving 3, and 0 gives 1. v
// must not be negative.
constexpr size_t digits(int v) {
    size_t n = 1;
    for (; v >= 10; v /= 10)
        ++n;
    return n;
}

constexpr bool is_default(Mode m) {
    return m.width == DEFAULT_MODE.width && m.height == DEFAULT_MODE.height;
}

// The text, or with `out` null only its length.
constexpr size_t mode_help(char* out) {
    // The position moves on whether or not anything is written, so the measuring pass and the
    // writing pass agree on the length. Text added without going through put or put_number must
    // keep to this, or MODE_HELP gets the wrong size.
    size_t at = 0;
    const auto put = [&](std::string_view s) {
        for (const char c : s) {
            if (out) out[at] = c;
            ++at;
        }
    };
    const auto put_number = [&](int v) {
        const size_t n = digits(v);
        // Fills the number from its last digit back: for 640 at position 0, '0' goes to index 2,
        // '4' to 1 and '6' to 0. The position moves only afterwards, as the writes count from the
        // number's start.
        for (size_t i = n; i-- > 0; v /= 10)
            if (out) out[at + i] = static_cast<char>('0' + v % 10);
        at += n;
    };
    put(MODE_PREFIX);
    bool first = true;
    for (const Mode m : SUPPORTED_MODES) {
        if (!first) put(", ");
        first = false;
        put_number(m.width);
        put("x");
        put_number(m.height);
        if (is_default(m)) put(DEFAULT_MARK);
    }
    return at;
}

// Runs mode_help twice during compilation, first for the length that becomes the array's size,
// then to fill it. There is no terminating zero, so a user must pass the size along, as the --mode
// entry does.
constexpr auto MODE_HELP = [] {
    std::array<char, mode_help(nullptr)> text{};
    mode_help(text.data());
    return text;
}();

// The '\n' parts two paragraphs: paragraphs() wraps each on its own and puts a blank line between
// them. The breaks between the quoted pieces are only in the source and do not show.
constexpr std::string_view DESCRIPTION =
    "A cannon stands at the bottom of the play field and turns under the arrow keys; the space "
    "bar fires (at most five bullets fly at once). A ring-shaped target with a cross flies a "
    "random path, faster at every level. Hit it close to its centre for up to 200 points; let "
    "it reach the cannon and you lose a life. Six levels, and a status panel with Hebrew "
    "labels.\n"
    "With S as the first argument the game plays itself until you press a key. With "
    "--headless it runs on an in-memory screen as fast as it can and prints one summary line "
    "at the end, such as: end=game_over frames=3913 score=3348 level=7 lives=6 enemies=5 "
    "seed=1. The same seed, mode and keys always give the same game, pixel for pixel.";

// The longest terms here have 14 characters, so usage_text starts this section's texts at column
// 18: 2 of indent, the term, and 2 of gap.
constexpr HelpItem KEYS[] = {
    {"Left, Right", "turn the cannon one step (3.6 degrees), up to lying flat (held: repeats)"},
    {"Space", "fire from the barrel's tip"},
    {"Escape", "quit, at once"},
    {"P, Pause", "pause, and go on (in the window)"},
    {"R", "restart: the same game again from its start, with its seed (not while watching)"},
    {"M", "sound off and on (remembered in the settings file; see --mute)"},
    {"Ctrl+S", "next speed: slow, normal, fast, shown in the title (a recording keeps the "
               "speed it started at)"},
    {"Enter", "after a game: play again (after a replay: watch it again)"},
    {"B", "after a game: send it to the world board (--board URL and --name NAME, or "
          "$XDG_CONFIG_HOME/quilvarendos/board.conf); the board's answer is in the title"},
    {"while watching",
     "Space plays and pauses, comma and period step a frame back and forward, Left and Right "
     "jump 5 seconds, - and + (or [ and ]) change the speed from 1/4x to 16x, Home and End go "
     "to the first and the last frame; a click on the bar below the picture seeks there"},
    {"F11, Alt+Enter", "fullscreen on and off (in the window)"},
    {"F9", "save the last 30 seconds of play as an animated GIF in the current directory and "
           "print its name (in the window)"},
    {"F12", "save the screen as an indexed PNG in the current directory and print its name"},
    {"a gamepad", "the d-pad or the left stick turns, A fires, Start pauses, Y restarts, "
                  "Back quits"},
    {"remapping", "every key and button above can be moved with key.NAME=KEY and pad.NAME=BUTTON "
                  "lines in the settings file, e.g. key.left=a (see --reset-keys)"},
};

constexpr std::string_view OPTIONS_PROSE =
    "Options may stand anywhere, as --opt value or --opt=value; -- ends them. Given twice, the "
    "last one counts. Other arguments are ignored (one that looks like a slip gets a warning).";

// The longest term, "--keys SCRIPT|@FILE" with 19 characters, needs exactly MAX_TEXT_COLUMN: 2 +
// 19 + 2 = 23. A longer one would go on a line of its own.
constexpr HelpItem OPTIONS[] = {
    {"--autopilot", "play by itself (same as S first)"},
    {"--mode WxH", {MODE_HELP.data(), MODE_HELP.size()}},
    {"--seed N", "random seed, 0 to 4294967295 (default: from the time of day)"},
    {"--headless", "no window, no pacing; print a summary line at the end"},
    {"--frames N", "stop after N frames (0: right after start-up)"},
    {"--keys SCRIPT|@FILE",
     "keys to press before given frames, e.g. \"3:left 3:space 90:esc\" (FRAME:KEY, KEY being "
     "left, right, up, down, space, esc, enter or #N, a character code)"},
    {"--trace FILE", "write a JSON Lines trace of every frame (- for standard output)"},
    {"--screenshot F.png", "save the final screen as an indexed PNG"},
    {"--scale N", "window size as N times 640x480"},
    {"--fullscreen", "start in fullscreen"},
    {"--speed NAME", "slow (8 frames a second), normal (12, the default) or fast (20)"},
    {"--fps N", "exact frames per second, 0 for back to back (wins over --speed)"},
    {"--no-pause", "keep running when the window loses the focus"},
    {"--attract-after S",
     "at a game's end, play the best kept games of its mode after S seconds without a press "
     "(0: never; default 30)"},
    {"--show-keys", "show the keys the game takes, and who plays, in a bar below the picture "
                    "(always shown while watching a replay)"},
    {"--mute", "no sound in the window this time (M mutes and unmutes, and is remembered)"},
    {"--reset-keys", "put the settings file's keys and gamepad buttons back to the defaults"},
    {"--volume N", "sound volume from 0 to 100 for this run (default: the settings file's, or 70)"},
    {"--palette NAME",
     "show the game in exact colours, or in protanopia, deuteranopia, tritanopia or "
     "high-contrast: colours kept apart for that colour vision (screenshots carry it); for this "
     "run: the window otherwise shows the settings file's palette= line, or exact"},
    {"--record FILE", "record the game as a replay file"},
    {"--replay FILE",
     "play a replay back (in the window at its pace, or with --headless as fast as possible, "
     "checking it); FILE may be a number or a name from --scores"},
    {"--from N", "with --replay in the window: start watching at frame N (the frames before it "
                 "still run and are checked)"},
    {"--race FILE",
     "race a recorded game: play its seed, mode and pace while it plays along in lockstep, "
     "frame for frame; at the end a second line gives its summary (rival: ...)"},
    {"--scores", "list the best games kept, each proven by replaying it, and exit"},
    {"--submit FILE.qvr",
     "send a replay to a world board (with --board URL and --name NAME), which plays it again "
     "before it ranks, and exit"},
    {"--board URL", "the world board's address, e.g. http://127.0.0.1:8080 (--submit, and B at "
                    "the end of a game in the window)"},
    {"--name NAME", "the name to show on the world board (1 to 16 characters; the window also "
                    "reads board = and name = from $XDG_CONFIG_HOME/quilvarendos/board.conf)"},
    {"--clip FILE.gif", "save the game as an animated GIF, 30 frames a second"},
    {"--clip-size WxH",
     "the clip's 4:3 size (default: 640x480, or the next size that keeps every pixel of the "
     "mode)"},
    {"--help, -h", "print this help and exit"},
    {"--version", "print the version and exit"},
};

// The replay rows have to agree with run_exit_code in driver.cpp, which tells a replay out of sync
// from one that lacks its end line.
constexpr HelpItem EXIT_CODES[] = {
    {"0", "the game ended (Escape, game over, the frame limit, the window closed, or SIGINT, "
          "SIGTERM, SIGHUP or SIGQUIT) and every output was written; --submit: the board took "
          "the game"},
    {"1", "no graphics display (the one line Graphics Error ...), or an output could not be "
          "written: one message names it; --submit: no board answered, or it could not take the "
          "game now"},
    {"2", "a bad option or input file, or two of --replay, --keys @FILE, --trace, --record, "
          "--screenshot and --clip naming the same file: nothing was started or written; "
          "--submit: the board refused the game (it says why)"},
    {"3", "a replay went out of sync"},
    {"4", "a replay played in sync to its last line but has no end line (a recording cut "
          "short)"},
};

constexpr std::string_view FILES_PROSE =
    "--trace, --record, --screenshot and --clip write - as standard output (the summary line "
    "then goes to standard error); a device or a pipe is written directly; a folder, or a place "
    "where no file can be made, is refused before the game starts.";

// How many games a list keeps is said in words, from the one number.
const std::string BEST_GAMES_TEXT =
    "the best games played in the window, " + count_in_words(BEST_GAMES_KEPT) +
    " per mode and speed and apart for the autopilot, each a replay, with the proofs made of "
    "them (.proofs: remove it to have every entry played again) "
    "(~/.local/share/quilvarendos/best/ without XDG_DATA_HOME)";

// Stands after BEST_GAMES_TEXT because it is built from that string at program start, and objects
// in one source file are initialised from top to bottom. Static initialisers in other source files
// must not count on this table being ready.
const HelpItem FILES[] = {
    {"NAME-XXXXXX.part",
     "an output file while it is written, beside its NAME; moved into place when it is "
     "complete, so an existing NAME is only ever replaced by a whole new file, and removed if "
     "the run fails. A killed run leaves it behind: a recording there plays as a partial replay"},
    {"quilvarendos-YYYYMMDD-HHMMSS.png", "the screen saved with F12, in the current directory"},
    {"quilvarendos-YYYYMMDD-HHMMSS.gif",
     "the last 30 seconds saved with F9, in the current directory"},
    {"$XDG_DATA_HOME/quilvarendos/best/", BEST_GAMES_TEXT},
};

// usage_text prints the sections in this order and leaves out whichever of prose, items and
// closing text is empty.
const HelpSection SECTIONS[] = {
    {"", "DESCRIPTION", DESCRIPTION, {}, ""},
    {"Keys", "", "", KEYS, "Every other key is read and ignored."},
    {"Options", "OPTIONS", OPTIONS_PROSE, OPTIONS, "", true},
    {"Exit status", "EXIT STATUS", "", EXIT_CODES, ""},
    {"Output files", "FILES", FILES_PROSE, FILES, ""},
};

const HelpPage PAGE = {"quilvarendos", "a 16-colour arcade target game", "[S] [options]", SECTIONS};

constexpr size_t HELP_WIDTH = 79;
constexpr size_t TERM_INDENT = 2;
constexpr size_t TERM_GAP = 2;
constexpr size_t MAX_TEXT_COLUMN = 23; // a longer term stands on a line of its own

// Each '\n'-separated paragraph of `prose`, wrapped, with blank lines between.
std::string paragraphs(std::string_view prose, size_t indent) {
    std::string out;
    while (!prose.empty()) {
        const size_t end = prose.find('\n');
        // wrap_text ends each paragraph with a newline, so one more makes the blank line between
        // two.
        if (!out.empty()) out += '\n';
        out +=
            std::string(indent, ' ') + wrap_text(prose.substr(0, end), indent, indent, HELP_WIDTH);
        // Without the test for npos, end + 1 would wrap round to 0, nothing would be removed and
        // the loop would not end.
        prose.remove_prefix(end == std::string_view::npos ? prose.size() : end + 1);
    }
    return out;
}

} // namespace

const HelpPage& help_page() {
    return PAGE;
}

// Fills lines greedily, word by word. first_column is how far the caller's own text already
// reaches on the first line; later lines begin with indent spaces. Runs of spaces shrink to one,
// and the result ends in a newline even for empty text. A '\n' inside the text is not seen as a
// break, so the text must be split at newlines beforehand, as paragraphs does.
std::string wrap_text(std::string_view text, size_t indent, size_t first_column, size_t width) {
    std::string out;
    size_t column = first_column;
    bool line_empty = true;
    while (!text.empty()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        const size_t length = std::min(text.find(' '), text.size());
        // The 1 is the space before the word: with a width of 79, a word of 3 after column 75 just
        // fits and one of 4 moves down. A word too long for a whole line stays on an otherwise
        // empty one and runs over, since breaking again would gain nothing.
        if (!line_empty && column + 1 + length > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++column;
        }
        out += text.substr(0, length);
        column += length;
        line_empty = false;
        text.remove_prefix(length);
    }
    out += '\n';
    return out;
}

std::string usage_text(const HelpPage& page) {
    std::string out = "Usage: " + std::string(page.name) + " " + std::string(page.synopsis) + "\n";
    if (!page.summary.empty()) {
        std::string summary(page.summary);
        // Raises an ASCII letter only: 'a' is 97 and 'A' is 65, hence the 32.
        if (summary[0] >= 'a' && summary[0] <= 'z') summary[0] = static_cast<char>(summary[0] - 32);
        out += summary + ".\n";
    }
    for (const HelpSection& s : page.sections) {
        out += '\n';
        const size_t indent = s.title.empty() ? 0 : TERM_INDENT;
        if (!s.title.empty()) out += std::string(s.title) + ":\n";
        out += paragraphs(s.prose, indent);
        if (!s.prose.empty() && !s.items.empty()) out += '\n';
        // The items' text starts in one column, after the longest term that fits.
        size_t column = 0;
        for (const HelpItem& item : s.items)
            column = std::max(column, TERM_INDENT + item.term.size() + TERM_GAP);
        // Caps the column so that one long term does not push the other texts far right: the file
        // list's longest term, 33 characters, asks for column 37 and gets 23.
        column = std::min(column, MAX_TEXT_COLUMN);
        for (const HelpItem& item : s.items) {
            std::string line = std::string(TERM_INDENT, ' ') + std::string(item.term);
            // A term that leaves no room for the gap goes out alone, and the emptied line then
            // becomes pure padding for its text. In the file list "NAME-XXXXXX.part" needs 2 + 16
            // + 2 = 20 of the 23 columns and shares its line; the dated picture names, with 32
            // characters, do not.
            if (line.size() + TERM_GAP > column) {
                out += line + '\n';
                line.clear();
            }
            line.resize(column, ' ');
            // The line is exactly as long as the column here, so the text begins there and its
            // further lines are indented to the same place.
            out += line + wrap_text(item.text, column, column, HELP_WIDTH);
        }
        if (!s.after.empty()) out += '\n' + paragraphs(s.after, indent);
    }
    return out;
}

std::string usage_text() {
    return usage_text(help_page());
}

} // namespace qv
