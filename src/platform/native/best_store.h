// The best games on this machine: one replay file per game in
// $XDG_DATA_HOME/quilvarendos/best/ (~/.local/share/... without it), named
// DATE-TIME-MODE-KIND-SCORE.qvr. The name only claims; every entry is played
// again when the list is read, and one whose replay does not prove its name
// is shown as not verified and never counts. Each file is written beside its
// name and moved into place, so a game killed while keeping a game leaves the
// list as it was.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "driver/best_games.h"

namespace qv {

struct StoredGame {
    std::string name; // the file's name in the folder
    std::string date; // "2026-12-23 23:59", from the name
    ProvenGame proof;
    bool counts = false; // verified, and among the best of its mode and kind
};

// The folder, or "" when neither XDG_DATA_HOME nor HOME is set.
std::string best_games_dir();

// Every entry, played again (in parallel), in list order: by mode, the
// player's games before the autopilot's, best first; the entries that do not
// count last.
std::vector<StoredGame> read_best_games(const std::string& dir);

// Keeps a finished game if it is among the best of its mode and kind, and
// drops the one it pushes out. Returns false with `error` only when a file
// could not be written; `kept` is the new entry's name, or "".
bool keep_if_best(const std::string& dir, const std::string& replay_text, const std::tm& when,
                  std::string& kept, std::string& error);

// The list as --scores prints it, numbered from 1.
std::string format_best_games(const std::vector<StoredGame>& games);

// The file of entry `which` (its number in the list, or its name), or "".
std::string find_best_game(const std::string& dir, const std::string& which);

} // namespace qv
