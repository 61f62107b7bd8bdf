/*
 * Turns the callbacks of a run into replay text. The header comes first, then each frame's keys
 * ahead of its check or end line, and stopped closes a recording that has no end line yet. hash_
 * chains over the frames and state_ keeps the last one, so an end line needs no game to read from.
 */
#include "driver/recorder.h"

#include "driver/replay_check.h"
#include "driver/version.h"

namespace qv {

void ReplayRecorder::started(const RunSetup& setup, const FrameFacts& facts) {
    ReplayHeader h;
    h.game_version = GAME_VERSION;
    h.mode = setup.mode;
    h.seed = setup.seed;
    h.autopilot = setup.autopilot;
    h.fps = setup.fps;
    out_.write(replay_header_text(h));
    hash_ = 0;
    hash_frame(facts.game);
    if (facts.end != RunEnd::none) end_line(facts.end);
}

void ReplayRecorder::frame(const FrameFacts& f) {
    if (ended_) return;
    for (int i = 0; i < f.key_count; ++i)
        out_.write(replay_key_line(f.game.frame, f.keys[i].extended, f.keys[i].code));
    hash_frame(f.game);
    // A run that ends on frame 60 gets the end line alone; the reader accepts that, as an end may
    // fall where a check was due.
    if (f.end != RunEnd::none)
        end_line(f.end);
    else if (f.game.frame % REPLAY_CHECK_INTERVAL == 0)
        out_.write(replay_check_line(state_));
}

void ReplayRecorder::stopped(const Game&, RunEnd why) {
    if (!ended_) end_line(why);
}

void ReplayRecorder::hash_frame(const Game& g) {
    state_ = replay_state_of(g);
    hash_ = replay_hash_frame(hash_, state_, g.w.ENEMIES_REST);
    state_.hash = hash_;
}

// Stopped between frames, the end line pins the frame last run.
void ReplayRecorder::end_line(RunEnd why) {
    const ReplayEnd reason = recorded_end(why);
    ReplayCheck end = state_;
    end.hash = replay_hash_end(hash_, reason);
    out_.write(replay_end_line(end, reason));
    ended_ = true;
}

} // namespace qv
