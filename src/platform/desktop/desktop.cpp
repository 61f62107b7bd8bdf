// The desktop front end's loop: frames on the frame clock, the events between
// them, the picture after each, the title; at the end of a game its last
// picture with the score until the player leaves or plays again.
#include "platform/desktop/desktop.h"

#include <chrono>
#include <memory>
#include <thread>

#include "driver/key_display.h"
#include "driver/pacing.h"
#include "driver/sound_cues.h"
#include "driver/viewer.h"
#include "platform/desktop/attract_show.h"
#include "platform/desktop/audio.h"
#include "platform/desktop/board_send.h"
#include "platform/desktop/input.h"
#include "platform/desktop/present.h"
#include "platform/desktop/session.h"
#include "platform/desktop/title.h"
#include "platform/desktop/video.h"
#include "platform/desktop/x11_window.h"
#include "platform/native/console.h"
#include "platform/native/settings_file.h"
#include "platform/native/signals.h"

namespace qv {

namespace {

// How long to block for events while no frame runs (paused, minimised, or
// showing the last picture).
constexpr int IDLE_WAIT_MS = 100;

bool hidden(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void sleep_ticks(uint64_t ticks, uint64_t ticks_per_second) {
    const auto ns = static_cast<int64_t>(ticks * 1000000000ull / ticks_per_second);
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

// M was pressed: the sound follows the play, and the settings file keeps it.
void follow_mute(Session& s) {
    if (s.audio->muted() == s.play.muted) return;
    s.audio->set_muted(s.play.muted);
    s.settings.muted = s.play.muted;
    if (const std::string e = save_settings(settings_path(), s.settings); !e.empty())
        print_error(e);
}

// A seek while watching cut the sounds (the viewer says so): they stop now.
void follow_cut(Session& s) {
    if (s.sounds->take_cut()) s.audio->cut();
}

// How long the speed just chosen stays over the picture.
constexpr uint64_t SPEED_SHOWN_MS = 2000;

// The ring starts afresh with each game and each change of pace, so that
// a clip keeps time.
void start_ring(Session& s, const Driver& d) {
    ClipOptions o;
    o.size = default_clip_size(d.setup.mode);
    o.game_fps = s.play.fps > 0 ? s.play.fps : 60;
    if (clip_ring_init(s.ring, d.setup.mode, o).empty())
        clip_ring_push(s.ring, d.game->dev.pixels.data());
}

void save_clip_if_asked(Session& s) {
    if (!s.in.save_clip) return;
    s.in.save_clip = false;
    save_clip(s.ring);
    s.play.fresh_clock = true; // the frames due meanwhile are not made up
}

// A stop asked by a signal comes to the play as the close button's does.
bool signalled(Session& s, Driver& d) {
    if (stop_signal() == 0) return false;
    play_act(s.play, d, HostAction::stop);
    return true;
}

// Runs the game in the open window until it ends or the player leaves.
void play(NativeRun& r, Window& w, Session& s, const FrameObserver& observer) {
    Driver& d = r.driver;
    Input& in = s.in;
    Play& p = s.play;
    const uint64_t tps = SDL_GetPerformanceFrequency();
    int clock_fps = p.fps;
    FrameClock clock = make_frame_clock(tps, clock_fps, SDL_GetPerformanceCounter());
    start_ring(s, d);
    bool was_hidden = false;
    while (play_running(d) && !p.leave && !signalled(s, d)) {
        follow_cut(s);
        show_title(w, s, d);
        follow_mute(s);
        save_clip_if_asked(s);
        // A replay says the speed it was made at: a game played at another is not kept.
        r.pace_changed = r.pace_changed || (!play_watching(d) && p.fps != r.setup.fps);
        if (p.fps != clock_fps) {
            clock_fps = p.fps;
            s.speed_shown_until_ms = SDL_GetTicks64() + SPEED_SHOWN_MS;
            clock = make_frame_clock(tps, clock_fps, SDL_GetPerformanceCounter());
            start_ring(s, d);
        }
        const bool now_hidden = hidden(w.window.get());
        if (was_hidden && !now_hidden) p.fresh_clock = true;
        was_hidden = now_hidden;
        if (p.fresh_clock) {
            reset_frame_clock(clock, SDL_GetPerformanceCounter());
            p.fresh_clock = false;
        }
        if (play_paused(p) || now_hidden) {
            if (s.viewer) in.redraw = true; // a frame sought while paused
            if (in.redraw && !now_hidden) {
                update_bar(w, s, d);
                present(w, d.game->dev.pixels, true);
                in.redraw = false;
            }
            wait_events(in, p, w, r, IDLE_WAIT_MS);
            continue;
        }
        const FrameDecision fd = frame_decision(clock, SDL_GetPerformanceCounter());
        if (!fd.run) {
            sleep_ticks(fd.wait_ticks, tps);
            continue;
        }
        // Keys typed up to now go into this frame; then its steps; then the picture.
        drain_events(in, p, w, r);
        if (!play_live(p, d) || p.fresh_clock || p.fps != clock_fps) continue;
        repeat_pad_turn(in, p, d, SDL_GetTicks64());
        for (const Keystroke k : in.keys)
            play_key(p, d, k);
        in.keys.clear();
        in.repeat_queued = false;
        seek_to_click(in, s);
        if (driver_done(d)) return; // Escape while watching a replay
        // A replay watched runs the frames its speed owes (none while paused).
        if (s.viewer)
            viewer_tick(*s.viewer);
        else
            driver_step(d);
        if (r.race) race_follow(*r.race, d.game->frame);
        show_race(w, r);
        // The frames a seek ran through were silent (the viewer dropped
        // their cues): this step's frames sound, after any cut.
        follow_cut(s);
        s.audio->frame(s.sounds->take(), p.fps);
        if (driver_done(d)) s.audio->finish();
        clip_ring_push(s.ring, d.game->dev.pixels.data());
        flush_outputs(r); // a live window's trace can be followed as it grows
        update_bar(w, s, d);
        present(w, d.game->dev.pixels, in.redraw);
        in.redraw = false;
        start_gamepads(in.pads); // after the first picture: start-up pays nothing
        if (driver_done(d)) return;
        if (observer.frame_shown &&
            !observer.frame_shown(observer.user, SDL_GetPerformanceCounter(), tps))
            play_act(p, d, HostAction::stop);
    }
}

// B at the end: the game just played goes to the world board.
void send_if_asked(const NativeRun& r, Session& s) {
    if (!s.in.submit) return;
    s.in.submit = false;
    s.board.send_game(r.opts, r.best_text.text());
}

// Keeps the last picture up with the end in the title until the player
// leaves or asks for another game; after a game, idle, kept games play (attract_show.h).
void wait_at_end(NativeRun& r, Window& w, Session& s) {
    Input& in = s.in;
    AttractShow attract;
    if (play_stage(s.play, r.driver) == PlayStage::game_over)
        attract_prepare(attract, r.opts.attract_after_s, r.setup.mode, in, SDL_GetTicks64());
    // A replay sought back from its end plays on.
    while (!s.play.leave && s.play.next == NextGame::none && !signalled(s, r.driver) &&
           !play_running(r.driver)) {
        if (attract_turn(attract, w, in, SDL_GetTicks64()) == AttractEnd::closed)
            play_act(s.play, r.driver, HostAction::stop);
        follow_cut(s);
        show_title(w, s, r.driver);
        follow_mute(s);
        save_clip_if_asked(s);
        send_if_asked(r, s);
        seek_to_click(in, s);
        if (s.viewer) in.redraw = true; // the bar, and a frame sought at the end
        if (in.redraw && !hidden(w.window.get())) {
            update_bar(w, s, r.driver);
            present(w, r.driver.game->dev.pixels, true);
            in.redraw = false;
        }
        wait_events(in, s.play, w, r, IDLE_WAIT_MS);
    }
}

// Folds one game's outcome into the program's: the first failure's exit
// code, every error, one summary line per game.
void add_outcome(Outcome& all, const Outcome& game) {
    if (all.exit_code == EXIT_OK) all.exit_code = game.exit_code;
    all.errors.insert(all.errors.end(), game.errors.begin(), game.errors.end());
    if (!game.summary.empty()) all.summary += (all.summary.empty() ? "" : "\n") + game.summary;
    all.summary_on_stderr = all.summary_on_stderr || game.summary_on_stderr;
}

// The options of a game after the first: the same game (a new seed unless
// --seed, or the seed of the game restarted) at the pace the play is at,
// without the outputs, which hold the first game (run.h).
Options options_again(Options o, const Play& p, NextGame next, uint32_t seed) {
    if (next == NextGame::same_seed && !o.race_path) o.seed = seed; // a race's file fixes it
    o.from_frame.reset(); // a replay watched again starts at its start
    return options_for_another_game(o, p.fps);
}

} // namespace

Outcome run_desktop(const Options& given, const FrameObserver& observer) {
    Outcome out;
    std::string settings_problem;
    Settings settings = load_settings(settings_path(), settings_problem);
    if (!settings_problem.empty()) print_error(settings_problem);
    if (given.reset_keys) {
        settings.bindings = default_bindings();
        if (const std::string e = save_settings(settings_path(), settings); !e.empty())
            print_error(e);
    }
    // --palette wins for this run; the file keeps its own palette (M saves it as it was).
    Options opts = given;
    if (!opts.palette) opts.palette = settings.palette;
    auto r = std::make_unique<NativeRun>();
    r->keep_best = true; // a game played in the window may be one of the best
    if (!prepare_run(*r, opts, out)) return out;
    SoundCueSink sounds;
    r->host_sinks = {&sounds};

    SdlLifetime sdl;
    Window w;
    DisplayFacts display;
    {
        // A replay fixes the mode and the pace: read them from the setup.
        QuietStderr quiet;
        display.present = start_video(display.absent_reason) &&
                          open_window(w, opts, {r->setup.mode.width, r->setup.mode.height},
                                      r->setup.fps, display.absent_reason);
    }
    if (!start_run(*r, display, out)) return out;
    Session s;
    s.board_set = BoardSend::address_set(opts);
    s.sounds = &sounds;
    attach_viewer(s, *r, w);
    show_race(w, *r);
    // --from: the frames before it run, and are checked, unseen and unheard.
    if (opts.from_frame && s.viewer) viewer_seek(*s.viewer, *opts.from_frame);
    // The signals SDL turned into quit events stop the run as the others do.
    install_stop_signals();
    SDL_ShowWindow(w.window.get());
    x11_carry_out_fullscreen(w.window.get(), w.windowed); // --fullscreen without a window manager
    if (w.with_bar && !opts.fullscreen) grow_for_bar(w);
    SDL_StartTextInput();
    s.settings = settings;
    s.in.bindings = s.settings.bindings;
    s.play.muted = opts.mute || s.settings.muted;
    WindowSound audio;
    {
        QuietStderr quiet; // the sound libraries' complaints where there is no sound card
        audio.open(opts.volume.value_or(s.settings.volume), s.play.muted);
    }
    s.audio = &audio;
    s.play.host = HostKind::window;
    s.play.fps = r->setup.fps;
    play_started(s.play, r->driver);
    bool finished = false; // the run's outputs and summary are done
    while (true) {
        play(*r, w, s, observer);
        if (!finished) {
            Outcome game;
            finish_run(*r, game); // the outputs are complete now, while the picture stays
            add_outcome(out, game);
            finished = true;
            if (r->race) {
                show_race(w, *r); // the recorded game played to its end: both results
                present(w, r->driver.game->dev.pixels, true);
            }
        }
        // The last picture stays up unless the player has left.
        if (!observer.frame_shown && play_stage(s.play, r->driver) != PlayStage::left)
            wait_at_end(*r, w, s);
        if (play_running(r->driver) && !s.play.leave && s.play.next == NextGame::none) {
            s.play.fresh_clock = true; // a replay sought back from its end plays on
            continue;
        }
        const NextGame next = play_take_next(s.play);
        if (next == NextGame::none || s.play.leave) break;
        auto again = std::make_unique<NativeRun>();
        again->keep_best = true;
        again->host_sinks = {&sounds};
        Outcome started;
        const bool ok =
            prepare_run(*again, options_again(opts, s.play, next, r->setup.seed), started) &&
            start_run(*again, DisplayFacts{}, started);
        add_outcome(out, started);
        if (!ok) break;
        r = std::move(again);
        finished = false;
        show_race(w, *r);
        play_started(s.play, r->driver);
        s.board.forget(); // the board's word was about the game before
        attach_viewer(s, *r, w);
        s.in.keys.clear(); // typed for the game before: not for this one
        s.in.repeat_queued = false;
        s.in.redraw = true;
    }
    close_gamepads(s.in.pads);
    SDL_HideWindow(w.window.get());
    return out;
}

} // namespace qv
