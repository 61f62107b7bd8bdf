#include "driver/replay_check.h"

namespace qv {

namespace {

RunEnd run_end_of_game(GameEnd e) {
    return e == GameEnd::escape ? RunEnd::escape : RunEnd::game_over;
}

RunEnd run_end_of_recording(ReplayEnd e) {
    switch (e) {
    case ReplayEnd::escape:
        return RunEnd::escape;
    case ReplayEnd::game_over:
        return RunEnd::game_over;
    case ReplayEnd::frame_limit:
        return RunEnd::frame_limit;
    case ReplayEnd::stopped:
        break;
    }
    // The recording was cut short by its front end: it played to its end.
    return RunEnd::replay_finished;
}

ReplayVerdict out_of_sync(std::string what) {
    return {RunEnd::replay_out_of_sync, std::move(what)};
}

} // namespace

ReplayCheck replay_state_of(const Game& g) {
    ReplayCheck c;
    c.frame = g.frame;
    c.crc = framebuffer_crc(g.dev);
    c.score = g.w.SCORE;
    c.level = g.w.LEVEL;
    c.lives = g.w.LIVES_REST;
    return c;
}

ReplayVerdict check_replay_frame(ReplayChecker& c, const Game& g, GameEnd game_end) {
    const Replay& r = *c.replay;
    if (c.check_pos < r.checks.size() && r.checks[c.check_pos].frame == g.frame) {
        const std::string diff = replay_difference(r.checks[c.check_pos++], replay_state_of(g));
        if (!diff.empty()) return out_of_sync(diff);
    }
    const bool ended = game_end != GameEnd::none;
    if (r.has_end && g.frame == r.end.frame) {
        const std::string diff = replay_difference(r.end, replay_state_of(g));
        if (!diff.empty()) return out_of_sync(diff);
        const RunEnd recorded = run_end_of_recording(r.end_reason);
        const bool recorded_ended = recorded == RunEnd::escape || recorded == RunEnd::game_over;
        if (ended != recorded_ended || (ended && run_end_of_game(game_end) != recorded))
            return out_of_sync(std::string("the game ended with ") +
                               (ended ? game_end_name(game_end) : "none") + " (recorded " +
                               replay_end_name(r.end_reason) + ")");
        c.reached_end_line = true;
        return {recorded, {}};
    }
    if (ended && g.frame < r.last_frame)
        return out_of_sync(std::string("the game ended with ") + game_end_name(game_end) +
                           " but the replay goes on to frame " + std::to_string(r.last_frame));
    if (ended) return {run_end_of_game(game_end), {}};
    if (!r.has_end && g.frame >= r.last_frame) return {RunEnd::replay_finished, {}};
    return {};
}

} // namespace qv
