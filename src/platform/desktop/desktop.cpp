// The desktop front end's loop: frames on the frame clock, the events between
// them, the picture after each.
#include "platform/desktop/desktop.h"

#include <chrono>
#include <thread>

#include "driver/pacing.h"
#include "platform/desktop/input.h"
#include "platform/desktop/present.h"
#include "platform/desktop/video.h"
#include "platform/desktop/x11_window.h"
#include "platform/signals.h"

namespace qv {

namespace {

// How long to block for events while no frame runs (paused, minimised, or
// showing the last picture of --frames).
constexpr int IDLE_WAIT_MS = 100;

bool hidden(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void sleep_ticks(uint64_t ticks, uint64_t ticks_per_second) {
    const auto ns = static_cast<int64_t>(ticks * 1000000000ull / ticks_per_second);
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

// Ends that close the window at once; the others (a frame limit, a replay
// played to its end) keep the last picture up until Escape.
bool closes_window(RunEnd e) {
    return e == RunEnd::escape || e == RunEnd::game_over || e == RunEnd::replay_out_of_sync;
}

// Runs the game in an open window until it ends or the player leaves.
void play(NativeRun& r, Window& w, const FrameObserver& observer) {
    Driver& d = r.driver;
    Input in;
    const uint64_t tps = SDL_GetPerformanceFrequency();
    FrameClock clock = make_frame_clock(tps, r.setup.fps, SDL_GetPerformanceCounter());
    bool was_hidden = false;
    while (!in.quit && stop_signal() == 0) {
        const bool now_hidden = hidden(w.window);
        if (was_hidden && !now_hidden) in.resumed = true;
        was_hidden = now_hidden;
        if (in.resumed) {
            reset_frame_clock(clock, SDL_GetPerformanceCounter());
            in.resumed = false;
        }
        if (driver_done(d) || in.paused || now_hidden) {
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
        if (in.quit || in.paused) continue;
        for (const Keystroke k : in.keys)
            driver_key(d, k);
        in.keys.clear();
        if (closes_window(d.end)) return; // Escape while watching a replay
        const RunEnd end = driver_step(d);
        flush_outputs(r); // a live window's trace can be followed as it grows
        if (closes_window(end)) return;
        present(w, d.game->dev.pixels, in.redraw);
        in.redraw = false;
        if (observer.frame_shown &&
            !observer.frame_shown(observer.user, SDL_GetPerformanceCounter(), tps))
            in.quit = true;
    }
}

} // namespace

Outcome run_desktop(const Options& opts, const FrameObserver& observer) {
    Outcome out;
    NativeRun r;
    if (!prepare_run(r, opts, out)) return out;

    SdlLifetime sdl;
    Window w;
    DisplayFacts display;
    {
        // A replay fixes the mode and the pace: read them from the setup.
        QuietStderr quiet;
        display.present = start_video(display.absent_reason) &&
                          open_window(w, opts, {r.setup.mode.width, r.setup.mode.height},
                                      r.setup.fps, display.absent_reason);
    }
    if (!start_run(r, display, out)) return out;
    // The signals SDL turned into quit events stop the run as the others do.
    install_stop_signals();
    SDL_ShowWindow(w.window);
    x11_carry_out_fullscreen(w.window, w.windowed); // --fullscreen without a window manager
    SDL_StartTextInput();
    play(r, w, observer);
    SDL_HideWindow(w.window);
    finish_run(r, out);
    out.summary.clear(); // the window prints no summary
    return out;
}

} // namespace qv
