/*
 * Runs one game frame by frame, with all its state kept in the Driver that the functions share.
 * driver_start must succeed first; after that a step queues the coming frame's keys from the
 * replay or else the script, steps the game, settles whether the run has ended, and only then
 * shows the frame to the sinks. Once the end is anything but none, further keys, steps and stops
 * have no effect.
 */
#include "driver/driver.h"

#include <utility>

namespace qv {

namespace {

FrameFacts facts_of(const Driver& d) {
    return {*d.game, d.frame_keys.data(), static_cast<int>(d.frame_keys.size()), d.end};
}

// Puts a key into the keyboard queue, noting it for the sinks.
bool accept_key(Driver& d, Keystroke k) {
    if (!push_keystroke(d.game->kb, k)) return false;
    d.frame_keys.push_back(k);
    return true;
}

void queue_scripted_keys(Driver& d, uint64_t frame) {
    const std::vector<TimedKey>& keys = d.setup.script;
    // Relies on the script being in frame order. Keys for frames already past are skipped without
    // being queued, such as one for frame 0, as the first step asks for frame 1. A key the queue
    // refuses is dropped.
    while (d.script_pos < keys.size() && keys[d.script_pos].frame <= frame) {
        const TimedKey& k = keys[d.script_pos++];
        if (k.frame == frame) accept_key(d, k.key);
    }
}

// Queues the recorded keys of `frame`; a key the queue refuses now was
// accepted while recording, so the playback has already drifted.
bool queue_replayed_keys(Driver& d, uint64_t frame) {
    while (const std::optional<Keystroke> k = next_replay_key(d.checker, frame)) {
        if (!accept_key(d, *k)) {
            d.end = RunEnd::replay_out_of_sync;
            d.out_of_sync = "replay out of sync at frame " + std::to_string(frame) +
                            ": the keyboard queue refused a recorded key";
            return false;
        }
    }
    return true;
}

void apply_verdict(Driver& d, const ReplayVerdict& v) {
    if (v.end == RunEnd::none) return;
    d.end = v.end;
    if (v.end == RunEnd::replay_out_of_sync)
        d.out_of_sync =
            "replay out of sync at frame " + std::to_string(d.game->frame) + ": " + v.problem;
}

void end_of_frame(Driver& d) {
    // Runs only after the sinks have returned, as the facts they are given point into frame_keys.
    d.frame_keys.clear();
    if (d.log_draws) clear_random_log(d.game->rng);
}

} // namespace

RunSetup replay_setup(std::shared_ptr<ReplayPlayback> replay) {
    RunSetup s;
    s.mode = replay->header.mode;
    s.seed = replay->header.seed;
    s.autopilot = replay->header.autopilot;
    s.fps = replay->header.fps;
    // Comes last, as the header fields above are read through the pointer that this moves away.
    s.replay = std::move(replay);
    return s;
}

std::string driver_start(Driver& d, RunSetup setup, const DisplayFacts& display,
                         std::vector<FrameSink*> sinks) {
    d.setup = std::move(setup);
    d.sinks = std::move(sinks);
    d.game = std::make_unique<Game>();
    d.frame_keys.clear();
    d.frame_keys.reserve(KEY_QUEUE_KEYSTROKES);
    // The checker is handed a plain pointer; the shared_ptr in d.setup keeps the playback alive.
    start_replay_checker(d.checker, d.setup.replay.get());
    d.script_pos = 0;
    d.out_of_sync.clear();
    d.log_draws = false;
    for (const FrameSink* s : d.sinks)
        d.log_draws = d.log_draws || s->wants_random_draws();

    Game& g = *d.game;
    g.dev.display = d.setup.mode;
    g.dev.display_present = display.present;
    g.dev.absent_reason = display.absent_reason;
    StartOptions so;
    so.seed = d.setup.seed;
    so.autopilot = d.setup.autopilot;
    g.rng.logging = d.log_draws; // only a sink that reads the draws pays for them
    const StartResult r = start_game(g, so);
    if (!r.ok) {
        d.end = RunEnd::no_display;
        return r.error_line;
    }
    d.started = true;
    d.end = RunEnd::none;
    // A limit of 0 ends the run before the sinks hear of the start, so their frame 0 facts already
    // carry the end. The replay's verdict on the next line can still replace it.
    if (d.setup.frame_limit && *d.setup.frame_limit == 0) d.end = RunEnd::frame_limit;
    if (d.checker.playback) apply_verdict(d, check_replay_frame(d.checker, g, GameEnd::none));
    const FrameFacts facts = facts_of(d);
    for (FrameSink* s : d.sinks)
        s->started(d.setup, facts);
    end_of_frame(d);
    return {};
}

bool driver_key(Driver& d, Keystroke k) {
    if (!d.started || driver_done(d)) return false;
    if (d.checker.playback) {
        if (k == plain_key(pc::ESCAPE)) driver_stop(d, RunEnd::escape);
        return false;
    }
    return accept_key(d, k);
}

RunEnd driver_step(Driver& d) {
    if (!d.started || driver_done(d)) return d.end;
    Game& g = *d.game;
    const uint64_t next = g.frame + 1;
    if (d.checker.playback) {
        if (!queue_replayed_keys(d, next)) return d.end;
    } else {
        queue_scripted_keys(d, next);
    }
    const GameEnd game_end = step_game(g);
    if (d.checker.playback) {
        apply_verdict(d, check_replay_frame(d.checker, g, game_end));
    } else if (game_end != GameEnd::none) {
        d.end = run_end_of(game_end);
    }
    // Comes last so that a game ending or a replay fault in the same frame wins: with a limit of
    // 100, a game that is over in frame 100 is not reported as frame_limit.
    if (d.end == RunEnd::none && d.setup.frame_limit && g.frame >= *d.setup.frame_limit)
        d.end = RunEnd::frame_limit;
    // Built once d.end is settled, as FrameFacts copies it.
    const FrameFacts facts = facts_of(d);
    for (FrameSink* s : d.sinks)
        s->frame(facts);
    end_of_frame(d);
    return d.end;
}

void driver_stop(Driver& d, RunEnd why) {
    // A run that already ended returns here, so a sink that saw the end in its frame facts does
    // not get stopped as well.
    if (!d.started || driver_done(d)) return;
    d.end = why;
    for (FrameSink* s : d.sinks)
        s->stopped(*d.game, why);
}

std::string run_summary(const Driver& d) {
    const Game& g = *d.game;
    std::string out =
        std::string("end=") + run_end_word(d.end) + " frames=" + std::to_string(g.frame) +
        " score=" + std::to_string(g.w.SCORE) + " level=" + std::to_string(g.w.LEVEL) +
        " lives=" + std::to_string(g.w.LIVES_REST) +
        " enemies=" + std::to_string(g.w.ENEMIES_REST) + " seed=" + std::to_string(d.setup.seed);
    if (!d.checker.playback) return out;
    out += d.checker.reached_end_line ? " replay=ok" : " replay=partial";
    // An old replay without running hashes was compared every 60th frame only.
    if (d.checker.playback->header.version < 2) out += " check=sampled";
    return out;
}

int run_exit_code(const Driver& d) {
    // A missing end line matters only for a replay played through: one left early with Escape
    // gives EXIT_OK, even though its summary says replay=partial.
    if (d.end == RunEnd::replay_out_of_sync) return EXIT_OUT_OF_SYNC;
    // Played in sync to its last line, but the file has no end line: a
    // recording cut short, not the whole game.
    if (d.end == RunEnd::replay_finished && !d.checker.reached_end_line) return EXIT_REPLAY_PARTIAL;
    return EXIT_OK;
}

} // namespace qv
