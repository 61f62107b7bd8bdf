#include "platform/web/web_attract.h"

#include <memory>
#include <vector>

#include "driver/play.h"
#include "driver/replay_check.h"
#include "platform/web/web_page.h"

namespace qv {

namespace {

// The frame clock counts microseconds.
constexpr uint64_t TICKS_PER_MS = 1000;

bool shown_counts(const PageBestEntry& e) {
    return e.content != nullptr && e.standing.standing == Standing::counts;
}

// The kept games to show after the game on screen, best first, as entries
// of p.best. The list may be read again while the end screen waits (a game
// kept, the panel opened), so it is chosen afresh each time.
std::vector<const PageBestEntry*> playlist(const Page& p) {
    std::vector<AttractCandidate> kept;
    kept.reserve(p.best.entries.size());
    for (const PageBestEntry& e : p.best.entries)
        kept.push_back({e.proof.mode, e.proof.score, shown_counts(e)});
    std::vector<const PageBestEntry*> list;
    for (const size_t i : attract_playlist(kept, p.driver.setup.mode))
        list.push_back(&p.best.entries[i]);
    return list;
}

// Starts kept game `e` in the attract driver; false when it cannot be shown.
bool start_shown(PageAttract& a, const PageBestEntry& e, uint64_t now_ms) {
    auto playback = std::make_shared<ReplayPlayback>();
    std::string error;
    StringLineSource first(*e.content);
    if (!prepare_replay(first, std::make_unique<StringLineSource>(*e.content), *playback, error))
        return false;
    a.driver = Driver{};
    if (!driver_start(a.driver, replay_setup(std::move(playback)), DisplayFacts{}).empty())
        return false;
    a.shown = *e.content;
    a.clock = make_frame_clock(1000 * TICKS_PER_MS, a.driver.setup.fps, now_ms * TICKS_PER_MS);
    return true;
}

void stop_shown(PageAttract& a) {
    a.driver = Driver{};
    a.shown.clear();
}

} // namespace

bool page_attract_follows(const Page& p) {
    return p.opts.attract_after_s > 0 && play_ended(p.driver) && !p.replays.watching;
}

bool page_attract_showing(const Page& p) {
    return p.attract.attract.showing && p.attract.driver.started;
}

void page_attract_reset(Page& p) {
    p.attract.begun = false;
    p.attract.attract = Attract{};
    stop_shown(p.attract);
}

int page_attract_tick(Page& p, uint64_t now_ms) {
    PageAttract& a = p.attract;
    if (!page_attract_follows(p)) {
        if (a.begun) page_attract_reset(p);
        return 0;
    }
    a.last_ms = now_ms;
    if (!a.begun) {
        attract_begin(a.attract, p.opts.attract_after_s * 1000, 0, now_ms);
        a.begun = true;
    }
    int result = ATTRACT_WAIT;
    if (!a.attract.showing) {
        const std::vector<const PageBestEntry*> list = playlist(p);
        a.attract.games = list.size();
        size_t not_shown = 0; // in a row: when none can be shown, none is tried again
        for (std::optional<size_t> i = attract_due(a.attract, now_ms); i;
             i = attract_shown(a.attract)) {
            if (start_shown(a, *list[*i], now_ms)) {
                p.repaint_all = true;
                break;
            }
            if (++not_shown >= list.size()) {
                attract_begin(a.attract, 0, 0, now_ms);
                return 0;
            }
        }
        if (!a.attract.showing) return result;
    }
    int ran = 0;
    while (play_running(a.driver) && frame_decision(a.clock, now_ms * TICKS_PER_MS).run) {
        driver_step(a.driver);
        ++ran;
    }
    if (ran > 0 && page_take_changes(p)) result |= PAGE_DRAW;
    if (!play_running(a.driver)) {
        // Its end: the next kept game from the next frame on.
        stop_shown(a);
        const std::vector<const PageBestEntry*> list = playlist(p);
        a.attract.games = list.size();
        const std::optional<size_t> next = attract_shown(a.attract);
        if (!next || !start_shown(a, *list[*next], now_ms)) {
            attract_pressed(a.attract, now_ms); // the end screen again, waiting afresh
            p.repaint_all = true;
            if (page_take_changes(p)) result |= PAGE_DRAW;
            return result;
        }
    }
    return result | ATTRACT_SHOWING;
}

bool page_attract_pressed(Page& p, uint64_t now_ms) {
    PageAttract& a = p.attract;
    if (!a.begun) return false;
    if (!attract_pressed(a.attract, now_ms)) return false;
    stop_shown(a);
    p.repaint_all = true;
    page_take_changes(p);
    return true;
}

} // namespace qv
