// Playing a replay back: the recorded keys of each frame, and the comparison
// of the game as it runs with the recording, frame by frame. The replay is
// read as a stream, a line at a time, so a replay of any length plays in
// constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "driver/replay.h"
#include "driver/run_end.h"
#include "game/game.h"

namespace qv {

// A replay ready to play: what a first reading of the whole file found, and
// the same lines again from the start, for the playback.
struct ReplayPlayback {
    ReplayHeader header;
    bool has_end = false;
    uint64_t last_frame = 0;
    std::unique_ptr<LineSource> lines;
};

// Reads all of `first_pass` (refusing a bad file before anything starts) and
// prepares `out` to play from `lines`, a fresh source of the same text.
bool prepare_replay(LineSource& first_pass, std::unique_ptr<LineSource> lines, ReplayPlayback& out,
                    std::string& error);

struct ReplayChecker {
    ReplayPlayback* playback = nullptr; // null: no replay plays
    ReplayReader reader;
    std::optional<ReplayRecord> next; // the next record, read ahead
    bool exhausted = false;           // no record left
    std::string problem;              // reading failed during the playback
    uint32_t hash = 0;                // running hash of the frames played (format 2)
    bool reached_end_line = false;    // played to its end line in sync
    uint64_t verified_through = 0;    // frames up to here passed a check line
};

void start_replay_checker(ReplayChecker& c, ReplayPlayback* playback);

// The state a check or end line pins down, read off the game.
ReplayCheck replay_state_of(const Game& g);

// The next recorded key for `frame`, if any, taken off the stream.
std::optional<Keystroke> next_replay_key(ReplayChecker& c, uint64_t frame);

// The verdict on a frame that just ran (or on start-up, frame 0).
struct ReplayVerdict {
    RunEnd end = RunEnd::none; // none: goes on; else how the playback ends here
    std::string problem;       // when end is replay_out_of_sync: what differed
};

// Compares frame `g.frame`, which ended the game with `game_end` (none while
// it goes on), with the replay's lines for it.
ReplayVerdict check_replay_frame(ReplayChecker& c, const Game& g, GameEnd game_end);

} // namespace qv
