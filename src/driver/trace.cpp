#include "driver/trace.h"

#include "driver/json.h"
#include "gfx/crc.h"

namespace qv {

void trace_header(std::string& out, const Game& g, bool autopilot) {
    const World& w = g.w;
    out.clear();
    JsonWriter j(out);
    j.object().int_field("trace", 1);
    j.int_field("width", g.dev.width);
    j.int_field("height", g.dev.height);
    j.int_field("seed", g.rng.seed);
    j.bool_field("autopilot", autopilot);
    j.key("geometry").object();
    j.int_field("HARD_MAX_X", w.HARD_MAX_X);
    j.int_field("HARD_MAX_Y", w.HARD_MAX_Y);
    j.real_field("X_Y_SCALE", w.X_Y_SCALE);
    j.int_field("MIN_X", w.MIN_X);
    j.int_field("MAX_X", w.MAX_X);
    j.int_field("MIN_Y", w.MIN_Y);
    j.int_field("MAX_Y", w.MAX_Y);
    j.int_field("MID_X", w.MID_X);
    j.int_field("MID_Y", w.MID_Y);
    j.int_field("MOVE_STEP_X", w.MOVE_STEP_X);
    j.int_field("MOVE_STEP_Y", w.MOVE_STEP_Y);
    j.end_object().end_object();
}

void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end) {
    trace_frame(out, g, keys, key_count, end, framebuffer_crc(g.dev));
}

void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end, uint32_t screen_crc) {
    const World& w = g.w;
    out.clear();
    JsonWriter j(out);
    j.object().int_field("frame", static_cast<int64_t>(g.frame));
    j.key("keys").array();
    for (int i = 0; i < key_count; ++i)
        j.number(keys[i]);
    j.end_array().key("random").array();
    const int logged =
        g.rng.log_count < RANDOM_LOG_CAPACITY ? g.rng.log_count : RANDOM_LOG_CAPACITY;
    for (int i = 0; i < logged; ++i) {
        const auto& draw = g.rng.log[static_cast<size_t>(i)];
        j.array().number(draw.n).number(draw.result).end_array();
    }
    j.end_array().key("state").object();
    j.int_field("LEVEL", w.LEVEL);
    j.int_field("ENEMIES_REST", w.ENEMIES_REST);
    j.int_field("LIVES_REST", w.LIVES_REST);
    j.int_field("SCORE", w.SCORE);
    j.bool_field("SELF_GAMING", w.SELF_GAMING);
    j.int_field("KEY1", w.KEY1);
    j.int_field("KEY2", w.KEY2);
    j.int_field("TARGET_X", w.TARGET_X);
    j.int_field("TARGET_Y", w.TARGET_Y);
    j.real_field("TARGET_ANGLE", w.TARGET_ANGLE);
    j.real_field("N", w.N);
    j.real_field("M", w.M);
    j.real_field("ANGLE_VAR1", w.ANGLE_VAR1);
    j.real_field("ANGLE_VAR2", w.ANGLE_VAR2);
    j.int_field("SPEED_VAR", w.SPEED_VAR);
    j.real_field("CANNON_ANGLE", w.CANNON_ANGLE);
    j.int_field("CANNON_A", w.CANNON_A);
    j.int_field("CANNON_B", w.CANNON_B);
    j.int_field("BULLETS_NUMBER", w.BULLETS_NUMBER);
    j.key("BULLETS").array();
    for (int i = 1; i <= w.BULLETS_NUMBER && i <= MAX_BULLETS; ++i) {
        const BULLET& b = w.BULLETS[static_cast<size_t>(i)];
        j.array().number(b.X).number(b.Y).real(b.ANGLE).end_array();
    }
    j.end_array();
    j.int_field("FIRE_POINTS_NUMBER", w.FIRE_POINTS_NUMBER);
    j.int_field("EXPLOSION_COUNTER", w.EXPLOSION_COUNTER);
    j.int_field("EXPLOSION_BOUND", w.EXPLOSION_BOUND);
    j.bool_field("EXPLOSION_WIPING", w.EXPLOSION_WIPING);
    j.bool_field("INIT_CENTER_FIRE", w.INIT_CENTER_FIRE);
    j.real_field("ALFA", w.ALFA);
    j.int_field("EXPLOSION_CENTER_X", w.EXPLOSION_CENTER_X);
    j.int_field("EXPLOSION_CENTER_Y", w.EXPLOSION_CENTER_Y);
    j.key("FIRE_POINTS").array();
    for (int i = 1; i <= MAX_FIRE_POINTS; ++i) {
        const FIRE_POINT& p = w.FIRE_POINTS[static_cast<size_t>(i)];
        j.array().number(p.X).number(p.Y).end_array();
    }
    j.end_array();
    j.int_field("MARK", w.MARK);
    j.int_field("MARK_X", w.MARK_X);
    j.int_field("MARK_Y", w.MARK_Y);
    // The game's text is code-page bytes: each one as its own code point.
    j.key("MARK_STRING").bytes({w.MARK_STRING.chars.data(), w.MARK_STRING.length});
    j.end_object().int_field("fb", screen_crc).key("end");
    if (end)
        j.text(end);
    else
        j.null();
    j.end_object();
}

void TraceWriter::started(const RunSetup& setup, const FrameFacts& facts) {
    trace_header(line_, facts.game, setup.autopilot);
    line_ += '\n';
    out_.write(line_);
    frame_line(facts);
}

void TraceWriter::stopped(const Game& g, RunEnd why) {
    line_.clear();
    JsonWriter(line_)
        .object()
        .int_field("frame", static_cast<int64_t>(g.frame))
        .text_field("end", run_end_word(why))
        .end_object();
    line_ += '\n';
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
