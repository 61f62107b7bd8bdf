// The best games on this machine: one replay file per game in
// $XDG_DATA_HOME/quilvarendos/best/ (~/.local/share/... without it), named
// DATE-TIME-MODE-FPSfps-KIND-SCORE.qvr (entries kept before the speed was
// part of the name, DATE-TIME-MODE-KIND-SCORE.qvr, still count). The name
// only claims; every entry is played again when the list is read (or its
// proof remembered by its content's hash, see best_proofs.h), and one whose
// replay does not prove its name is shown as not verified and never counts.
// Each file is written beside its name and takes a free name atomically, so
// games kept at once never lose one another and a game killed while keeping
// a game leaves the list as it was.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "driver/best_games.h"

namespace qv {

// Kept files larger than this are no game's: refused unread.
constexpr uint64_t MAX_KEPT_FILE_BYTES = 16u * 1024u * 1024u;

struct StoredGame {
    std::string name; // the file's name in the folder
    std::string date; // "2026-12-23 23:59", from the name
    std::string hash; // of its bytes ("" when they could not be read)
    ProvenGame proof;
    BestStanding standing;
    std::string same_as; // for an entry of a game listed before it: that entry's name
    bool counts() const { return standing.standing == Standing::counts; }
};

// The folder, or "" when neither XDG_DATA_HOME nor HOME is set.
std::string best_games_dir();

// Every entry, proved (in parallel), in list order: by mode and speed, the
// player's games before the autopilot's, best first; the entries that do not
// count last. A folder that is not there holds no games; one that cannot be
// read is an error (false, with the reason).
bool read_best_games(const std::string& dir, std::vector<StoredGame>& games, std::string& error);

// Keeps a finished game if it is among the best of its list, and drops the
// one it pushes out. Returns false with `error` only when it could not be
// kept; `kept` is the new entry's name, or "".
bool keep_if_best(const std::string& dir, const std::string& replay_text, const std::tm& when,
                  std::string& kept, std::string& error);

// The list as --scores prints it, numbered from 1.
std::string format_best_games(const std::vector<StoredGame>& games);

// The file of entry `which` (its number in the list, or its name), or "".
// A number past the list's end, or a folder that cannot be read, sets `error`.
std::string find_best_game(const std::string& dir, const std::string& which, std::string& error);

} // namespace qv
