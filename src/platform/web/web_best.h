// The best games on the page. The page's script keeps the list in the
// browser's local storage (each entry: its date, mode, kind, score and
// replay) and hands the entries here when the list is read; each one is
// proved by playing its replay again (a replay is played once a session: the
// proof is kept by its text), ranked as the native list is, and a finished
// game is offered to the list. What is stored, and how, is the script's.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/best_games.h"
#include "driver/driver.h"

namespace qv {

struct PageBestEntry {
    int stored = 0;   // its place in the stored list
    std::string date; // what the entry says: "2026-12-24 13:05"
    GameClaim claim;
    ProvenGame proof;
    bool counts = false;
};

struct PageBest {
    std::vector<PageBestEntry> entries;
    std::map<std::string, ProvenGame> proofs; // by replay text
};

void page_best_clear(PageBest& b);

// Adds entry `stored` of the stored list: `fields` are its date, mode, kind
// and score, one a line; `packed` its replay in the form links hold (see
// web_link.h; "" when the page could not inflate it). The replay is played
// here, unless it was before.
void page_best_add(PageBest& b, int stored, std::string_view fields, std::string_view packed);

// The list as shown, ranked (by mode, the player's games before the
// autopilot's, best first; the entries that do not count last), as JSON:
// [{"stored", "number", "heading", "counts", "verified", "text"}, ...].
std::string page_best_json(PageBest& b);

// Whether the run that just ended may enter the list: a game played on the
// page (not watched) that ended with Escape or game over, as the native game
// keeps them.
bool page_best_candidate(const Driver& d);

// A finished game's `recording`, offered to the list read last: whether it
// is among the ten best of its mode and kind. JSON: {"keep": false} or
// {"keep": true, "mode", "kind", "score", "drop"} (drop: the stored entry it
// pushes out, or -1).
std::string page_best_offer(PageBest& b, const std::string& recording);

} // namespace qv
