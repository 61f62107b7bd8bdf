/*
 * Holds the board server's help as constant tables and hands them out as a single page. Item
 * tables for options, exit codes and files are gathered into sections, and the sections into the
 * page that help_page returns. The server's --help and the build-time manual page both read that
 * page, so one edit here changes both. Nothing ties the wording to the code it describes:
 * defaults, limits and exit codes have to be kept in step by hand.
 */
#include "board/help.h"

namespace qv::board {

namespace {

// Adjacent literals join with nothing between them, so each piece carries its own trailing space;
// the \n characters separate the paragraphs.
constexpr std::string_view DESCRIPTION =
    "quilvarendos-board keeps a world board of quilvarendos games. Every submitted game is "
    "played again here with every frame checked before it ranks, so a score cannot be typed "
    "in. It answers a small JSON API over HTTP (submit a game, read the board, fetch any "
    "entry's replay, the daily challenge) and, with --page, serves the built page beside it, "
    "so one command hosts the whole game.\n"
    "The board is kept in SQLite (--data, the default) or in PostgreSQL (--database) for "
    "several server processes or machines. It prints listening on http://HOST:PORT when it "
    "is ready and stops on SIGINT or SIGTERM. TLS and the public address belong to a "
    "reverse proxy in front of it (nginx), which passes the client's address in X-Real-IP "
    "(--behind-proxy).";

// Each item is an option with its argument, then its description. An option added to the parser in
// main.cpp needs an entry here as well. Values such as board-data, the 30 seconds of slack and the
// 16 characters of a secret repeat what main.cpp sets or checks, so a change there has to be
// copied here.
constexpr HelpItem OPTIONS[] = {
    {"--data DIR", "keep the board in DIR/board.sqlite3, made when missing (default: "
                   "board-data)"},
    {"--database URL", "keep it in PostgreSQL instead (postgresql://..., or a libpq "
                       "connection string)"},
    {"--listen HOST:PORT", "where to listen (default 127.0.0.1:8080; port 0: any free one)"},
    {"--page DIR", "serve the built page (make web: build/web) at /"},
    {"--rate-limit N", "submissions a minute per client address (default 30; 0: no limit)"},
    {"--daily-slack S", "seconds a daily game may take beyond its own length (default 30)"},
    {"--secret-file FILE", "the daily challenge's secret, at least 16 characters (default: "
                           "made on first start, kept in the database)"},
    {"--threads N", "request workers (default 64)"},
    {"--verifiers N", "games proved at once; more wait in the jobs table (default: the cores; "
                      "0: every game waits there)"},
    {"--queue-workers N", "threads per process taking games from the jobs table (default 2)"},
    {"--timeout S", "seconds each read or write of a request may take (default 5)"},
    {"--behind-proxy", "the client's address is the reverse proxy's X-Real-IP header (only "
                       "behind a proxy that sets it: anyone else could choose their address)"},
    {"--cors-origin ORIGIN", "let pages from ORIGIN call the API too (default: same origin "
                             "only)"},
    {"--remove ID...", "remove the entries ID... and exit"},
    {"--help", "this text"},
};

// Mirrors the return values in main.cpp: a DbError or a database that does not open gives 1, as
// does a --remove with an entry missing, while usage_error gives 2 for a bad command line and for
// a secret that is too short.
constexpr HelpItem EXIT_CODES[] = {
    {"0", "stopped by SIGINT or SIGTERM, or every entry given to --remove removed"},
    {"1", "the database could not be opened or used, the address could not be listened on, "
          "or an entry given to --remove was not there"},
    {"2", "a bad command line, a --page that is not a folder or a --secret-file that holds "
          "too short a secret"},
};

// These paths are plain text and not derived from the packaging, so a file moved there must be
// changed here too. Only the first one depends on an option, the folder given to --data.
constexpr HelpItem FILES[] = {
    {"DIR/board.sqlite3", "the board with --data DIR, with its write-ahead log beside it"},
    {"/lib/systemd/system/quilvarendos-board.service",
     "the service of the Debian package: not enabled when installed (systemctl enable --now "
     "quilvarendos-board starts it), it runs the board as a user of its own, with SQLite in "
     "/var/lib/quilvarendos-board, on 127.0.0.1:8080"},
    {"/etc/default/quilvarendos-board", "the service's options (QUILVARENDOS_BOARD_OPTIONS)"},
    {"/usr/share/quilvarendos-board/page/", "the built page, when the package holds it"},
};

// A section carries either running text or a table of items: DESCRIPTION passes text and an empty
// list, the others an empty text and their table. The tables stand at namespace scope and last as
// long as the program, whatever a section keeps of them.
const HelpSection SECTIONS[] = {
    {"", "DESCRIPTION", DESCRIPTION, {}, ""},
    {"Options", "OPTIONS", "", OPTIONS, "", true},
    {"Exit status", "EXIT STATUS", "", EXIT_CODES, ""},
    {"Files", "FILES", "", FILES, ""},
};

const HelpPage PAGE = {"quilvarendos-board",
                       "the world board of quilvarendos, which proves every game it ranks",
                       "[options]", SECTIONS};

} // namespace

// The reference is to the one constant page, valid for the whole run, so callers may hold on to
// it.
const HelpPage& help_page() {
    return PAGE;
}

} // namespace qv::board
