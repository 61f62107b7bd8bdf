// The run driver: one game from start-up to its end, the same for every front
// end (headless, the window, the page, benchmarks). It owns the Game, takes
// keys from the live player, a key script or a replay, steps one frame at a
// time, checks a replay as it plays, keeps the frame limit, and hands each
// frame's facts to the sinks attached (trace, recorder, ...). No I/O: the
// sinks write into outputs that the front end provides.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/replay.h"
#include "driver/replay_check.h"
#include "driver/run_end.h"
#include "game/game.h"
#include "gfx/keys.h"

namespace qv {

// Everything a run is made of, decided before it starts.
struct RunSetup {
    Mode mode = DEFAULT_MODE;
    uint32_t seed = 0;
    bool autopilot = false;
    int fps = 60;                           // the pace the front end plays it at (0: no pacing)
    std::optional<uint64_t> frame_limit;    // stop after this many frames
    std::vector<TimedKey> script;           // keys scheduled for their frames, in frame order
    std::shared_ptr<ReplayPlayback> replay; // playing a recording back: its keys and checks
};

// The run that plays `replay` back: its mode, seed, autopilot and pace.
RunSetup replay_setup(std::shared_ptr<ReplayPlayback> replay);

// What one frame did, for the sinks. Frame 0 is start-up (no keys).
struct FrameFacts {
    const Game& game;
    const Keystroke* keys; // accepted into the keyboard queue just before this frame
    int key_count;
    RunEnd end; // RunEnd::none, or how the run ended with this frame
};

// Something that follows the run frame by frame.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Start-up is done (frame 0).
    virtual void started(const RunSetup& setup, const FrameFacts& facts) = 0;
    // A frame ran.
    virtual void frame(const FrameFacts& facts) = 0;
    // The run was stopped between frames (Escape while watching, the window
    // closed, a signal): `why` says which.
    virtual void stopped(const Game& g, RunEnd why) = 0;
    // Whether this sink reads the frame's random draws (game.rng.log).
    virtual bool wants_random_draws() const { return false; }
};

// What detection finds when the game opens its graphics device.
struct DisplayFacts {
    bool present = true;
    std::string absent_reason; // the device's text for its status when !present
};

struct Driver {
    RunSetup setup;
    std::unique_ptr<Game> game; // large: kept on the heap
    std::vector<FrameSink*> sinks;
    bool started = false;
    RunEnd end = RunEnd::none;
    std::string out_of_sync; // what differed, once the end is replay_out_of_sync
    size_t script_pos = 0;
    ReplayChecker checker;
    std::vector<Keystroke> frame_keys; // accepted for the next frame (capacity kept)
    bool log_draws = false;            // a sink reads the random draws
};

// Runs start-up. Returns "" or the graphics error line ("Graphics Error ..."),
// after which the driver is done and must not be stepped.
std::string driver_start(Driver& d, RunSetup setup, const DisplayFacts& display,
                         std::vector<FrameSink*> sinks = {});

// A key typed by the live player, for the next frame. Returns false when it
// was not taken: the queue was full, the run is over, or a replay plays (while
// watching, the only key that counts is Escape, which ends the run).
bool driver_key(Driver& d, Keystroke k);

// Runs the next frame; returns the run's end (RunEnd::none while it goes on).
RunEnd driver_step(Driver& d);

// Ends a run that is still going, between frames (the window closed, a
// signal arrived).
void driver_stop(Driver& d, RunEnd why = RunEnd::stopped);

inline bool driver_done(const Driver& d) {
    return d.end != RunEnd::none;
}

// "end=... frames=... score=... level=... lives=... enemies=... seed=...",
// then, while watching a replay, " replay=ok" (played to its end line in sync)
// or " replay=partial" (it has no end line).
std::string run_summary(const Driver& d);

// The exit code the run ends the program with.
int run_exit_code(const Driver& d);

} // namespace qv
