// How a run ends, in one vocabulary for every front end, with the words the
// summary line and the trace use and the process exit code of each.
#pragma once

#include <cstdint>

namespace qv {

enum class RunEnd : uint8_t {
    none,               // still running
    escape,             // the player pressed Escape (in the game, or while watching a replay)
    game_over,          // the game ended by itself: no life left, or level 6 cleared
    frame_limit,        // --frames was reached (or a replay recorded so ends there)
    stopped,            // the player stopped the run: the window closed, a signal, a stop
    restarted,          // the player started the same game again (R)
    replay_finished,    // a replay without an end line played to its last line
    replay_out_of_sync, // the playback no longer matches the recording
};

// The word for the summary line's end= and the trace's "end":
// escape, game_over, frame_limit, stopped, restarted, out_of_sync ("none"
// while running).
// A replay that runs out of lines stopped at a frame count, as --frames does.
const char* run_end_word(RunEnd e);

// Exit codes of the program, all in one place.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;         // the display or a file failed
inline constexpr int EXIT_USAGE = 2;          // a bad option or input file: nothing started
inline constexpr int EXIT_OUT_OF_SYNC = 3;    // a replay went out of sync
inline constexpr int EXIT_REPLAY_PARTIAL = 4; // a replay without its end line (see --help)

} // namespace qv
