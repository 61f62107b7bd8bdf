#include "driver/recorder.h"

#include "driver/replay_check.h"
#include "driver/version.h"

namespace qv {

namespace {

ReplayEnd recorded_reason(RunEnd e) {
    switch (e) {
    case RunEnd::escape:
        return ReplayEnd::escape;
    case RunEnd::game_over:
        return ReplayEnd::game_over;
    case RunEnd::frame_limit:
        return ReplayEnd::frame_limit;
    default:
        return ReplayEnd::stopped;
    }
}

} // namespace

void ReplayRecorder::started(const RunSetup& setup, const FrameFacts& facts) {
    ReplayHeader h;
    h.game_version = GAME_VERSION;
    h.mode = setup.mode;
    h.seed = setup.seed;
    h.autopilot = setup.autopilot;
    h.fps = setup.fps;
    out_.write(replay_header_text(h));
    if (facts.end != RunEnd::none) end_line(facts.game, facts.end);
}

void ReplayRecorder::frame(const FrameFacts& f) {
    if (ended_) return;
    for (int i = 0; i < f.key_count; ++i)
        out_.write(replay_key_line(f.game.frame, f.keys[i].extended, f.keys[i].code));
    if (f.end != RunEnd::none)
        end_line(f.game, f.end);
    else if (f.game.frame % REPLAY_CHECK_INTERVAL == 0)
        out_.write(replay_check_line(replay_state_of(f.game)));
}

void ReplayRecorder::stopped(const Game& g, RunEnd why) {
    if (!ended_) end_line(g, why);
}

void ReplayRecorder::end_line(const Game& g, RunEnd why) {
    out_.write(replay_end_line(replay_state_of(g), recorded_reason(why)));
    ended_ = true;
}

} // namespace qv
