/*
 * Takes a game run from its options to its outcome, in three stages that the front ends call in
 * order. prepare_run checks the options and fills the RunSetup, start_run opens the outputs,
 * connects them to the driver as frame sinks and starts it, and finish_run stops the driver,
 * completes the outputs and sets the exit code and summary. The front end steps the driver between
 * the last two. NativeRun carries the state from stage to stage, and finish_run needs a start_run
 * that returned true, since it reads the running game.
 */
#include "platform/native/run.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>

#include "driver/keyscript.h"
#include "driver/replay.h"
#include "driver/replay_check.h"
#include "platform/media/clip.h"
#include "platform/media/png_writer.h"
#include "platform/native/best_store.h"

namespace qv {

namespace {

// Returns false in every case, so a caller can report and give up in one return statement. The
// exit code replaces an earlier one, while messages add up.
bool problem(Outcome& out, int code, std::string message) {
    out.exit_code = code;
    out.errors.push_back(std::move(message));
    return false;
}

uint32_t seed_from_time_of_day() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const auto v = static_cast<uint64_t>(us);
    // Folds the high half into the low half, so the whole count affects the seed. The low 32 bits
    // alone repeat every 2^32 microseconds, about 72 minutes.
    return static_cast<uint32_t>(v ^ (v >> 32));
}

// Options the replay file fixes cannot be given beside --replay.
const char* option_fixed_by_replay(const Options& o) {
    // The first option found is the one the message names. Trace, screenshot and clip are not
    // listed: they record what is played and change nothing in it.
    if (o.mode_given) return "--mode";
    if (o.seed) return "--seed";
    if (o.autopilot) return "S or --autopilot";
    if (o.keys_script || o.keys_file) return "--keys";
    if (o.record_path) return "--record";
    return nullptr;
}

bool open_output(std::unique_ptr<FileOutput>& f, const std::optional<std::string>& path,
                 const char* what, Outcome& out) {
    // An option not given counts as success and leaves `f` null. Later steps test that pointer to
    // see whether there is an output to handle.
    if (!path) return true;
    std::string error;
    f = FileOutput::create(*path, error);
    if (!f)
        return problem(out, EXIT_USAGE,
                       std::string("cannot write ") + what + " " + *path + ": " + error);
    return true;
}

void discard_outputs(NativeRun& r) {
    // Outputs not opened yet are null and skipped, so start_run can call this from whatever point
    // it fails at.
    for (auto* f : {&r.trace_file, &r.record_file, &r.screenshot_file})
        if (*f) (*f)->discard();
    r.clip.reset(); // an unfinished clip removes its temporary file
}

// A picture is written in one format: a name with another extension (a
// screenshot called x.jpg) would hold what its name does not say. A name
// without an extension, a device and "-" take it as it is.
bool picture_name_fits(const std::string& path, const char* extension, std::string& error) {
    // The directory part is cut off first, so the dot in "v1.2/shot" is not taken for an
    // extension.
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    // A dot in front marks a hidden file, not an extension. For ".png" expected, "x.JPG" goes on
    // to be refused with the advice to name it x.png.
    if (dot == std::string::npos || dot == 0) return true;
    std::string ext = base.substr(dot);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == extension) return true;
    const char* format = std::string_view(extension) == ".png" ? "PNG" : "GIF";
    error = std::string("writes a ") + format + " file: name it " + base.substr(0, dot) +
            extension + ", not " + base;
    return false;
}

// The file --replay plays: the path itself when there is one, else the kept
// game it names by number or by name.
bool find_replay_file(const std::string& which, std::string& file, std::string& error) {
    file = which;
    struct stat st {};
    // lstat does not follow links, so a symbolic link with no target still counts as a path and
    // its failed open is reported, instead of being looked up as a kept game.
    if (lstat(which.c_str(), &st) == 0) return true;
    const std::string found = find_best_game(best_games_dir(), which, error);
    if (!error.empty()) return false;
    // With neither a match nor an error `file` stays as given, and opening it later reports the
    // failure under that name.
    if (!found.empty()) file = found;
    return true;
}

// Options a race's file fixes cannot be given beside --race.
const char* option_fixed_by_race(const Options& o) {
    // --keys and --record are not refused here: the race file fixes the conditions, but the
    // player's own game is still played and can be recorded.
    if (o.replay_path) return "--replay";
    if (o.mode_given) return "--mode";
    if (o.seed) return "--seed";
    if (o.autopilot) return "S or --autopilot";
    if (o.fps_given) return "--fps";
    return nullptr;
}

// Reads the replay file `path` (`what`: "replay file", "race file") once to
// refuse a bad one before anything starts, then opens it again for the playback.
bool open_playback(const std::string& path, const char* what,
                   std::shared_ptr<ReplayPlayback>& playback, Outcome& out) {
    const ReplayLimits limits;
    std::string error;
    // Checking uses up the first reader, and a FileLineSource cannot be rewound, so the playback
    // gets its own. The second is opened only if the first was, which keeps the first reason in
    // `error`.
    auto first = FileLineSource::open(path, limits.max_line_bytes, error);
    auto again = first ? FileLineSource::open(path, limits.max_line_bytes, error) : nullptr;
    if (!first || !again)
        return problem(out, EXIT_USAGE,
                       std::string("cannot read ") + what + " " + path + ": " + error);
    playback = std::make_shared<ReplayPlayback>();
    if (!prepare_replay(*first, std::move(again), *playback, error))
        return problem(out, EXIT_USAGE, std::string("bad ") + what + " " + path + ": " + error);
    return true;
}

} // namespace

// Drops every output path, because a second game committed to the same name would replace the
// first one's file. The clip size goes too, since prepare_run refuses it without a clip. Replay,
// race, seed and keys are left as they were.
Options options_for_another_game(Options o, int fps) {
    o.fps = fps;
    o.trace_path.reset();
    o.record_path.reset();
    o.screenshot_path.reset();
    o.clip_path.reset();
    o.clip_size.reset();
    return o;
}

// Stops at the first problem, with `out` filled. No output is opened here, so a refused command
// line leaves the files it names untouched. Conflicts between options come before the lookups and
// the reading of files, which depend on them.
bool prepare_run(NativeRun& r, const Options& opts, Outcome& out) {
    r.opts = opts;
    RunSetup& s = r.setup;
    s.frame_limit = opts.frames;
    std::string error;
    if (opts.replay_path) {
        if (const char* fixed = option_fixed_by_replay(opts))
            return problem(out, EXIT_USAGE,
                           std::string(fixed) +
                               " cannot be given with --replay: the replay file fixes the "
                               "mode, seed, autopilot and keys");
    } else if (opts.from_frame) {
        return problem(out, EXIT_USAGE, "--from needs --replay: it says where watching starts");
    }
    if (opts.race_path) {
        if (const char* fixed = option_fixed_by_race(opts))
            return problem(out, EXIT_USAGE,
                           std::string(fixed) +
                               " cannot be given with --race: the race's file fixes the mode, "
                               "seed and pace");
    }
    if (opts.from_frame && opts.headless)
        return problem(out, EXIT_USAGE,
                       "--from is for watching in the window: --headless plays the whole replay");
    if (opts.clip_size) {
        if (!opts.clip_path)
            return problem(out, EXIT_USAGE, "--clip-size needs --clip: it sets the clip's size");
        // Parsed only to refuse a bad value early: `size` is dropped, and start_run hands the clip
        // the text again.
        if (ClipSize size; !parse_clip_size(*opts.clip_size, size, error))
            return problem(out, EXIT_USAGE, error);
    }
    // A number or a name from --scores names a kept game: looked up first, so
    // the checks below see the file itself.
    std::string replay_file;
    if (opts.replay_path && !find_replay_file(*opts.replay_path, replay_file, error))
        return problem(out, EXIT_USAGE, error);
    std::string race_file;
    if (opts.race_path && !find_replay_file(*opts.race_path, race_file, error))
        return problem(out, EXIT_USAGE, error);
    // Inputs are listed beside outputs because an output moved into place over the replay or key
    // file would replace what was read. The replay and race entries use the names looked up above,
    // not the number or name typed.
    const NamedPath paths[] = {
        {"--replay", opts.replay_path ? &replay_file : nullptr},
        {"--keys", opts.keys_file ? &*opts.keys_file : nullptr},
        {"--trace", opts.trace_path ? &*opts.trace_path : nullptr},
        {"--record", opts.record_path ? &*opts.record_path : nullptr},
        {"--screenshot", opts.screenshot_path ? &*opts.screenshot_path : nullptr},
        {"--clip", opts.clip_path ? &*opts.clip_path : nullptr},
        {"--race", opts.race_path ? &race_file : nullptr},
    };
    if (const std::string clash = same_file_conflict(paths, std::size(paths)); !clash.empty())
        return problem(out, EXIT_USAGE, clash);
    if (opts.screenshot_path && !picture_name_fits(*opts.screenshot_path, ".png", error))
        return problem(out, EXIT_USAGE, "--screenshot " + error);
    if (opts.clip_path && !picture_name_fits(*opts.clip_path, ".gif", error))
        return problem(out, EXIT_USAGE, "--clip " + error);
    if (opts.replay_path) {
        std::shared_ptr<ReplayPlayback> replay;
        if (!open_playback(replay_file, "replay file", replay, out)) return false;
        r.replay_file = replay_file;
        // The last frame is known only once the file has been read. It is itself allowed: with a
        // last frame of 500, --from 500 passes and 501 is refused. The test has to come before
        // `replay` is moved away below.
        if (opts.from_frame && *opts.from_frame > replay->last_frame)
            return problem(out, EXIT_USAGE,
                           "--from " + std::to_string(*opts.from_frame) +
                               " is past the replay's last frame, " +
                               std::to_string(replay->last_frame));
        // Assigning the result of replay_setup replaces the whole setup, including the limit set
        // at the top, so that is carried across.
        const std::optional<uint64_t> frame_limit = s.frame_limit;
        s = replay_setup(std::move(replay));
        s.frame_limit = frame_limit;
        return true;
    }
    s.mode = opts.mode;
    s.seed = opts.seed ? *opts.seed : seed_from_time_of_day();
    s.autopilot = opts.autopilot;
    s.fps = opts.fps;
    if (opts.race_path) {
        if (!open_playback(race_file, "race file", r.race_playback, out)) return false;
        // Only mode, seed and pace come from the race file, replacing the values just set, a seed
        // from the clock included. Autopilot and keys stay those of the player's game.
        const RunSetup race = race_setup(r.race_playback->header);
        s.mode = race.mode;
        s.seed = race.seed;
        s.fps = race.fps;
    }
    // A key file wins over a script when both are set.
    if (opts.keys_file) {
        std::string text;
        if (!read_bounded_file(*opts.keys_file, MAX_KEY_SCRIPT_BYTES, "key file", text, error))
            return problem(out, EXIT_USAGE, error);
        if (!parse_key_script(text, s.script, error)) return problem(out, EXIT_USAGE, error);
    } else if (opts.keys_script) {
        if (!parse_key_script(*opts.keys_script, s.script, error))
            return problem(out, EXIT_USAGE, error);
    }
    return true;
}

bool start_run(NativeRun& r, const DisplayFacts& display, Outcome& out) {
    const Options& o = r.opts;
    // The chain stops at the first output that cannot be opened, and those opened before it are
    // discarded.
    if (!open_output(r.trace_file, o.trace_path, "trace file", out) ||
        !open_output(r.record_file, o.record_path, "replay file", out) ||
        !open_output(r.screenshot_file, o.screenshot_path, "screenshot", out)) {
        discard_outputs(r);
        return false;
    }
    // The list holds plain pointers. The sinks themselves belong to `r` or to the host, so they
    // must stay alive for as long as the driver runs.
    std::vector<FrameSink*> sinks;
    if (o.clip_path) {
        r.clip = std::make_unique<ClipSink>();
        const std::string error =
            r.clip->open(*o.clip_path, r.setup.mode, r.setup.fps, o.clip_size.value_or(""));
        if (!error.empty()) {
            r.clip.reset();
            discard_outputs(r);
            return problem(out, EXIT_USAGE, "cannot write clip " + *o.clip_path + ": " + error);
        }
        sinks.push_back(r.clip.get());
    }
    if (r.trace_file) {
        r.trace = std::make_unique<TraceWriter>(*r.trace_file);
        sinks.push_back(r.trace.get());
    }
    // A replay is not recorded again as a candidate. The recording goes to memory, and finish_run
    // decides whether it is kept.
    if (r.keep_best && !r.setup.replay) {
        r.best_recorder = std::make_unique<ReplayRecorder>(r.best_text);
        sinks.push_back(r.best_recorder.get());
    }
    if (r.record_file) {
        r.record_file->flush_each_write();
        r.recorder = std::make_unique<ReplayRecorder>(*r.record_file);
        sinks.push_back(r.recorder.get());
    }
    sinks.insert(sinks.end(), r.host_sinks.begin(), r.host_sinks.end());
    // One output on standard output is enough to move the summary to standard error, where it
    // cannot mix with the data.
    out.summary_on_stderr = (r.clip && r.clip->to_stdout()) ||
                            (r.trace_file && r.trace_file->is_stdout()) ||
                            (r.record_file && r.record_file->is_stdout()) ||
                            (r.screenshot_file && r.screenshot_file->is_stdout());
    const std::string error = driver_start(r.driver, r.setup, display, std::move(sinks));
    if (!error.empty()) {
        discard_outputs(r);
        // The options were accepted by now, so this is a failed run and not bad usage. The reason
        // goes to graphics_error, which main prints apart from the error list.
        out.exit_code = EXIT_FAILED;
        out.graphics_error = error;
        return false;
    }
    // The rival is set up only after the player's driver has started, so a failed start leaves
    // `race` null.
    if (r.race_playback) {
        r.race = std::make_unique<Race>();
        race_start(*r.race, std::move(r.race_playback));
    }
    // A recording is flushed line by line, so a run cut short leaves a
    // playable partial replay in its .part file.
    flush_outputs(r);
    return true;
}

void flush_outputs(NativeRun& r) {
    if (r.trace_file) r.trace_file->flush();
    if (r.record_file) r.record_file->flush();
}

bool output_failed(const NativeRun& r) {
    // Covers the outputs checked while the game runs, which lets a front end stop early. The
    // screenshot is written only in finish_run, and a clip reports its failure from close().
    return (r.trace_file && r.trace_file->failed()) || (r.record_file && r.record_file->failed());
}

void finish_run(NativeRun& r, Outcome& out) {
    Driver& d = r.driver;
    // A loop left because of a stop signal or a failed output has a driver that is not done. It is
    // stopped before its end and exit code are read.
    if (!driver_done(d)) driver_stop(d);
    out.exit_code = run_exit_code(d);
    if (d.end == RunEnd::replay_out_of_sync) out.errors.push_back(d.out_of_sync);
    std::string error;
    // Records a failure without returning, so one bad output does not keep the others from being
    // completed. It replaces the exit code taken from the driver.
    const auto failed = [&](const std::string& what) {
        out.errors.push_back(what);
        out.exit_code = EXIT_FAILED;
    };
    if (r.screenshot_file) {
        // Successful calls do not reset errno, so an old value could pass for the reason. It is
        // used only if the stream has its error flag set; otherwise the writer's own `error` is
        // shown.
        errno = 0;
        if (!write_indexed_png(r.screenshot_file->file(), d.game->dev, error,
                               palette_rgb(r.opts.palette.value_or(PaletteName::exact)))) {
            // A write the system refused says why ("No space left on device").
            const int err = std::ferror(r.screenshot_file->file()) ? errno : 0;
            r.screenshot_file->mark_failed(err);
            failed("cannot save screenshot " + r.opts.screenshot_path.value() + ": " +
                   (err ? std::strerror(err) : error));
            r.screenshot_file->discard();
        } else if (!r.screenshot_file->commit(error)) {
            failed("cannot save screenshot " + r.opts.screenshot_path.value() + ": " + error);
        }
    }
    if (r.clip) {
        if (const std::string e = r.clip->close(); !e.empty())
            failed("cannot write clip " + r.opts.clip_path.value() + ": " + e);
    }
    // commit also fails for a write that went wrong earlier in the run, so such failures are
    // reported here.
    if (r.record_file && !r.record_file->commit(error))
        failed("cannot write replay file " + r.opts.record_path.value() + ": " + error);
    if (r.trace_file && !r.trace_file->commit(error))
        failed("cannot write trace file " + r.opts.trace_path.value() + ": " + error);
    // A replay out of sync has its message in the errors already and gets no summary of its own.
    if (d.end != RunEnd::replay_out_of_sync) out.summary = run_summary(d);
    if (r.race) {
        race_finish(*r.race);
        const Driver& rival = r.race->rival;
        if (rival.end == RunEnd::replay_out_of_sync) {
            out.errors.push_back("the race's " + rival.out_of_sync);
            out.exit_code = EXIT_OUT_OF_SYNC;
        } else {
            // The rival's result is added as a second line of the same text, so both go to the
            // same stream in one print.
            out.summary += "\nrival: " + run_summary(rival);
        }
    }
    // A game counts only if it ended by itself or by escape, at an unchanged pace. One that ended
    // in another way, such as a replay out of sync, is not offered.
    if (r.best_recorder && !r.pace_changed &&
        (d.end == RunEnd::escape || d.end == RunEnd::game_over)) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::string kept;
        // An empty directory name means there is nowhere to keep games; that skips the step and is
        // not a failure.
        if (const std::string dir = best_games_dir();
            !dir.empty() && !keep_if_best(dir, r.best_text.text(), local, kept, error))
            failed("cannot keep the game among the best: " + error);
    }
}

} // namespace qv
