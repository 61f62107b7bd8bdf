// The desktop front end's loop: frames on the frame clock, the events between
// them, the picture after each, the title; at the end of a game its last
// picture with the score until the player leaves or plays again.
#include "platform/desktop/desktop.h"

#include <chrono>
#include <memory>
#include <thread>

#include "driver/pacing.h"
#include "driver/sound_cues.h"
#include "platform/desktop/audio.h"
#include "platform/desktop/input.h"
#include "platform/desktop/present.h"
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

bool watching(const Driver& d) {
    return d.checker.playback != nullptr;
}

// What the window shows once the run has ended: nothing (the player left:
// Escape, out of sync), the end of a game with Enter for another (game over,
// a replay played to its end), or the last picture until Escape (--frames).
TitleState end_state(const Driver& d) {
    const bool finished_replay =
        watching(d) && (d.checker.reached_end_line || d.end == RunEnd::replay_finished);
    if (d.end == RunEnd::replay_out_of_sync || d.end == RunEnd::window_closed) {
        return TitleState::playing; // closes
    }
    if (finished_replay) return TitleState::replay_finished;
    if (d.end == RunEnd::game_over) return TitleState::game_over;
    if (d.end == RunEnd::frame_limit) return TitleState::stopped;
    return TitleState::playing; // Escape: closes
}

struct Session {
    Input in;
    int fps = 0; // the pace now (a live game's speed key changes it)
    std::string title;
    ClipRing ring; // the last 30 seconds, for F9
    SoundCueSink* sounds = nullptr;
    WindowSound* audio = nullptr;
    uint64_t speed_shown_until_ms = 0; // the new speed is said over the picture till then
};

// How long the speed just chosen stays over the picture.
constexpr uint64_t SPEED_SHOWN_MS = 2000;

// The ring starts afresh with each game and each change of pace, so that
// a clip keeps time.
void start_ring(Session& s, const Driver& d) {
    ClipOptions o;
    o.size = default_clip_size(d.setup.mode);
    o.game_fps = s.fps > 0 ? s.fps : 60;
    if (clip_ring_init(s.ring, d.setup.mode, o).empty())
        clip_ring_push(s.ring, d.game->dev.pixels.data());
}

void save_clip_if_asked(Session& s) {
    if (!s.in.save_clip) return;
    s.in.save_clip = false;
    save_clip(s.ring);
    s.in.resumed = true; // the frames due meanwhile are not made up
}

void show_title(Window& w, Session& s, const Driver& d, TitleState state) {
    TitleFacts f;
    f.state = state;
    if (state == TitleState::playing && watching(d)) f.state = TitleState::watching;
    if (paused(s.in) && !driver_done(d)) f.state = TitleState::paused;
    f.show_controls = !s.in.any_key;
    f.fps = s.fps;
    f.watching = watching(d);
    f.score = d.game->w.SCORE;
    f.frame = d.game->frame;
    const bool speed_changed = SDL_GetTicks64() < s.speed_shown_until_ms;
    if (set_overlay_lines(w.overlay, banner_lines(f, speed_changed))) s.in.redraw = true;
    std::string t = window_title(f);
    if (t == s.title) return;
    s.title = std::move(t);
    SDL_SetWindowTitle(w.window, s.title.c_str());
}

// Runs the game in the open window until it ends (true) or the player
// leaves (false).
bool play(NativeRun& r, Window& w, Session& s, const FrameObserver& observer) {
    Driver& d = r.driver;
    Input& in = s.in;
    const uint64_t tps = SDL_GetPerformanceFrequency();
    FrameClock clock = make_frame_clock(tps, s.fps, SDL_GetPerformanceCounter());
    start_ring(s, d);
    bool was_hidden = false;
    while (!in.quit && stop_signal() == 0) {
        show_title(w, s, d, TitleState::playing);
        save_clip_if_asked(s);
        if (in.next_speed) {
            in.next_speed = false;
            // A replay plays at its own pace.
            if (!watching(d)) s.fps = next_speed_fps(s.fps);
            s.speed_shown_until_ms = SDL_GetTicks64() + SPEED_SHOWN_MS;
            clock = make_frame_clock(tps, s.fps, SDL_GetPerformanceCounter());
            start_ring(s, d);
        }
        const bool now_hidden = hidden(w.window);
        if (was_hidden && !now_hidden) in.resumed = true;
        was_hidden = now_hidden;
        if (in.resumed) {
            reset_frame_clock(clock, SDL_GetPerformanceCounter());
            in.resumed = false;
        }
        if (paused(in) || now_hidden) {
            if (in.redraw && !now_hidden) {
                present(w, d.game->dev.pixels, true);
                in.redraw = false;
            }
            wait_events(in, w, r, IDLE_WAIT_MS);
            continue;
        }
        const FrameDecision fd = frame_decision(clock, SDL_GetPerformanceCounter());
        if (!fd.run) {
            sleep_ticks(fd.wait_ticks, tps);
            continue;
        }
        // Keys typed up to now go into this frame; then its steps; then the picture.
        drain_events(in, w, r);
        if (in.quit || paused(in) || in.next_speed) continue;
        repeat_pad_turn(in, d, SDL_GetTicks64());
        for (const Keystroke k : in.keys)
            driver_key(d, k);
        in.keys.clear();
        in.repeat_queued = false;
        if (driver_done(d)) return true; // Escape while watching a replay
        driver_step(d);
        s.audio->frame(s.sounds->take(), s.fps);
        if (driver_done(d)) s.audio->finish();
        clip_ring_push(s.ring, d.game->dev.pixels.data());
        flush_outputs(r); // a live window's trace can be followed as it grows
        present(w, d.game->dev.pixels, in.redraw);
        in.redraw = false;
        start_gamepads(in.pads); // after the first picture: start-up pays nothing
        if (driver_done(d)) return true;
        if (observer.frame_shown &&
            !observer.frame_shown(observer.user, SDL_GetPerformanceCounter(), tps))
            in.quit = true;
    }
    return false;
}

// Keeps the last picture up with the end in the title; true when the player
// asks for another game.
bool wait_at_end(NativeRun& r, Window& w, Session& s, TitleState state) {
    Input& in = s.in;
    in.offer_again = state != TitleState::stopped;
    in.play_again = false;
    while (!in.quit && !in.play_again && stop_signal() == 0) {
        show_title(w, s, r.driver, state);
        save_clip_if_asked(s);
        if (in.redraw && !hidden(w.window)) {
            present(w, r.driver.game->dev.pixels, true);
            in.redraw = false;
        }
        wait_events(in, w, r, IDLE_WAIT_MS);
    }
    in.offer_again = false;
    return in.play_again && !in.quit && stop_signal() == 0;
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
// --seed), without the outputs, which hold the first game.
Options options_again(Options o) {
    o.trace_path.reset();
    o.record_path.reset();
    o.screenshot_path.reset();
    return o;
}

} // namespace

Outcome run_desktop(const Options& opts, const FrameObserver& observer) {
    Outcome out;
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
    // The signals SDL turned into quit events stop the run as the others do.
    install_stop_signals();
    SDL_ShowWindow(w.window);
    x11_carry_out_fullscreen(w.window, w.windowed); // --fullscreen without a window manager
    SDL_StartTextInput();
    std::string settings_problem;
    const Settings settings = load_settings(settings_path(), settings_problem);
    if (!settings_problem.empty()) print_error(settings_problem);
    WindowSound audio;
    {
        QuietStderr quiet; // the sound libraries' complaints where there is no sound card
        audio.open(opts.volume.value_or(settings.volume), opts.mute || settings.muted);
    }
    Session s;
    s.sounds = &sounds;
    s.audio = &audio;
    s.fps = r->setup.fps;
    while (true) {
        const bool ended = play(*r, w, s, observer);
        const TitleState state = ended ? end_state(r->driver) : TitleState::playing;
        Outcome game;
        finish_run(*r, game); // the outputs are complete now, while the picture stays
        add_outcome(out, game);
        if (state == TitleState::playing || observer.frame_shown || !wait_at_end(*r, w, s, state))
            break;
        auto next = std::make_unique<NativeRun>();
        next->keep_best = true;
        next->host_sinks = {&sounds};
        Outcome again;
        const bool ok = prepare_run(*next, options_again(opts), again) &&
                        start_run(*next, DisplayFacts{}, again);
        add_outcome(out, again);
        if (!ok) break;
        r = std::move(next);
        if (watching(r->driver)) s.fps = r->setup.fps;
        s.in.resumed = true;
        s.in.redraw = true;
    }
    close_gamepads(s.in.pads);
    SDL_HideWindow(w.window);
    return out;
}

} // namespace qv
