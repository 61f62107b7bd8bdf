// What the window's loop keeps across frames and games, and the parts of
// the picture around the game's that follow it: the title, the banner, the
// viewer's bar and a race's column.
#pragma once

#include <memory>
#include <string>

#include "driver/key_display.h"
#include "driver/play.h"
#include "driver/sound_cues.h"
#include "driver/viewer.h"
#include "platform/desktop/audio.h"
#include "platform/desktop/board_send.h"
#include "platform/desktop/input.h"
#include "platform/desktop/video.h"
#include "platform/media/clip_ring.h"
#include "platform/native/run.h"
#include "platform/native/settings_file.h"

namespace qv {

struct Session {
    Input in;
    Play play; // the pause, the pace, what comes after the end (driver/play.h)
    std::string title;
    ClipRing ring; // the last 30 seconds, for F9
    // A replay is watched with the viewer (driver/viewer.h); a game played
    // shows its keys with --show-keys.
    std::unique_ptr<Viewer> viewer;
    KeyDisplay keys;
    SoundCueSink* sounds = nullptr;
    WindowSound* audio = nullptr;
    uint64_t speed_shown_until_ms = 0; // the new speed is said over the picture till then
    Settings settings;                 // as the settings file has them
    BoardSend board;                   // B at the end: the game to the world board
    bool board_set = false;            // ... which has an address
};

// The run just started: a replay is taken over by the viewer (reading its
// file again for each seek back); the bar below the picture shows it, or a
// game's keys with --show-keys.
void attach_viewer(Session& s, NativeRun& r, Window& w);

// The window grows by the bar's rows, so that the picture keeps its size.
void grow_for_bar(Window& w);

// What the bar shows now.
void update_bar(Window& w, Session& s, const Driver& d);

// The title and the banner over the picture, as the play now stands.
void show_title(Window& w, Session& s, const Driver& d);

// A race shows the recorded game beside the player's, with both scores
// and, once known, both ends.
void show_race(Window& w, const NativeRun& r);

// A click or a drag on the bar's timeline seeks the replay there.
void seek_to_click(Input& in, Session& s);

} // namespace qv
