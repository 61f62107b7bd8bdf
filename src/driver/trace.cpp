/*
 * Writes a run as JSON lines: a header with the geometry, a line for each state of the game, and a
 * closing line with the reason for the end. TraceWriter receives the driver's calls, builds each
 * line in the one buffer line_ through trace_header or trace_frame, adds the newline and passes it
 * to out_. The World members to write are listed in tables, which put_fields walks, so the order
 * of the rows is the order of the keys in the output.
 */
#include "driver/trace.h"

#include <span>
#include <type_traits>
#include <variant>

#include "driver/json.h"
#include "gfx/crc.h"

namespace qv {

namespace {

// A number of the world, by its name: the trace's lines are lists of these.
using WorldMember = std::variant<bool World::*, uint8_t World::*, int16_t World::*,
                                 uint16_t World::*, int32_t World::*, double World::*>;

// Pairs the JSON key with a pointer to the member, so a new number is traced by adding a row. Its
// type must be one of those in WorldMember.
struct TracedField {
    const char* name;
    WorldMember member;
};

// Goes into the header alone; the other tables are written again for every frame.
constexpr TracedField GEOMETRY[] = {
    {"HARD_MAX_X", &World::HARD_MAX_X},
    {"HARD_MAX_Y", &World::HARD_MAX_Y},
    {"X_Y_SCALE", &World::X_Y_SCALE},
    {"MIN_X", &World::MIN_X},
    {"MAX_X", &World::MAX_X},
    {"MIN_Y", &World::MIN_Y},
    {"MAX_Y", &World::MAX_Y},
    {"MID_X", &World::MID_X},
    {"MID_Y", &World::MID_Y},
    {"MOVE_STEP_X", &World::MOVE_STEP_X},
    {"MOVE_STEP_Y", &World::MOVE_STEP_Y},
};

// The state, before its bullets.
constexpr TracedField PLAY[] = {
    {"LEVEL", &World::LEVEL},
    {"ENEMIES_REST", &World::ENEMIES_REST},
    {"LIVES_REST", &World::LIVES_REST},
    {"SCORE", &World::SCORE},
    {"SELF_GAMING", &World::SELF_GAMING},
    {"KEY1", &World::KEY1},
    {"KEY2", &World::KEY2},
    {"TARGET_X", &World::TARGET_X},
    {"TARGET_Y", &World::TARGET_Y},
    {"TARGET_ANGLE", &World::TARGET_ANGLE},
    {"N", &World::N},
    {"M", &World::M},
    {"ANGLE_VAR1", &World::ANGLE_VAR1},
    {"ANGLE_VAR2", &World::ANGLE_VAR2},
    {"SPEED_VAR", &World::SPEED_VAR},
    {"CANNON_ANGLE", &World::CANNON_ANGLE},
    {"CANNON_A", &World::CANNON_A},
    {"CANNON_B", &World::CANNON_B},
    {"BULLETS_NUMBER", &World::BULLETS_NUMBER},
};

// Between the bullets and the explosion's points.
constexpr TracedField EXPLOSION[] = {
    {"FIRE_POINTS_NUMBER", &World::FIRE_POINTS_NUMBER},
    {"EXPLOSION_COUNTER", &World::EXPLOSION_COUNTER},
    {"EXPLOSION_BOUND", &World::EXPLOSION_BOUND},
    {"EXPLOSION_WIPING", &World::EXPLOSION_WIPING},
    {"INIT_CENTER_FIRE", &World::INIT_CENTER_FIRE},
    {"ALFA", &World::ALFA},
    {"EXPLOSION_CENTER_X", &World::EXPLOSION_CENTER_X},
    {"EXPLOSION_CENTER_Y", &World::EXPLOSION_CENTER_Y},
};

// After them, before the award's text.
constexpr TracedField AWARD[] = {
    {"MARK", &World::MARK},
    {"MARK_X", &World::MARK_X},
    {"MARK_Y", &World::MARK_Y},
};

void put_fields(JsonWriter& j, const World& w, std::span<const TracedField> fields) {
    for (const TracedField& f : fields)
        std::visit(
            [&](auto member) {
                // const auto makes the type const bool or const double, and the tests below
                // compare with exactly those. Without the const on both sides a bool or a double
                // would fall through to the integer branch.
                const auto v = w.*member;
                j.key(f.name);
                if constexpr (std::is_same_v<decltype(v), const bool>)
                    j.boolean(v);
                else if constexpr (std::is_same_v<decltype(v), const double>)
                    j.real(v);
                else
                    j.number(v);
            },
            f.member);
}

} // namespace

// Replaces what `out` held and adds no newline, as trace_frame does too; TraceWriter appends it.
void trace_header(std::string& out, const Game& g, bool autopilot) {
    out.clear();
    JsonWriter j(out);
    j.object().int_field("trace", 1);
    j.int_field("width", g.dev.width).int_field("height", g.dev.height);
    j.int_field("seed", g.rng.seed).bool_field("autopilot", autopilot);
    j.key("geometry").object();
    put_fields(j, g.w, GEOMETRY);
    j.end_object().end_object();
}

// Takes the checksum from the game's own screen; the overload below is for a caller that already
// has one.
void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end) {
    trace_frame(out, g, keys, key_count, end, screen_crc(g.dev));
}

// `end` may be null, which is written as JSON null and means that the run goes on after this
// frame. The key order is fixed by the order of the calls, with the bullets, points and award text
// placed between the tables.
void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end, uint32_t fb_crc) {
    const World& w = g.w;
    out.clear();
    JsonWriter j(out);
    j.object().int_field("frame", static_cast<int64_t>(g.frame));
    j.key("keys").array();
    for (int i = 0; i < key_count; ++i)
        j.number(keys[i]);
    j.end_array().key("random").array();
    // The count can be higher than what the log holds, so it is capped before indexing. Draws past
    // the capacity do not appear in the line.
    const int logged =
        g.rng.log_count < RANDOM_LOG_CAPACITY ? g.rng.log_count : RANDOM_LOG_CAPACITY;
    for (int i = 0; i < logged; ++i) {
        const auto& draw = g.rng.log[static_cast<size_t>(i)];
        j.array().number(draw.n).number(draw.result).end_array();
    }
    j.end_array().key("state").object();
    put_fields(j, w, PLAY);
    j.key("BULLETS").array();
    // Bullets are numbered from 1, so element 0 is not written. With BULLETS_NUMBER at 2, elements
    // 1 and 2 are; the second test stops the loop at MAX_BULLETS whatever the count says.
    for (int i = 1; i <= w.BULLETS_NUMBER && i <= MAX_BULLETS; ++i) {
        const BULLET& b = w.BULLETS[static_cast<size_t>(i)];
        j.array().number(b.X).number(b.Y).real(b.ANGLE).end_array();
    }
    j.end_array();
    put_fields(j, w, EXPLOSION);
    j.key("FIRE_POINTS").array();
    // Also from 1, but here the whole array is written, whatever FIRE_POINTS_NUMBER is, so this
    // list has the same length in every frame.
    for (int i = 1; i <= MAX_FIRE_POINTS; ++i) {
        const FIRE_POINT& p = w.FIRE_POINTS[static_cast<size_t>(i)];
        j.array().number(p.X).number(p.Y).end_array();
    }
    j.end_array();
    put_fields(j, w, AWARD);
    // The game's text is code-page bytes: each one as its own code point.
    j.key("MARK_STRING").bytes({w.MARK_STRING.chars.data(), w.MARK_STRING.length});
    j.end_object().int_field("fb", fb_crc).key("end");
    if (end)
        j.text(end);
    else
        j.null();
    j.end_object();
}

// The header is followed at once by a frame line for the starting state, so a trace shows the
// world before the first frame has run.
void TraceWriter::started(const RunSetup& setup, const FrameFacts& facts) {
    trace_header(line_, facts.game, setup.autopilot);
    line_ += '\n';
    out_.write(line_);
    frame_line(facts);
}

// The closing line has only the frame and the end's word, with no state, which tells it apart from
// a frame line. The word is always a string here, even for a run end of none.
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
    // Counts bytes, not keys: an extended key takes two, a zero and then its code. An extended key
    // with code 72 followed by a plain 32 gives 0, 72, 32 and n = 3. The loop asks for two free
    // bytes before each key, so it cannot write past the array, and keys that find no room are
    // left out of the line.
    int n = 0;
    for (int i = 0; i < f.key_count && n + 2 <= static_cast<int>(sizeof chars); ++i) {
        if (f.keys[i].extended) chars[n++] = 0;
        chars[n++] = f.keys[i].code;
    }
    // A running game passes null instead of the word "none", so its line has "end" as null.
    trace_frame(line_, f.game, chars, n, f.end == RunEnd::none ? nullptr : run_end_word(f.end));
    line_ += '\n';
    out_.write(line_);
}

} // namespace qv
