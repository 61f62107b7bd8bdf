// Attract mode: while a game's end screen stays up and nothing is pressed for
// a while, the best kept games of that game's mode play one after another,
// each as a replay plays, until something is pressed; then the end screen
// comes back. Decided here once, from the clock readings the host hands in;
// the host finds the kept games and plays them. No I/O, no clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/modes.h"

namespace qv {

// How long the end screen waits for a press before the kept games play.
inline constexpr uint64_t DEFAULT_ATTRACT_AFTER_S = 30;

// A kept game as the choice sees it.
struct AttractCandidate {
    Mode mode;
    int32_t score = 0;
    bool counts = false; // verified and among the best of its list
};

// The kept games to show after a game of `mode`, as indices into `kept`:
// those of that mode that count, the best score first (of equal scores, the
// one earlier in `kept`).
std::vector<size_t> attract_playlist(const std::vector<AttractCandidate>& kept, Mode mode);

struct Attract {
    uint64_t after_ms = DEFAULT_ATTRACT_AFTER_S * 1000; // 0: never
    uint64_t idle_since_ms = 0;
    size_t games = 0;     // in the playlist
    size_t next = 0;      // the one to show next
    bool showing = false; // a kept game plays now
};

// A game has ended and its end screen is up: idle from `now_ms`, the
// playlist of `games` from its start.
void attract_begin(Attract& a, uint64_t after_ms, size_t games, uint64_t now_ms);

// Something was pressed at `now_ms`: idle from then, the best first again
// the next time. Returns whether a kept game was showing, which then stops:
// the end screen comes back.
bool attract_pressed(Attract& a, uint64_t now_ms);

// At the end screen: the playlist's entry to show now, if it is time. It
// shows until it ends (attract_shown) or something is pressed.
std::optional<size_t> attract_due(Attract& a, uint64_t now_ms);

// The kept game shown has ended (or could not be shown): the next one,
// round the playlist again after its last; none once nothing is showing.
std::optional<size_t> attract_shown(Attract& a);

} // namespace qv
