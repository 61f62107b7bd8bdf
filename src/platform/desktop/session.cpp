// The parts of the window around the game's picture that follow the play:
// the title and banner, the viewer's bar, a race's column.
#include "platform/desktop/session.h"

#include <SDL.h>

#include "platform/desktop/present.h"
#include "platform/desktop/title.h"

namespace qv {

// The run just started: a replay is taken over by the viewer (reading its
// file again for each seek back), its sounds following what is shown; the
// bar below the picture shows it, or a game's keys with --show-keys.
void attach_viewer(Session& s, NativeRun& r, Window& w) {
    s.viewer.reset();
    s.play.viewer = nullptr;
    if (r.setup.replay) {
        s.viewer = std::make_unique<Viewer>();
        const std::string path = r.replay_file;
        viewer_attach(
            *s.viewer, r.driver,
            [path](std::string& error) {
                return FileLineSource::open(path, ReplayLimits{}.max_line_bytes, error);
            },
            s.sounds);
        s.play.viewer = s.viewer.get();
    } else if (r.opts.show_keys) {
        r.driver.sinks.push_back(&s.keys);
        s.keys.started(r.setup, {*r.driver.game, nullptr, 0, r.driver.end});
    }
    w.with_bar = s.viewer || r.opts.show_keys;
}

// The window grows by the bar's rows, so that the picture keeps its size.
void grow_for_bar(Window& w) {
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window.get(), &width, &height);
    SDL_SetWindowSize(w.window.get(), width, height + height * BAR_UNIT_ROWS / PICTURE_UNIT.h);
}

// What the bar shows now.
void update_bar(Window& w, Session& s, const Driver& d) {
    if (!w.with_bar) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window.get(), &width, &height);
    s.in.bar = bar_layout({width, height}).bar; // where a click seeks
    BarFacts& b = w.bar;
    const KeyDisplay& k = s.viewer ? s.viewer->keys : s.keys;
    const int fps = s.viewer ? viewer_fps(*s.viewer) : s.play.fps;
    b.timeline = s.viewer != nullptr;
    b.frame = d.game->frame;
    b.last_frame = s.viewer ? s.viewer->last_frame : d.game->frame;
    b.fps = fps;
    b.speed = s.viewer ? viewer_speed_text(*s.viewer) : std::string();
    b.paused = s.viewer ? !s.viewer->playing : play_paused(s.play);
    b.autopilot = k.autopilot();
    b.keys = key_display_text(k, static_cast<uint64_t>(fps > 1 ? fps / 2 : 1));
}

void show_title(Window& w, Session& s, const Driver& d) {
    TitleFacts f;
    f.state = play_stage(s.play, d);
    f.show_controls = !s.play.any_key;
    f.fps = s.play.fps;
    f.watching = play_watching(d);
    f.score = d.game->w.SCORE;
    f.frame = d.game->frame;
    f.keys = &s.in.bindings;
    f.board = s.board.line();
    f.board_set = s.board_set;
    if (s.viewer)
        f.viewer = "frame " + std::to_string(d.game->frame) + " / " +
                   std::to_string(s.viewer->last_frame) + ", " + viewer_speed_text(*s.viewer) +
                   (s.viewer->playing ? "" : ", paused");
    const bool speed_changed = SDL_GetTicks64() < s.speed_shown_until_ms;
    if (set_overlay_lines(w.overlay, banner_lines(f, speed_changed))) s.in.redraw = true;
    std::string t = window_title(f);
    if (t == s.title) return;
    s.title = std::move(t);
    SDL_SetWindowTitle(w.window.get(), s.title.c_str());
}

// A race shows the recorded game beside the player's, with both scores
// and, once known, both ends.
void show_race(Window& w, const NativeRun& r) {
    w.race_pixels = nullptr;
    if (!r.race || !r.race->rival.started) return;
    const Driver& rival = r.race->rival;
    w.race_pixels = &rival.game->dev.pixels;
    RaceFacts& f = w.race_facts;
    f.player_score = r.driver.game->w.SCORE;
    f.rival_score = rival.game->w.SCORE;
    f.player_ended = driver_done(r.driver);
    f.player_end = f.player_ended ? run_end_word(r.driver.end) : "";
    f.rival_end = driver_done(rival) ? run_end_word(rival.end) : "";
}

// A click or a drag on the bar's timeline seeks the replay there.
void seek_to_click(Input& in, Session& s) {
    if (!in.pointer || !s.viewer) return;
    const Point at = *in.pointer;
    in.pointer.reset();
    if (at.y < in.bar.y || at.y >= in.bar.y + in.bar.h || in.bar.w <= 0) return;
    viewer_seek(*s.viewer, bar_frame_at(at.x - in.bar.x, in.bar.w, s.viewer->last_frame));
    s.play.fresh_clock = true;
}

} // namespace qv
