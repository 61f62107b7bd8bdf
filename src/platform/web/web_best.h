// The best games on the page. The page's script keeps the list in the
// browser's local storage (each entry: its date, mode, speed, kind, score
// and replay) and hands the entries here when the list is read; each one is
// proved by playing its replay again, ranked as the native list is, and a
// finished game is offered to the list. What is stored, and how, is the
// script's. Proving a game means playing all of it (five minutes of play take
// about 12 ms in a browser), so the page does it a slice at a time
// (page_best_work) between its other tasks, and once a session: a proof is
// kept by the replay's text.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/best_games.h"
#include "driver/driver.h"

namespace qv {

struct PageWords;

// Frames of a proof a slice plays. A proved frame costs about the same in
// every mode (the screen's CRC follows what changed, a few thousand pixels
// at most): 600 of them keep the page's one thread busy 2 to 3 ms in
// Chromium and Firefox, well within an animation frame (docs/PERFORMANCE.md).
constexpr uint64_t PROOF_SLICE_FRAMES = 600;

struct PageBestEntry {
    int stored = 0;   // its place in the stored list
    std::string date; // what the entry says: "2026-12-24 13:05"
    GameClaim claim;
    std::string replay; // its text, until its proof is taken
    ProvenGame proof;
    const std::string* content = nullptr; // its replay's text, once proved (in PageBest::proofs)
    BestStanding standing;
    std::string same_as; // for an entry of a game listed before it: that entry's date
};

struct PageBest {
    std::vector<PageBestEntry> entries;
    std::map<std::string, ProvenGame> proofs; // by replay text
    std::deque<std::string> waiting;          // replays to prove, in turn
    GameProof proving;                        // the first of them, once started
    bool started = false;
};

void page_best_clear(PageBest& b);

// Adds entry `stored` of the stored list: `fields` are its date, mode, kind,
// score and speed (frames a second), one a line; an entry kept before
// entries said their speed has none, and is listed at its replay's; `packed` its replay in the form
// links hold (see web_link.h; "" when the page could not inflate it). Its proof waits for
// page_best_work, unless it was made before.
void page_best_add(PageBest& b, int stored, std::string_view fields, std::string_view packed);

// A finished game's replay, to be proved before it is offered.
void page_best_queue(PageBest& b, const std::string& replay);

// Plays one slice of the proofs waiting; returns whether any is left.
bool page_best_work(PageBest& b);

// The list as shown (the proofs still waiting are made first), ranked (a
// list for each mode, speed and kind as the native list is, the player's
// games before the autopilot's, best first; the entries that do not count
// last), as JSON in the words of `w`:
// [{"stored", "number", "heading", "counts", "verified", "text"}, ...].
std::string page_best_json(PageBest& b, const PageWords& w);

// Whether the run that just ended may enter the list: a game played on the
// page (not watched) that ended with Escape or game over, as the native game
// keeps them.
bool page_best_candidate(const Driver& d);

// A finished game's `recording`, offered to the list read last (proved first
// if it is not yet): whether it
// is among the BEST_GAMES_KEPT best of its mode, speed and kind and not listed
// yet. JSON: {"keep": false} or {"keep": true, "mode", "fps", "where",
// "kind", "score", "drop"} (where: the mode and speed in the words of `w`;
// drop: the stored entry it pushes out, or -1).
std::string page_best_offer(PageBest& b, const PageWords& w, const std::string& recording);

} // namespace qv
