#include "platform/desktop/attract_show.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "driver/pacing.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/present.h"
#include "platform/native/best_store.h"
#include "platform/native/signals.h"

namespace qv {

void attract_prepare(AttractShow& s, uint64_t after_s, Mode mode, const Input& in,
                     uint64_t now_ms) {
    s.files.clear();
    s.presses = in.presses;
    const std::string dir = after_s == 0 ? std::string() : best_games_dir();
    std::vector<StoredGame> games;
    std::string error; // a folder that cannot be read holds nothing to show
    if (!dir.empty() && read_best_games(dir, games, error)) {
        std::vector<AttractCandidate> kept;
        kept.reserve(games.size());
        for (const StoredGame& g : games)
            kept.push_back({g.proof.mode, g.proof.score, g.counts()});
        for (const size_t i : attract_playlist(kept, mode))
            s.files.push_back(dir + "/" + games[i].name);
    }
    attract_begin(s.attract, after_s * 1000, s.files.size(), now_ms);
}

namespace {

enum class ShowEnd : uint8_t { finished, not_shown, pressed, closed };

// Plays one kept game's replay at its own pace until its end or a press.
ShowEnd show_kept_game(const std::string& file, Window& w, Input& in) {
    auto r = std::make_unique<NativeRun>();
    Options o;
    o.replay_path = file;
    o.no_pause = true; // nobody is playing: a focus elsewhere does not stop it
    Outcome out;       // a game that cannot be shown is passed over
    if (!prepare_run(*r, o, out) || !start_run(*r, DisplayFacts{}, out)) return ShowEnd::not_shown;
    Play p;
    p.host = HostKind::window;
    play_started(p, r->driver);
    const uint64_t tps = SDL_GetPerformanceFrequency();
    FrameClock clock = make_frame_clock(tps, p.fps, SDL_GetPerformanceCounter());
    const uint64_t presses = in.presses;
    while (play_running(r->driver)) {
        drain_events(in, p, w, *r);
        in.keys.clear(); // a press is for the end screen, not for the replay
        if (p.leave || stop_signal() != 0) return ShowEnd::closed;
        if (in.presses != presses) return ShowEnd::pressed;
        const FrameDecision fd = frame_decision(clock, SDL_GetPerformanceCounter());
        if (!fd.run) {
            const auto wait_ns = static_cast<int64_t>(fd.wait_ticks * 1000000000ull / tps);
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait_ns));
            continue;
        }
        driver_step(r->driver);
        present(w, r->driver.game->dev.pixels, in.redraw);
        in.redraw = false;
    }
    return ShowEnd::finished;
}

} // namespace

AttractEnd attract_turn(AttractShow& s, Window& w, Input& in, uint64_t now_ms) {
    if (in.presses != s.presses) attract_pressed(s.attract, now_ms);
    s.presses = in.presses;
    const std::optional<size_t> first = attract_due(s.attract, now_ms);
    if (!first) return AttractEnd::none;
    set_overlay_lines(w.overlay, {});
    size_t not_shown = 0; // in a row: when none of them can be shown, none is tried again
    for (std::optional<size_t> i = first; i; i = attract_shown(s.attract)) {
        switch (show_kept_game(s.files[*i], w, in)) {
        case ShowEnd::finished:
            not_shown = 0;
            break;
        case ShowEnd::not_shown:
            if (++not_shown < s.files.size()) break;
            attract_begin(s.attract, 0, 0, SDL_GetTicks64());
            in.redraw = true;
            return AttractEnd::none;
        case ShowEnd::pressed:
            attract_pressed(s.attract, SDL_GetTicks64());
            s.presses = in.presses;
            in.redraw = true; // the end screen's picture again
            return AttractEnd::pressed;
        case ShowEnd::closed:
            return AttractEnd::closed;
        }
    }
    return AttractEnd::pressed;
}

} // namespace qv
