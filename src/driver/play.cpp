#include "driver/play.h"

#include "driver/speeds.h"

namespace qv {

namespace {

void set_player_pause(Play& p, bool on) {
    if (p.player_paused == on) return;
    p.player_paused = on;
    p.fresh_clock = true; // the frames due meanwhile are not made up
}

} // namespace

void play_started(Play& p, const Driver& d) {
    p.player_paused = false;
    p.fresh_clock = true;
    p.leave = false;
    p.next = NextGame::none;
    if (play_watching(d)) p.fps = d.setup.fps; // a replay plays at its own pace
}

bool play_act(Play& p, Driver& d, HostAction a) {
    switch (a) {
    case HostAction::toggle_pause:
        if (!play_running(d)) return false;
        p.any_key = true;
        set_player_pause(p, !p.player_paused);
        return true;
    case HostAction::restart:
        // A replay is someone's game as it was played: it is only watched.
        if (!d.started || play_watching(d)) return false;
        p.any_key = true;
        if (!driver_done(d)) driver_stop(d, RunEnd::restarted);
        p.next = NextGame::same_seed;
        return true;
    case HostAction::play_again:
        if (!play_offers_again(p, d)) return false;
        p.next = NextGame::again;
        return true;
    case HostAction::next_speed: // between games too: the next one's pace
        if (!play_watching(d)) p.fps = next_speed_fps(p.fps);
        p.fresh_clock = true;
        return true;
    case HostAction::stop:
        if (play_running(d)) driver_stop(d, RunEnd::stopped);
        p.leave = true;
        return true;
    case HostAction::mute: // whenever: the game's pixels and keys never see it
        p.muted = !p.muted;
        return true;
    case HostAction::fullscreen:
    case HostAction::screenshot:
    case HostAction::save_clip:
        return true;
    case HostAction::submit: // a game played here, once it is over: not a replay watched
        return play_ended(d) && !play_watching(d);
    }
    return false;
}

bool play_key(Play& p, Driver& d, Keystroke k) {
    // While watching with the viewer its keys drive it, at the end too.
    if (p.viewer && play_watching(d) && d.started) {
        if (const std::optional<ViewerAction> a = viewer_action_for_key(k)) {
            viewer_act(*p.viewer, *a);
            p.any_key = true;
            p.fresh_clock = true;
            return true;
        }
    }
    const bool escape = k == plain_key(pc::ESCAPE);
    const bool enter = k == plain_key(pc::ENTER);
    if (!d.started) {
        if (enter) p.next = NextGame::again; // the page's first game
        return enter;
    }
    if (driver_done(d)) {
        if (escape) p.leave = true;
        return escape || (enter && play_act(p, d, HostAction::play_again));
    }
    p.any_key = true;
    if (play_paused(p)) {
        if (!escape) return false; // the keys waiting in the queue stay queued
        set_player_pause(p, false);
    }
    return driver_key(d, k);
}

void play_set_away(Play& p, bool away) {
    if (p.away == away) return;
    p.away = away;
    p.fresh_clock = true;
}

bool play_offers_again(const Play& p, const Driver& d) {
    if (!play_ended(d)) return false;
    if (p.host == HostKind::page) return true;
    const PlayStage s = play_stage(p, d);
    return s == PlayStage::game_over || s == PlayStage::replay_finished;
}

PlayStage play_stage(const Play& p, const Driver& d) {
    if (!d.started) return PlayStage::not_started;
    if (!driver_done(d)) {
        if (play_paused(p)) return PlayStage::paused;
        return play_watching(d) ? PlayStage::watching : PlayStage::playing;
    }
    switch (d.end) {
    case RunEnd::replay_out_of_sync:
    case RunEnd::stopped:
    case RunEnd::restarted:
        return PlayStage::left;
    default:
        break;
    }
    if (play_watching(d) && (d.checker.reached_end_line || d.end == RunEnd::replay_finished))
        return PlayStage::replay_finished;
    if (d.end == RunEnd::game_over) return PlayStage::game_over;
    if (d.end == RunEnd::frame_limit) return PlayStage::stopped;
    return PlayStage::left; // Escape
}

NextGame play_take_next(Play& p) {
    const NextGame n = p.next;
    p.next = NextGame::none;
    return n;
}

} // namespace qv
