// Playing a replay back: the recorded keys of each frame, and the comparison
// of every frame that has a check or end line with the game as it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/replay.h"
#include "driver/run_end.h"
#include "game/game.h"

namespace qv {

struct ReplayChecker {
    const Replay* replay = nullptr; // null: no replay plays
    size_t key_pos = 0;
    size_t check_pos = 0;
    bool reached_end_line = false; // played to its end line in sync
};

// The state a check or end line pins down, read off the game.
ReplayCheck replay_state_of(const Game& g);

// The verdict on a frame that just ran (or on start-up, frame 0).
struct ReplayVerdict {
    RunEnd end = RunEnd::none; // none: goes on; else how the playback ends here
    std::string problem;       // when end is replay_out_of_sync: what differed
};

// Compares frame `g.frame`, which ended the game with `game_end` (none while
// it goes on), with the replay's lines for it.
ReplayVerdict check_replay_frame(ReplayChecker& c, const Game& g, GameEnd game_end);

} // namespace qv
