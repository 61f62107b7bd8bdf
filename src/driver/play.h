// The play: what a player asks of a front end beyond the game's own keys
// (pause, restart, another game, the pace, stop, ...), decided here once for
// every host. A host maps its events (keys, buttons, the window's close, the
// page going out of sight) to `HostAction`s and keystrokes, hands them to
// play_act and play_key, carries out what the play then asks for (start the
// next game, start the frame schedule afresh, close) and shows what
// play_stage says. No I/O, no clock.
//
// Adding an action: an enumerator in host_action.h, its case in play_act
// (play.cpp), and a line in each host's key map (desktop/keymap.cpp,
// web/page_input.cpp).
#pragma once

#include <cstdint>

#include "driver/driver.h"
#include "driver/host_action.h"
#include "driver/viewer.h"

namespace qv {

// The game the host is asked to start next.
enum class NextGame : uint8_t {
    none,
    again,     // another game: a new seed unless one was given, the replay again
    same_seed, // the game just played, from its start, with its seed
};

// What the host shows.
enum class PlayStage : uint8_t {
    not_started,     // no game yet (the page before its first)
    playing,         // a game runs
    watching,        // a replay plays
    paused,          // by the player, or the focus or the page went elsewhere
    game_over,       // the final picture stays up; another game is offered
    replay_finished, // the replay's last picture stays up; watching again is offered
    stopped,         // --frames reached: the last picture stays (the page offers another)
    left,            // the player left (Escape, a stop) or restarted, or the replay lost its sync
};

// Whether a host can go away at the end: the window closes once the player
// has left; a page stays and offers another game after every end.
enum class HostKind : uint8_t { window, page };

struct Play {
    HostKind host = HostKind::window;
    int fps = 0;                    // the pace now (the window's speed key changes it)
    bool player_paused = false;     // P, Pause, Start, the pause button
    bool away = false;              // the focus or the page is elsewhere
    bool any_key = false;           // the player has pressed something (the controls' help goes)
    bool fresh_clock = true;        // the host starts its frame schedule afresh before a frame
    bool leave = false;             // the host closes (a window: the player has left)
    NextGame next = NextGame::none; // a game the host is to start
    Viewer* viewer = nullptr;       // a replay watched with the viewer's controls
    bool muted = false;             // no sound (M; the host starts it from its settings)
};

inline bool play_watching(const Driver& d) {
    return d.checker.playback != nullptr;
}
inline bool play_running(const Driver& d) {
    return d.started && !driver_done(d);
}
inline bool play_ended(const Driver& d) {
    return d.started && driver_done(d);
}
inline bool play_paused(const Play& p) {
    return p.player_paused || p.away;
}
// Frames run (and the game's keys count) only while this holds.
inline bool play_live(const Play& p, const Driver& d) {
    return play_running(d) && !play_paused(p);
}

// A run has started (the first, or the next one asked for): not paused, a
// fresh schedule, a replay at its own pace.
void play_started(Play& p, const Driver& d);

// An action of the player's. Returns whether it did something now; for the
// host's own actions (fullscreen, screenshot, save_clip), whether the host is
// to carry it out.
bool play_act(Play& p, Driver& d, HostAction a);

// A keystroke for the game. Into the game while it runs and is not paused;
// Escape while paused ends the game at once (the pause ends with it); at the
// end, Escape leaves and Enter asks for another game where one is offered.
// Returns whether the key meant something.
bool play_key(Play& p, Driver& d, Keystroke k);

// The focus or the page went elsewhere (true) or came back.
void play_set_away(Play& p, bool away);

// Whether the end of `d` offers another game (Enter, A, Start).
bool play_offers_again(const Play& p, const Driver& d);

PlayStage play_stage(const Play& p, const Driver& d);

// The game asked for, once: NextGame::none after.
NextGame play_take_next(Play& p);

} // namespace qv
