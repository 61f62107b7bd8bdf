#include "driver/trace.h"

#include <charconv>
#include <cstdio>

#include "driver/real_text.h"
#include "gfx/crc.h"

namespace qv {

namespace {

void put_int(std::string& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Shortest text that reads back as the same double.
void put_real(std::string& out, double v) {
    append_real(out, v);
}

void put_bool(std::string& out, bool v) {
    out += v ? "true" : "false";
}

void put_string(std::string& out, const char* s, size_t n) {
    out += '"';
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void key(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\": ";
}

void int_field(std::string& out, const char* name, int64_t v) {
    key(out, name);
    put_int(out, v);
    out += ", ";
}

void real_field(std::string& out, const char* name, double v) {
    key(out, name);
    put_real(out, v);
    out += ", ";
}

void bool_field(std::string& out, const char* name, bool v) {
    key(out, name);
    put_bool(out, v);
    out += ", ";
}

} // namespace

void trace_header(std::string& out, const Game& g, bool autopilot) {
    const World& w = g.w;
    out.clear();
    out += "{\"trace\": 1, ";
    int_field(out, "width", g.dev.width);
    int_field(out, "height", g.dev.height);
    int_field(out, "seed", g.rng.seed);
    bool_field(out, "autopilot", autopilot);
    out += "\"geometry\": {";
    int_field(out, "HARD_MAX_X", w.HARD_MAX_X);
    int_field(out, "HARD_MAX_Y", w.HARD_MAX_Y);
    real_field(out, "X_Y_SCALE", w.X_Y_SCALE);
    int_field(out, "MIN_X", w.MIN_X);
    int_field(out, "MAX_X", w.MAX_X);
    int_field(out, "MIN_Y", w.MIN_Y);
    int_field(out, "MAX_Y", w.MAX_Y);
    int_field(out, "MID_X", w.MID_X);
    int_field(out, "MID_Y", w.MID_Y);
    int_field(out, "MOVE_STEP_X", w.MOVE_STEP_X);
    key(out, "MOVE_STEP_Y");
    put_int(out, w.MOVE_STEP_Y);
    out += "}}";
}

void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end) {
    trace_frame(out, g, keys, key_count, end, screen_crc(g.dev));
}

void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end, uint32_t fb_crc) {
    const World& w = g.w;
    out.clear();
    out += "{";
    int_field(out, "frame", static_cast<int64_t>(g.frame));
    out += "\"keys\": [";
    for (int i = 0; i < key_count; ++i) {
        if (i) out += ", ";
        put_int(out, keys[i]);
    }
    out += "], \"random\": [";
    const int logged =
        g.rng.log_count < RANDOM_LOG_CAPACITY ? g.rng.log_count : RANDOM_LOG_CAPACITY;
    for (int i = 0; i < logged; ++i) {
        if (i) out += ", ";
        out += '[';
        put_int(out, g.rng.log[static_cast<size_t>(i)].n);
        out += ", ";
        put_int(out, g.rng.log[static_cast<size_t>(i)].result);
        out += ']';
    }
    out += "], \"state\": {";
    int_field(out, "LEVEL", w.LEVEL);
    int_field(out, "ENEMIES_REST", w.ENEMIES_REST);
    int_field(out, "LIVES_REST", w.LIVES_REST);
    int_field(out, "SCORE", w.SCORE);
    bool_field(out, "SELF_GAMING", w.SELF_GAMING);
    int_field(out, "KEY1", w.KEY1);
    int_field(out, "KEY2", w.KEY2);
    int_field(out, "TARGET_X", w.TARGET_X);
    int_field(out, "TARGET_Y", w.TARGET_Y);
    real_field(out, "TARGET_ANGLE", w.TARGET_ANGLE);
    real_field(out, "N", w.N);
    real_field(out, "M", w.M);
    real_field(out, "ANGLE_VAR1", w.ANGLE_VAR1);
    real_field(out, "ANGLE_VAR2", w.ANGLE_VAR2);
    int_field(out, "SPEED_VAR", w.SPEED_VAR);
    real_field(out, "CANNON_ANGLE", w.CANNON_ANGLE);
    int_field(out, "CANNON_A", w.CANNON_A);
    int_field(out, "CANNON_B", w.CANNON_B);
    int_field(out, "BULLETS_NUMBER", w.BULLETS_NUMBER);
    key(out, "BULLETS");
    out += '[';
    for (int i = 1; i <= w.BULLETS_NUMBER && i <= MAX_BULLETS; ++i) {
        if (i > 1) out += ", ";
        const BULLET& b = w.BULLETS[static_cast<size_t>(i)];
        out += '[';
        put_int(out, b.X);
        out += ", ";
        put_int(out, b.Y);
        out += ", ";
        put_real(out, b.ANGLE);
        out += ']';
    }
    out += "], ";
    int_field(out, "FIRE_POINTS_NUMBER", w.FIRE_POINTS_NUMBER);
    int_field(out, "EXPLOSION_COUNTER", w.EXPLOSION_COUNTER);
    int_field(out, "EXPLOSION_BOUND", w.EXPLOSION_BOUND);
    bool_field(out, "EXPLOSION_WIPING", w.EXPLOSION_WIPING);
    bool_field(out, "INIT_CENTER_FIRE", w.INIT_CENTER_FIRE);
    real_field(out, "ALFA", w.ALFA);
    int_field(out, "EXPLOSION_CENTER_X", w.EXPLOSION_CENTER_X);
    int_field(out, "EXPLOSION_CENTER_Y", w.EXPLOSION_CENTER_Y);
    key(out, "FIRE_POINTS");
    out += '[';
    for (int i = 1; i <= MAX_FIRE_POINTS; ++i) {
        if (i > 1) out += ", ";
        const FIRE_POINT& p = w.FIRE_POINTS[static_cast<size_t>(i)];
        out += '[';
        put_int(out, p.X);
        out += ", ";
        put_int(out, p.Y);
        out += ']';
    }
    out += "], ";
    int_field(out, "MARK", w.MARK);
    int_field(out, "MARK_X", w.MARK_X);
    int_field(out, "MARK_Y", w.MARK_Y);
    key(out, "MARK_STRING");
    put_string(out, w.MARK_STRING.chars.data(), w.MARK_STRING.length);
    out += "}, ";
    int_field(out, "fb", fb_crc);
    key(out, "end");
    if (end) {
        out += '"';
        out += end;
        out += '"';
    } else {
        out += "null";
    }
    out += '}';
}

void TraceWriter::started(const RunSetup& setup, const FrameFacts& facts) {
    trace_header(line_, facts.game, setup.autopilot);
    line_ += '\n';
    out_.write(line_);
    frame_line(facts);
}

void TraceWriter::stopped(const Game& g, RunEnd why) {
    line_ =
        "{\"frame\": " + std::to_string(g.frame) + ", \"end\": \"" + run_end_word(why) + "\"}\n";
    out_.write(line_);
}

void TraceWriter::frame(const FrameFacts& facts) {
    frame_line(facts);
}

void TraceWriter::frame_line(const FrameFacts& f) {
    // The keys as the characters they put into the queue.
    uint8_t chars[2 * KEY_QUEUE_KEYSTROKES];
    int n = 0;
    for (int i = 0; i < f.key_count && n + 2 <= static_cast<int>(sizeof chars); ++i) {
        if (f.keys[i].extended) chars[n++] = 0;
        chars[n++] = f.keys[i].code;
    }
    trace_frame(line_, f.game, chars, n, f.end == RunEnd::none ? nullptr : run_end_word(f.end));
    line_ += '\n';
    out_.write(line_);
}

} // namespace qv
