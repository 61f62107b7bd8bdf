#include "platform/session.h"

#include <chrono>
#include <cstring>

#include "platform/png_writer.h"
#include "platform/trace.h"

namespace qv {

namespace {

constexpr long MAX_KEY_FILE_BYTES = 16L * 1024L * 1024L;

int fail(const std::string& msg) {
    std::fprintf(stderr, "quilvarendos: %s\n", msg.c_str());
    return 2;
}

bool read_small_file(const std::string& path, std::string& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read key file " + path + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        out.append(buf, n);
        if (out.size() > static_cast<size_t>(MAX_KEY_FILE_BYTES)) {
            std::fclose(f);
            error = "key file " + path + " is too large";
            return false;
        }
    }
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = "cannot read key file " + path;
        return false;
    }
    return true;
}

uint32_t seed_from_time_of_day() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const auto v = static_cast<uint64_t>(us);
    return static_cast<uint32_t>(v ^ (v >> 32));
}

void write_line(Session& s) {
    if (!s.trace) return;
    s.trace_line += '\n';
    std::fwrite(s.trace_line.data(), 1, s.trace_line.size(), s.trace);
}

void queue_scripted_keys(Session& s, uint64_t frame) {
    while (s.script_pos < s.script.keys.size() && s.script.keys[s.script_pos].frame <= frame) {
        const ScriptedKey& k = s.script.keys[s.script_pos++];
        if (k.frame == frame) session_queue_key(s, k.extended, k.code);
    }
}

} // namespace

int session_open(Session& s, const Options& opts) {
    s.opts = opts;
    s.seed = opts.seed ? *opts.seed : seed_from_time_of_day();
    std::string error;
    if (opts.keys_file) {
        std::string text;
        if (!read_small_file(*opts.keys_file, text, error)) return fail(error);
        if (!parse_key_script(text, s.script, error)) return fail(error);
    } else if (opts.keys_script) {
        if (!parse_key_script(*opts.keys_script, s.script, error)) return fail(error);
    }
    if (opts.trace_path) {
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
    s.game = std::make_unique<Game>();
    return 0;
}

bool session_start(Session& s, const std::string& absent_reason, bool display_present) {
    Game& g = *s.game;
    g.dev.display = s.opts.mode;
    g.dev.display_present = display_present;
    g.dev.absent_reason = absent_reason;
    StartOptions so;
    so.seed = s.seed;
    so.autopilot = s.opts.autopilot;
    const StartResult r = start_game(g, so);
    if (!r.ok) {
        s.start_error = r.error_line;
        return false;
    }
    s.started = true;
    s.frame_limit_reached = s.opts.frames && *s.opts.frames == 0;
    if (s.trace) {
        trace_header(s.trace_line, g, s.opts.autopilot);
        write_line(s);
        trace_frame(s.trace_line, g, nullptr, 0, s.frame_limit_reached ? "frame_limit" : nullptr);
        write_line(s);
    }
    clear_random_log(g.rng);
    return true;
}

const std::string& session_start_error(const Session& s) { return s.start_error; }

bool session_queue_key(Session& s, bool extended, uint8_t code) {
    Game& g = *s.game;
    const bool ok = extended ? push_extended(g.kb, code) : push_key(g.kb, code);
    if (!ok) return false;
    FrameKeys& fk = s.frame_keys;
    if (extended) {
        fk.chars[static_cast<size_t>(fk.count++)] = 0;
        fk.chars[static_cast<size_t>(fk.count++)] = code;
    } else {
        fk.chars[static_cast<size_t>(fk.count++)] = code;
    }
    return true;
}

bool session_done(const Session& s) {
    return !s.started || s.game->end != GameEnd::none || s.frame_limit_reached;
}

GameEnd session_step(Session& s) {
    Game& g = *s.game;
    if (session_done(s)) return g.end;
    queue_scripted_keys(s, g.frame + 1);
    const GameEnd end = step_game(g);
    const char* end_name = nullptr;
    if (end != GameEnd::none) {
        end_name = game_end_name(end);
    } else if (s.opts.frames && g.frame >= *s.opts.frames) {
        s.frame_limit_reached = true;
        end_name = "frame_limit";
    }
    if (s.trace) {
        trace_frame(s.trace_line, g, s.frame_keys.chars.data(), s.frame_keys.count, end_name);
        write_line(s);
    }
    s.frame_keys.count = 0;
    clear_random_log(g.rng);
    return end;
}

bool session_close(Session& s) {
    bool ok = true;
    if (s.screenshot) {
        std::string error;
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
    const char* end = g.end != GameEnd::none ? game_end_name(g.end)
                      : s.frame_limit_reached ? "frame_limit"
                                              : "none";
    return std::string("end=") + end + " frames=" + std::to_string(g.frame) +
           " score=" + std::to_string(g.w.SCORE) + " level=" + std::to_string(g.w.LEVEL) +
           " lives=" + std::to_string(g.w.LIVES_REST) +
           " enemies=" + std::to_string(g.w.ENEMIES_REST) + " seed=" + std::to_string(s.seed);
}

} // namespace qv
