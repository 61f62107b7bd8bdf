/*
 * Picks the kept games to replay at an idle end screen and steps through them, as functions over
 * an Attract the caller holds. attract_begin resets it, attract_due starts a showing once the wait
 * is over, attract_shown moves on and attract_pressed stops it.
 */
#include "driver/attract.h"

#include <algorithm>

namespace qv {

std::vector<size_t> attract_playlist(const std::vector<AttractCandidate>& kept, Mode mode) {
    std::vector<size_t> list;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].counts && kept[i].mode.width == mode.width &&
            kept[i].mode.height == mode.height)
            list.push_back(i);
    std::stable_sort(list.begin(), list.end(),
                     [&](size_t a, size_t b) { return kept[a].score > kept[b].score; });
    return list;
}

void attract_begin(Attract& a, uint64_t after_ms, size_t games, uint64_t now_ms) {
    a.after_ms = after_ms;
    a.idle_since_ms = now_ms;
    a.games = games;
    a.next = 0;
    a.showing = false;
}

bool attract_pressed(Attract& a, uint64_t now_ms) {
    // The whole wait starts over, even when the press only stopped a showing.
    a.idle_since_ms = now_ms;
    const bool was = a.showing;
    a.showing = false;
    a.next = 0; // the next time, the best first again
    return was;
}

std::optional<size_t> attract_due(Attract& a, uint64_t now_ms) {
    if (a.showing || a.after_ms == 0 || a.games == 0) return std::nullopt;
    // A clock read before the last press (readings from two sources) is not yet due.
    if (now_ms < a.idle_since_ms || now_ms - a.idle_since_ms < a.after_ms) return std::nullopt;
    // Until a press clears this, further calls return nothing.
    a.showing = true;
    if (a.next >= a.games) a.next = 0;
    return a.next;
}

std::optional<size_t> attract_shown(Attract& a) {
    if (!a.showing || a.games == 0) return std::nullopt;
    // With three games, next runs 0, 1, 2, 0; a lone game repeats.
    a.next = (a.next + 1) % a.games;
    return a.next;
}

} // namespace qv
