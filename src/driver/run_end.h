// How a run ends, in one vocabulary for every front end: the run's end, the
// game's own end and the reason a replay's end line records map onto each
// other in one table (run_end.cpp), with one word each for the summary
// line, the trace, replays and the page, and the process exit codes.
#pragma once

#include <cstdint>

namespace qv {

enum class GameEnd : uint8_t; // game/game.h: none, escape, game_over

enum class RunEnd : uint8_t {
    none,               // still running
    escape,             // the player pressed Escape (in the game, or while watching a replay)
    game_over,          // the game ended by itself: no life left, or level 6 cleared
    frame_limit,        // --frames was reached (or a replay recorded so ends there)
    stopped,            // the player stopped the run: the window closed, a signal, a stop
    restarted,          // the player started the same game again (R)
    replay_finished,    // a replay without an end line played to its last line
    replay_out_of_sync, // the playback no longer matches the recording
    no_display,         // the graphics device could not be opened: nothing ran
};

// What a replay's end line records.
enum class ReplayEnd : uint8_t {
    escape,      // the player pressed Escape
    game_over,   // the game ended by itself
    frame_limit, // --frames was reached
    stopped,     // the front end stopped it (the player stopped or restarted it)
};

// The word for the summary line's end=, the trace's "end" and the page's
// test hook: none (while running), escape, game_over, frame_limit, stopped,
// restarted, out_of_sync, no_display. A replay that runs out of lines stopped at a frame
// count, as --frames does.
const char* run_end_word(RunEnd e);

// The word of a replay's end line: the word of the run's end it records.
const char* replay_end_word(ReplayEnd e);

RunEnd run_end_of(GameEnd e);
// The run's end a replay's end line says the recorded run had.
RunEnd run_end_of(ReplayEnd e);
// What a recorder writes for a run that ended so.
ReplayEnd recorded_end(RunEnd e);

// Exit codes of the program, all in one place.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;         // the display or a file failed
inline constexpr int EXIT_USAGE = 2;          // a bad option or input file: nothing started
inline constexpr int EXIT_OUT_OF_SYNC = 3;    // a replay went out of sync
inline constexpr int EXIT_REPLAY_PARTIAL = 4; // a replay without its end line (see --help)

} // namespace qv
