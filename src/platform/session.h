// A running game as every front end drives it: options, scripted keys,
// trace, screenshot. The front end owns the loop (and its clock); per frame it
// queues live keys with session_queue_key and then calls session_step.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/cli.h"
#include "platform/keyscript.h"
#include "platform/replay.h"

namespace qv {

// Characters accepted into the keyboard queue just before one frame's step 1.
struct FrameKeys {
    std::array<uint8_t, 2 * KEY_QUEUE_KEYSTROKES> chars{};
    int count = 0;
};

struct Session {
    Options opts;
    uint32_t seed = 0;
    std::unique_ptr<Game> game; // large; kept on the heap
    KeyScript script;
    size_t script_pos = 0;
    FrameKeys frame_keys;
    std::FILE* trace = nullptr; // owned unless it is stdout
    bool trace_is_stdout = false;
    std::FILE* screenshot = nullptr; // opened up front so a bad path fails early
    std::string trace_line;          // reused buffer
    bool started = false;
    bool frame_limit_reached = false;
    std::string start_error;

    // --record: the replay file being written, line by line as the game runs.
    std::FILE* record = nullptr;
    bool record_ended = false; // its end line is written
    bool record_failed = false;
    // --replay: the file being played back. Its mode, seed, autopilot and fps
    // are copied into opts/seed by session_open.
    bool replaying = false;
    Replay replay;
    size_t replay_key_pos = 0;
    size_t replay_check_pos = 0;
    bool replay_finished = false; // played up to its last line, in sync
    bool replay_escape = false;   // the player pressed Escape while watching
    int replay_exit_code = 0;     // 3 once the playback went out of sync
    std::string replay_error;     // the line printed then
};

// Sets the session up from parsed options: resolves the seed, reads and
// parses key scripts, opens the trace and screenshot files. Returns 0, or 2
// after printing one message on standard error.
int session_open(Session& s, const Options& opts);

// Runs the start-up sequence and writes trace frame 0. `display` is what
// detection finds. Returns false on a graphics error; the caller prints
// s.start_error (see session_start_error) and exits 1.
bool session_start(Session& s, const std::string& absent_reason = "", bool display_present = true);
const std::string& session_start_error(const Session& s);

// Queues a key typed by the player before the next frame. Returns false when
// the queue was full and the key was dropped. While a replay plays, keys are
// ignored (false), except Escape, which sets s.replay_escape and ends it.
bool session_queue_key(Session& s, bool extended, uint8_t code);

// Runs the next frame: queues that frame's scripted or replayed keys, steps
// the game, writes the trace line and the replay lines. Returns the game's
// end, or sets s.frame_limit_reached when --frames is reached. A replay that
// goes out of sync prints one line and sets s.replay_exit_code to 3; one that
// reaches its last line sets s.replay_finished. Either makes session_done true.
GameEnd session_step(Session& s);

// True once the game has ended, the frame limit was reached, or a replay
// finished, went out of sync or was left with Escape.
bool session_done(const Session& s);

// Writes the screenshot (if asked for), finishes the recording (an end line
// "stopped" if the game was still running) and closes files. Returns false
// after printing a message if a file could not be written.
bool session_close(Session& s);

// "end=... frames=... score=... level=... lives=... enemies=... seed=...",
// then " replay=ok" (played to its end line in sync) or " replay=partial"
// when a replay plays.
std::string session_summary(const Session& s);

} // namespace qv
