/*
 * Runs one game frame by frame from the command-line options and writes an optional trace,
 * recording and screenshot. session_open reads the inputs and opens the files, session_start
 * starts the game, session_step advances it until session_done is true, and session_close writes
 * the screenshot and closes the files. They share the Session, whose flags say why a run is over.
 * Keys come from a script and session_queue_key, or from a replay file, which is compared with the
 * game as it plays.
 */
#include "platform/session.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/crc.h"
#include "platform/png_writer.h"
#include "platform/trace.h"

namespace qv {

namespace {

// 16 MiB, or 16777216 bytes; read_bounded_file refuses a longer key file.
constexpr size_t MAX_KEY_FILE_BYTES = 16u * 1024u * 1024u;

// Returns session_open's failure code, so a caller can print and leave with one return statement.
int fail(const std::string& msg) {
    std::fprintf(stderr, "quilvarendos: %s\n", msg.c_str());
    return 2;
}

// Reads a whole file of at most `max_bytes`; `what` names it in messages.
bool read_bounded_file(const std::string& path, size_t max_bytes, const char* what,
                       std::string& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot read ") + what + " " + path + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        // Counted while reading, so a pipe is bounded too and the text exceeds the limit by at
        // most one buffer. A file of exactly max_bytes passes; one byte more is refused.
        if (out.size() > max_bytes) {
            std::fclose(f);
            error = std::string(what) + " " + path + " is too large (more than " +
                    std::to_string(max_bytes) + " bytes)";
            return false;
        }
    }
    // fread returns 0 at the end and on an error alike. Only ferror tells them apart, and it must
    // be asked before fclose.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = std::string("cannot read ") + what + " " + path;
        return false;
    }
    return true;
}

// XORs the high 32 bits of the microsecond clock into the low ones and keeps the low 32:
// 0x0000000200000007 gives 7 ^ 2 = 5.
uint32_t seed_from_time_of_day() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const auto v = static_cast<uint64_t>(us);
    return static_cast<uint32_t>(v ^ (v >> 32));
}

// Expects the trace functions to have put a line without its newline into s.trace_line. The buffer
// is not cleared here.
void write_line(Session& s) {
    if (!s.trace) return;
    s.trace_line += '\n';
    std::fwrite(s.trace_line.data(), 1, s.trace_line.size(), s.trace);
}

// Flushes after each text, so a run cut short leaves its lines so far in the file. A failure is
// only remembered; the game goes on and session_close reports it.
void record_text(Session& s, const std::string& text) {
    if (!s.record) return;
    if (std::fputs(text.c_str(), s.record) < 0 || std::fflush(s.record) != 0)
        s.record_failed = true;
}

// Serves both to write check lines and to compare them on playback, so both must take it at the
// same point: after a step, or right after start-up.
ReplayCheck current_state(const Game& g) {
    ReplayCheck c;
    c.frame = g.frame;
    c.crc = framebuffer_crc(g.dev);
    c.score = g.w.SCORE;
    c.level = g.w.LEVEL;
    c.lives = g.w.LIVES_REST;
    return c;
}

// Puts a key into the keyboard queue, noting it for the trace and the recording.
bool accept_key(Session& s, bool extended, uint8_t code) {
    Game& g = *s.game;
    const bool ok = extended ? push_extended(g.kb, code) : push_key(g.kb, code);
    // A refused key is neither traced nor recorded, so a playback gets just the keys the game got.
    if (!ok) return false;
    FrameKeys& fk = s.frame_keys;
    if (extended) {
        // An extended key takes two entries, a zero and then its code: code 72 adds 0, 72 and
        // raises count by two.
        fk.chars[static_cast<size_t>(fk.count++)] = 0;
        fk.chars[static_cast<size_t>(fk.count++)] = code;
    } else {
        fk.chars[static_cast<size_t>(fk.count++)] = code;
    }
    // The key is queued before the frame that will read it, hence the + 1: after frame 41 the line
    // says 42, and queue_replayed_keys looks for it under the same number.
    record_text(s, replay_key_line(g.frame + 1, extended, code));
    return true;
}

void queue_scripted_keys(Session& s, uint64_t frame) {
    // Needs the keys sorted by frame. Keys of past frames are skipped, not queued late: with keys
    // at 3, 5 and 5, a first call for frame 5 drops the first and queues the other two.
    while (s.script_pos < s.script.keys.size() && s.script.keys[s.script_pos].frame <= frame) {
        const ScriptedKey& k = s.script.keys[s.script_pos++];
        if (k.frame == frame) accept_key(s, k.extended, k.code);
    }
}

void replay_out_of_sync(Session& s, const std::string& what) {
    // A non-zero code makes session_done true, so the game takes no further step.
    s.replay_exit_code = 3;
    s.replay_error = "replay out of sync at frame " + std::to_string(s.game->frame) + ": " + what;
    std::fprintf(stderr, "quilvarendos: %s\n", s.replay_error.c_str());
}

// Queues the recorded keys of the next frame; a key the queue refuses now
// was accepted while recording, so the playback has already drifted.
void queue_replayed_keys(Session& s) {
    const uint64_t frame = s.game->frame + 1;
    const std::vector<ReplayKey>& keys = s.replay.keys;
    // The position only moves forward, so the recorded keys must be in frame order; several keys
    // of one frame keep their order.
    while (s.replay_key_pos < keys.size() && keys[s.replay_key_pos].frame == frame) {
        const ReplayKey& k = keys[s.replay_key_pos++];
        if (!accept_key(s, k.extended, k.code)) {
            replay_out_of_sync(s, "the keyboard queue refused a recorded key");
            return;
        }
    }
}

// Compares the frame just run with the replay's lines for it. Returns the
// trace's end name for the frame when the replay ends a --frames recording.
const char* check_replayed_frame(Session& s, GameEnd end) {
    const Game& g = *s.game;
    const Replay& r = s.replay;
    // Check lines are consumed in frame order, at most one per frame; a frame without one passes
    // unchecked here.
    if (s.replay_check_pos < r.checks.size() && r.checks[s.replay_check_pos].frame == g.frame) {
        const std::string diff =
            replay_difference(r.checks[s.replay_check_pos++], current_state(g));
        if (!diff.empty()) {
            replay_out_of_sync(s, diff);
            return nullptr;
        }
    }
    // The state at the end line must match, and so must the way of ending: a recording that ended
    // by escape or game over needs the same end now, while one that was stopped or hit its limit
    // needs a game still running.
    if (r.has_end && g.frame == r.end.frame) {
        const std::string diff = replay_difference(r.end, current_state(g));
        const bool ended = end != GameEnd::none;
        const bool recorded_ended =
            r.end_reason == ReplayEnd::escape || r.end_reason == ReplayEnd::game_over;
        if (!diff.empty()) {
            replay_out_of_sync(s, diff);
        } else if (ended != recorded_ended ||
                   (ended && std::string(game_end_name(end)) != replay_end_name(r.end_reason))) {
            replay_out_of_sync(s, std::string("the game ended with ") +
                                      (ended ? game_end_name(end) : "none") + " (recorded " +
                                      replay_end_name(r.end_reason) + ")");
        } else {
            s.replay_finished = true;
            // session_step names a finished game itself, so only the frame limit is passed back.
            // The flag serves session_start, which ignores the returned name.
            if (r.end_reason == ReplayEnd::frame_limit) {
                s.frame_limit_reached = true;
                return "frame_limit";
            }
        }
        return nullptr;
    }
    // Reached when this is not the recorded end frame: a game over at frame 90 is a drift if the
    // replay has lines up to frame 100.
    if (end != GameEnd::none && g.frame < r.last_frame) {
        replay_out_of_sync(s, std::string("the game ended with ") + game_end_name(end) +
                                  " but the replay goes on to frame " +
                                  std::to_string(r.last_frame));
        return nullptr;
    }
    // Without an end line the last recorded frame ends the playback, and session_summary calls it
    // partial.
    if (!r.has_end && g.frame >= r.last_frame) s.replay_finished = true;
    return nullptr;
}

// Options the replay file fixes cannot be given beside --replay.
const char* option_fixed_by_replay(const Options& o) {
    if (o.mode_given) return "--mode";
    if (o.seed) return "--seed";
    if (o.autopilot) return "S or --autopilot";
    if (o.keys_script || o.keys_file) return "--keys";
    if (o.record_path) return "--record";
    return nullptr;
}

int open_replay(Session& s, const std::string& path) {
    const ReplayLimits limits;
    std::string text, error;
    if (!read_bounded_file(path, limits.max_bytes, "replay file", text, error)) return fail(error);
    if (!parse_replay(text, s.replay, error, limits))
        return fail("bad replay file " + path + ": " + error);
    // From here the header's values stand in s.opts and s.seed, so session_start can use them
    // without asking whether this is a replay.
    s.replaying = true;
    s.opts.mode = s.replay.header.mode;
    s.opts.autopilot = s.replay.header.autopilot;
    s.opts.fps = s.replay.header.fps;
    s.seed = s.replay.header.seed;
    return 0;
}

} // namespace

int session_open(Session& s, const Options& opts) {
    // Copied before open_replay runs, because that overwrites the mode, autopilot and fps in this
    // copy.
    s.opts = opts;
    if (opts.replay_path) {
        if (const char* fixed = option_fixed_by_replay(opts))
            return fail(std::string(fixed) +
                        " cannot be given with --replay: the replay file fixes the mode, "
                        "seed, autopilot and keys");
        if (const int rc = open_replay(s, *opts.replay_path); rc != 0) return rc;
    } else {
        s.seed = opts.seed ? *opts.seed : seed_from_time_of_day();
    }
    std::string error;
    if (opts.keys_file) {
        std::string text;
        if (!read_bounded_file(*opts.keys_file, MAX_KEY_FILE_BYTES, "key file", text, error))
            return fail(error);
        if (!parse_key_script(text, s.script, error)) return fail(error);
    } else if (opts.keys_script) {
        if (!parse_key_script(*opts.keys_script, s.script, error)) return fail(error);
    }
    if (opts.trace_path) {
        // A path of "-" means standard output. This is remembered so that session_close flushes it
        // and does not close it.
        if (*opts.trace_path == "-") {
            s.trace = stdout;
            s.trace_is_stdout = true;
        } else {
            s.trace = std::fopen(opts.trace_path->c_str(), "w");
            if (!s.trace)
                return fail("cannot write trace file " + *opts.trace_path + ": " +
                            std::strerror(errno));
        }
    }
    if (opts.screenshot_path) {
        s.screenshot = std::fopen(opts.screenshot_path->c_str(), "wb");
        if (!s.screenshot)
            return fail("cannot write screenshot " + *opts.screenshot_path + ": " +
                        std::strerror(errno));
    }
    if (opts.record_path) {
        s.record = std::fopen(opts.record_path->c_str(), "w");
        // A failure here leaves the files opened earlier in `s`, where session_close finds them.
        if (!s.record)
            return fail("cannot write replay file " + *opts.record_path + ": " +
                        std::strerror(errno));
        ReplayHeader h;
        h.game_version = QV_VERSION;
        h.mode = opts.mode;
        // Taken from s.seed because opts.seed is empty when the time of day chose the seed; the
        // game could not be replayed without it.
        h.seed = s.seed;
        h.autopilot = opts.autopilot;
        h.fps = opts.fps;
        record_text(s, replay_header_text(h));
    }
    // Made last: after a failed open there is no game, which session_close allows for.
    s.game = std::make_unique<Game>();
    return 0;
}

bool session_start(Session& s, const std::string& absent_reason, bool display_present) {
    Game& g = *s.game;
    g.dev.display = s.opts.mode;
    g.dev.display_present = display_present;
    g.dev.absent_reason = absent_reason;
    g.rng.logging = s.trace != nullptr; // the trace lists each frame's draws
    StartOptions so;
    so.seed = s.seed;
    so.autopilot = s.opts.autopilot;
    const StartResult r = start_game(g, so);
    if (!r.ok) {
        // s.started stays false, so session_done reports true and session_close writes no end line
        // or picture.
        s.start_error = r.error_line;
        return false;
    }
    s.started = true;
    // With --frames 0 the run is over before its first step, and the recording and trace below say
    // so.
    s.frame_limit_reached = s.opts.frames && *s.opts.frames == 0;
    // Checks the start state before any step. It comes after the assignment above because it may
    // set frame_limit_reached itself, and before the trace line that names that end.
    if (s.replaying) check_replayed_frame(s, GameEnd::none);
    if (s.record && s.frame_limit_reached) {
        record_text(s, replay_end_line(current_state(g), ReplayEnd::frame_limit));
        s.record_ended = true;
    }
    if (s.trace) {
        trace_header(s.trace_line, g, s.opts.autopilot);
        write_line(s);
        trace_frame(s.trace_line, g, nullptr, 0, s.frame_limit_reached ? "frame_limit" : nullptr);
        write_line(s);
        // Drops the draws made during start-up, so the trace line of the first step lists only its
        // own.
        clear_random_log(g.rng);
    }
    return true;
}

const std::string& session_start_error(const Session& s) {
    return s.start_error;
}

bool session_queue_key(Session& s, bool extended, uint8_t code) {
    // Live keys do not reach a replayed game, since an extra key would make it drift. Escape, code
    // 27, only asks to stop, and session_done picks that up.
    if (s.replaying) {
        if (!extended && code == 27) s.replay_escape = true;
        return false;
    }
    return accept_key(s, extended, code);
}

bool session_done(const Session& s) {
    // Tests s.started first, so the game pointer is not followed when session_open failed before
    // making a game.
    return !s.started || s.game->end != GameEnd::none || s.frame_limit_reached ||
           s.replay_finished || s.replay_escape || s.replay_exit_code != 0;
}

GameEnd session_step(Session& s) {
    Game& g = *s.game;
    if (session_done(s)) return g.end;
    if (s.replaying) {
        queue_replayed_keys(s);
        // A refused key has already set the exit code. The frame is not run, so the frame number
        // in the message is the last one played.
        if (s.replay_exit_code != 0) return g.end;
    } else {
        queue_scripted_keys(s, g.frame + 1);
    }
    const GameEnd end = step_game(g);
    const char* end_name = nullptr;
    if (s.replaying) end_name = check_replayed_frame(s, end);
    // The game's own end takes precedence over the frame limit when both fall on one frame, here
    // and in the end line of the recording.
    if (end != GameEnd::none) {
        end_name = game_end_name(end);
    } else if (s.opts.frames && g.frame >= *s.opts.frames) {
        s.frame_limit_reached = true;
        end_name = "frame_limit";
    }
    if (s.record) {
        // The last frame gets an end line in place of a check line. Other frames get a check only
        // when their number is a multiple of REPLAY_CHECK_INTERVAL.
        if (end != GameEnd::none || s.frame_limit_reached) {
            const ReplayEnd why = end == GameEnd::escape      ? ReplayEnd::escape
                                  : end == GameEnd::game_over ? ReplayEnd::game_over
                                                              : ReplayEnd::frame_limit;
            record_text(s, replay_end_line(current_state(g), why));
            s.record_ended = true;
        } else if (g.frame % REPLAY_CHECK_INTERVAL == 0) {
            record_text(s, replay_check_line(current_state(g)));
        }
    }
    if (s.trace) {
        trace_frame(s.trace_line, g, s.frame_keys.chars.data(), s.frame_keys.count, end_name);
        write_line(s);
        clear_random_log(g.rng);
    }
    // Cleared even without a trace, because accept_key fills the list regardless; otherwise keys
    // would pile up from frame to frame.
    s.frame_keys.count = 0;
    return end;
}

bool session_close(Session& s) {
    bool ok = true;
    if (s.record) {
        // A run cut short still gets an end line, with the reason `stopped`, so that a playback
        // can check the state at its last frame.
        if (s.started && !s.record_ended) {
            record_text(s, replay_end_line(current_state(*s.game), ReplayEnd::stopped));
            s.record_ended = true;
        }
        // fclose is called first, so the file is closed even if an earlier write failed, and its
        // own error counts too.
        if (std::fclose(s.record) != 0 || s.record_failed) {
            std::fprintf(stderr, "quilvarendos: cannot write replay file %s\n",
                         s.opts.record_path->c_str());
            ok = false;
        }
        // Cleared, like the other two below, so that a second call closes nothing twice.
        s.record = nullptr;
    }
    if (s.screenshot) {
        std::string error;
        // Only a game that has started has a picture to save; the file is closed in either case.
        if (s.game && s.started) {
            if (!write_indexed_png(s.screenshot, s.game->dev, error)) {
                std::fprintf(stderr, "quilvarendos: cannot save screenshot %s: %s\n",
                             s.opts.screenshot_path->c_str(), error.c_str());
                ok = false;
            }
        }
        std::fclose(s.screenshot);
        s.screenshot = nullptr;
    }
    if (s.trace) {
        if (s.trace_is_stdout) {
            std::fflush(s.trace);
        } else {
            if (std::fclose(s.trace) != 0) {
                std::fprintf(stderr, "quilvarendos: cannot finish trace file %s\n",
                             s.opts.trace_path->c_str());
                ok = false;
            }
        }
        s.trace = nullptr;
    }
    return ok;
}

std::string session_summary(const Session& s) {
    const Game& g = *s.game;
    // A replay that runs out of lines stopped at a frame count, as --frames does.
    const char* end = g.end != GameEnd::none                       ? game_end_name(g.end)
                      : s.frame_limit_reached || s.replay_finished ? "frame_limit"
                                                                   : "none";
    // "replay=ok" needs a playback that finished at a recorded end line. Escape, a drift or a
    // recording without an end line gives "replay=partial".
    return std::string("end=") + end + " frames=" + std::to_string(g.frame) +
           " score=" + std::to_string(g.w.SCORE) + " level=" + std::to_string(g.w.LEVEL) +
           " lives=" + std::to_string(g.w.LIVES_REST) +
           " enemies=" + std::to_string(g.w.ENEMIES_REST) + " seed=" + std::to_string(s.seed) +
           (!s.replaying                            ? ""
            : s.replay_finished && s.replay.has_end ? " replay=ok"
                                                    : " replay=partial");
}

} // namespace qv
