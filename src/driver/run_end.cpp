#include "driver/run_end.h"

#include "game/game.h"

namespace qv {

namespace {

// Every end once: its word, and the end line a recorder writes for it. The
// first row of each recorded end is the run's end that line stands for.
struct EndRow {
    RunEnd run;
    const char* word;
    ReplayEnd recorded;
};

constexpr EndRow END_ROWS[] = {
    {RunEnd::escape, "escape", ReplayEnd::escape},
    {RunEnd::game_over, "game_over", ReplayEnd::game_over},
    {RunEnd::frame_limit, "frame_limit", ReplayEnd::frame_limit},
    {RunEnd::stopped, "stopped", ReplayEnd::stopped},
    {RunEnd::none, "none", ReplayEnd::stopped},
    {RunEnd::restarted, "restarted", ReplayEnd::stopped},
    {RunEnd::replay_finished, "frame_limit", ReplayEnd::stopped},
    {RunEnd::replay_out_of_sync, "out_of_sync", ReplayEnd::stopped},
    {RunEnd::no_display, "no_display", ReplayEnd::stopped},
};

const EndRow& row_of(RunEnd e) {
    for (const EndRow& r : END_ROWS)
        if (r.run == e) return r;
    return row_of(RunEnd::none);
}

} // namespace

const char* run_end_word(RunEnd e) {
    return row_of(e).word;
}

const char* replay_end_word(ReplayEnd e) {
    return run_end_word(run_end_of(e));
}

RunEnd run_end_of(GameEnd e) {
    switch (e) {
    case GameEnd::none:
        return RunEnd::none;
    case GameEnd::escape:
        return RunEnd::escape;
    case GameEnd::game_over:
        return RunEnd::game_over;
    }
    return RunEnd::none;
}

RunEnd run_end_of(ReplayEnd e) {
    for (const EndRow& r : END_ROWS)
        if (r.recorded == e) return r.run;
    return RunEnd::stopped;
}

ReplayEnd recorded_end(RunEnd e) {
    return row_of(e).recorded;
}

} // namespace qv
