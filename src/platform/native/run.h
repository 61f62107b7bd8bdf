// A run of the game as the native front ends (headless and the window) make
// it: the options checked and the input files read before anything is
// written, the output files opened, the driver started on the display the
// front end found, and at the end the outputs finished and moved into place.
// Nothing here prints: problems come back as values for main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/options.h"
#include "driver/race.h"
#include "driver/recorder.h"
#include "driver/trace.h"
#include "platform/media/clip_sink.h"
#include "platform/native/files.h"

namespace qv {

// How the program ends: its exit code, the error lines and the summary line
// main prints.
struct Outcome {
    int exit_code = EXIT_OK;
    std::vector<std::string> errors; // each printed as "quilvarendos: ..."
    std::string graphics_error;      // "Graphics Error ...", printed as it stands
    std::string summary;             // printed when not empty (the window: a line per game)
    bool summary_on_stderr = false;  // standard output carries a trace or a recording
};

struct NativeRun {
    Options opts;
    RunSetup setup;
    std::unique_ptr<FileOutput> trace_file;
    std::unique_ptr<FileOutput> record_file;
    std::unique_ptr<FileOutput> screenshot_file;
    std::unique_ptr<TraceWriter> trace;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<ClipSink> clip;
    // A game played in the window is recorded in memory too, and kept among
    // the best games if it is one (see best_store.h).
    bool keep_best = false;
    // The speed was changed while the game was played: its replay, which
    // says the speed it started at, claims too little, so it is not kept.
    bool pace_changed = false;
    StringOutput best_text;
    std::unique_ptr<ReplayRecorder> best_recorder;
    std::vector<FrameSink*> host_sinks; // the front end's own (the window's sounds)
    Driver driver;
    std::string replay_file; // --replay: the file it plays (a kept game's found by its number)
    // --race: the recorded game played beside, frame for frame (race_follow).
    std::shared_ptr<ReplayPlayback> race_playback; // until the run starts
    std::unique_ptr<Race> race;
};

// The options of a game after the first in one program (the window's "play
// again"): the same game (a new seed unless --seed), without the outputs,
// which hold the first game: trace, recording, screenshot and clip; played
// at `fps`, the pace the player is at now (the speed key changes it between
// games), which its recording and its kept entry then say. A replay plays at
// its own pace whatever `fps` is.
Options options_for_another_game(Options o, int fps);

// Checks the options against each other and reads the inputs (replay file,
// key file) into r.setup. Nothing is written. Returns false with the problem
// in `out` (exit code 2).
bool prepare_run(NativeRun& r, const Options& opts, Outcome& out);

// Opens the outputs and runs start-up. Returns false with the problem in
// `out` (exit code 2 for an output that cannot be made, 1 for a graphics
// error); the outputs are then removed again.
bool start_run(NativeRun& r, const DisplayFacts& display, Outcome& out);

// Writes the screenshot and moves the outputs into place; sets out's exit
// code and errors from the run and from any output that failed.
void finish_run(NativeRun& r, Outcome& out);

// Pushes the live outputs (trace and recording) to their files.
void flush_outputs(NativeRun& r);

// Whether a write to the trace or the recording has failed.
bool output_failed(const NativeRun& r);

} // namespace qv
