// The replay parser: one line at a time, strict, bounded.
#include <algorithm>

#include "driver/numbers.h"
#include "driver/replay.h"
#include "gfx/keyboard.h"

namespace qv {

namespace {

constexpr std::string_view MAGIC = "quilvarendos-replay";
// The longest valid line, an end line of format 2, has eight tokens. The ninth lets a line with
// one token too many still split, so it gets the message that names the expected form.
constexpr size_t MAX_TOKENS = 9;

// The tokens are views into the line that was split, so they may not outlive it.
struct Tokens {
    std::string_view t[MAX_TOKENS];
    size_t n = 0;
};

// Splits on single spaces; false on an empty token (doubled, leading or
// trailing space) or too many tokens.
bool split(std::string_view line, Tokens& out) {
    out.n = 0;
    size_t i = 0;
    while (true) {
        const size_t sp = line.find(' ', i);
        const std::string_view tok = line.substr(i, sp == std::string_view::npos ? sp : sp - i);
        // An empty line fails here too, as a single empty token.
        if (tok.empty() || out.n == MAX_TOKENS) return false;
        out.t[out.n++] = tok;
        if (sp == std::string_view::npos) return true;
        i = sp + 1;
    }
}

bool parse_int32(std::string_view t, int32_t& out) {
    const bool neg = !t.empty() && t[0] == '-';
    uint64_t v = 0;
    if (!parse_decimal(neg ? t.substr(1) : t, UINT64_MAX, v)) return false;
    // The sign is taken off first because the digits are read as unsigned. "-0" is refused, so
    // zero has one spelling, and 2147483648 passes only with a minus. The negation is done in 64
    // bits, where that value fits.
    if (neg ? (v == 0 || v > 2147483648ull) : v > 2147483647ull) return false;
    out = neg ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

bool parse_hex32(std::string_view t, uint32_t& out) {
    if (t.size() != 8) return false;
    uint32_t v = 0;
    for (char c : t) {
        // Capitals are refused, matching the lowercase digits the writer produces. Each digit adds
        // four bits, so eight fill the value exactly: "0000001f" gives 31.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    out = v;
    return true;
}

bool parse_end_reason(std::string_view t, ReplayEnd& out) {
    // Compares with the words the writer uses, so the spelling lives in one place; a new reason
    // has to be added to this list to be readable.
    for (ReplayEnd e :
         {ReplayEnd::escape, ReplayEnd::game_over, ReplayEnd::frame_limit, ReplayEnd::stopped}) {
        if (t == replay_end_word(e)) {
            out = e;
            return true;
        }
    }
    return false;
}

bool printable(std::string_view line) {
    // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
    // lower bound, as positive ones the upper.
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

} // namespace

// The message carries the number of the line being fed, so feed has to raise lines_ first. With
// stopped_ set, later calls of feed return an error at once and the first message is kept.
ReplayReader::Step ReplayReader::fail(const std::string& msg) {
    error_ = "line " + std::to_string(lines_) + ": " + msg;
    stopped_ = true;
    return Step::error;
}

// For the parsers that return bool. Their callers return Step::error without calling fail again,
// which would replace the exact message with a vaguer one.
bool ReplayReader::bad(const std::string& msg) {
    fail(msg);
    return false;
}

ReplayReader::Step ReplayReader::not_a_replay() {
    error_ = "not a replay file (it must start with \"quilvarendos-replay\")";
    stopped_ = true;
    return Step::error;
}

bool ReplayReader::frame_of(std::string_view t, uint64_t& f) {
    if (parse_decimal(t, limits_.max_frame, f)) return true;
    return bad("bad frame number '" + std::string(t) + "' (expected 0 to " +
               std::to_string(limits_.max_frame) + ")");
}

// check/end: FRAME CRC SCORE LEVEL LIVES [HASH]
bool ReplayReader::state_of(const std::string_view* t, size_t n, ReplayCheck& c) {
    // t starts after the line's first word and n leaves out an end line's reason, so n is 5 in
    // format 1 and 6 in format 2. body_line checks the token count beforehand, which is why t[0]
    // to t[4] can be read without a test.
    if (!frame_of(t[0], c.frame)) return false;
    uint64_t level = 0, lives = 0;
    if (!parse_hex32(t[1], c.crc))
        return bad("bad framebuffer CRC '" + std::string(t[1]) +
                   "' (expected 8 lowercase hex digits)");
    if (!parse_int32(t[2], c.score)) return bad("bad score '" + std::string(t[2]) + "'");
    if (!parse_decimal(t[3], 255, level)) return bad("bad level '" + std::string(t[3]) + "'");
    if (!parse_decimal(t[4], 255, lives)) return bad("bad lives '" + std::string(t[4]) + "'");
    if (n > 5 && !parse_hex32(t[5], c.hash))
        return bad("bad hash '" + std::string(t[5]) + "' (expected 8 lowercase hex digits)");
    c.level = static_cast<int>(level);
    c.lives = static_cast<int>(lives);
    return true;
}

ReplayReader::Step ReplayReader::header_line(std::string_view line) {
    Tokens tk;
    // A failed split leaves value empty and ok false, and each case tests ok before it uses a
    // token. lines_ selects the case, so the header lines are accepted in one fixed order.
    const bool ok = split(line, tk) && tk.n == 2;
    const std::string_view value = ok ? tk.t[1] : std::string_view();
    uint64_t v = 0;
    switch (lines_) {
    case 1:
        if (!ok || tk.t[0] != MAGIC) return not_a_replay();
        // The version is settled on the first line because body_line needs it to know how many
        // tokens check and end lines have.
        if (!parse_decimal(value, REPLAY_FORMAT_VERSION, v) || v < OLDEST_REPLAY_FORMAT) {
            error_ = "replay format version '" + std::string(value) +
                     "' is not supported (this game reads versions " +
                     std::to_string(OLDEST_REPLAY_FORMAT) + " to " +
                     std::to_string(REPLAY_FORMAT_VERSION) + ")";
            stopped_ = true;
            return Step::error;
        }
        header_.version = static_cast<int>(v);
        return Step::none;
    case 2:
        if (!ok || tk.t[0] != "game") return fail("expected 'game VERSION'");
        header_.game_version = std::string(value);
        return Step::none;
    case 3: {
        std::string mode_error;
        if (!ok || tk.t[0] != "mode") return fail("expected 'mode WxH'");
        if (!parse_mode(value, header_.mode, mode_error)) return fail(mode_error);
        return Step::none;
    }
    case 4:
        if (!ok || tk.t[0] != "seed" || !parse_decimal(value, UINT32_MAX, v))
            return fail("expected 'seed N' with N from 0 to 4294967295");
        header_.seed = static_cast<uint32_t>(v);
        return Step::none;
    case 5:
        if (!ok || tk.t[0] != "autopilot" || (value != "0" && value != "1"))
            return fail("expected 'autopilot 0' or 'autopilot 1'");
        header_.autopilot = value == "1";
        return Step::none;
    default:
        if (!ok || tk.t[0] != "fps" || !parse_decimal(value, 1000, v))
            return fail("expected 'fps N' with N from 0 to 1000");
        header_.fps = static_cast<int>(v);
        return Step::none;
    }
}

ReplayReader::Step ReplayReader::body_line(std::string_view line) {
    if (has_end_) return fail("text after the end line");
    Tokens tk;
    if (!split(line, tk)) return fail("malformed line");
    // Check lines are due every 60 frames without a gap, and the branches below hold their frames
    // against this one. After the check at 60, keys may be for frames 61 to 120, the next check
    // must be at 120, and an end line may be at 60 to 120.
    const uint64_t next_check = last_check_ + REPLAY_CHECK_INTERVAL;
    const size_t hash = header_.version >= 2 ? 1 : 0; // check and end lines carry a hash
    // Starts from a blank record so that nothing of the previous line stays behind; in format 1
    // the hash thus remains 0.
    record_ = ReplayRecord{};
    if (tk.t[0] == "key") {
        if (tk.n != 3 && tk.n != 4) return fail("expected 'key FRAME CODE' or 'key FRAME 0 CODE'");
        TimedKey k;
        if (!frame_of(tk.t[1], k.frame)) return Step::error;
        uint64_t code = 0;
        if (tk.n == 3) {
            // A plain code of 0 is refused because a 0 in this place marks the extended form,
            // which has a fourth token. After that mark, 0 is a valid code.
            if (!parse_decimal(tk.t[2], 255, code) || code == 0)
                return fail("bad key code '" + std::string(tk.t[2]) + "' (expected 1 to 255)");
        } else {
            if (tk.t[2] != "0" || !parse_decimal(tk.t[3], 255, code))
                return fail("bad extended key (expected 0 and a code from 0 to 255)");
            k.key.extended = true;
        }
        k.key.code = static_cast<uint8_t>(code);
        if (k.frame == 0) return fail("a key for frame 0 (keys go before frames 1 and up)");
        // Keys may share a frame but not go back, and a frame's keys come before its check line:
        // once the check at 60 is read, a key for 60 is too late.
        if (k.frame < key_frame_ || k.frame <= last_check_)
            return fail("keys out of order: frame " + std::to_string(k.frame) + " after " +
                        std::to_string(std::max(key_frame_, last_check_)));
        if (k.frame > next_check)
            return fail("key for frame " + std::to_string(k.frame) +
                        " but the check line for frame " + std::to_string(next_check) +
                        " is missing");
        // Counts keys in a row for one frame and starts again at 1 for a new frame. Frame 0 was
        // refused above, so the initial key_frame_ of 0 cannot match the first key.
        keys_in_frame_ = k.frame == key_frame_ ? keys_in_frame_ + 1 : 1;
        if (keys_in_frame_ > KEY_QUEUE_KEYSTROKES)
            return fail("more than " + std::to_string(KEY_QUEUE_KEYSTROKES) + " keys for frame " +
                        std::to_string(k.frame));
        key_frame_ = k.frame;
        record_.kind = ReplayRecord::Kind::key;
        record_.frame = k.frame;
        record_.key = k.key;
        return Step::record;
    }
    if (tk.t[0] == "check") {
        if (tk.n != 6 + hash)
            return fail(hash ? "expected 'check FRAME CRC SCORE LEVEL LIVES HASH'"
                             : "expected 'check FRAME CRC SCORE LEVEL LIVES'");
        if (!state_of(tk.t + 1, tk.n - 1, record_.state)) return Step::error;
        // Equality refuses skipped, repeated and misplaced check lines alike: after 60, neither 60
        // nor 180 passes.
        if (record_.state.frame != next_check)
            return fail("check line for frame " + std::to_string(record_.state.frame) +
                        " where frame " + std::to_string(next_check) + " was due");
        last_check_ = record_.state.frame;
        record_.kind = ReplayRecord::Kind::check;
        record_.frame = record_.state.frame;
        return Step::record;
    }
    if (tk.t[0] == "end") {
        if (tk.n != 7 + hash)
            return fail(hash ? "expected 'end FRAME CRC SCORE LEVEL LIVES HASH REASON'"
                             : "expected 'end FRAME CRC SCORE LEVEL LIVES REASON'");
        if (!state_of(tk.t + 1, tk.n - 2, record_.state)) return Step::error;
        if (!parse_end_reason(tk.t[tk.n - 1], record_.reason))
            return fail("bad end reason '" + std::string(tk.t[tk.n - 1]) +
                        "' (expected escape, game_over, frame_limit or stopped)");
        const uint64_t f = record_.state.frame;
        // The end may share its frame with the last key or check line but not come before it. This
        // keeps last_check_ from moving backwards when it takes the end's frame below.
        if (f < last_check_ || f < key_frame_)
            return fail("end line for frame " + std::to_string(f) + " before the lines above it");
        if (f > next_check)
            return fail("end line for frame " + std::to_string(f) +
                        " but the check line for frame " + std::to_string(next_check) +
                        " is missing");
        has_end_ = true;
        last_check_ = f; // the last frame the file covers
        record_.kind = ReplayRecord::Kind::end;
        record_.frame = f;
        return Step::record;
    }
    return fail("unknown line '" + std::string(tk.t[0]) + "'");
}

ReplayReader::Step ReplayReader::feed(std::string_view line, bool complete) {
    if (stopped_) return Step::error;
    ++lines_;
    // Kept for finish, which has to tell a cut-off replay from some other file when even the first
    // line is incomplete.
    if (lines_ == 1) first_line_magic_ = line.substr(0, MAGIC.size()) == MAGIC;
    if (lines_ > limits_.max_lines)
        return fail("too many lines (at most " + std::to_string(limits_.max_lines) + ")");
    // Tested before printable, which would refuse the '\r' with a less helpful message. The first
    // line gets this message only if it starts with MAGIC.
    const bool crlf = complete && !line.empty() && line.back() == '\r';
    if (crlf)
        return lines_ == 1 && line.substr(0, MAGIC.size()) != MAGIC
                   ? not_a_replay()
                   : fail("the lines end in CR LF; replay files end their lines in LF alone");
    // A source may cut a long line to the limit plus one character; with the limit at 100, the 101
    // characters that come back still fail here.
    if (line.size() > limits_.max_line_bytes) {
        if (lines_ == 1) return not_a_replay();
        return fail("line too long (at most " + std::to_string(limits_.max_line_bytes) +
                    " characters)");
    }
    if (!printable(line)) {
        if (lines_ == 1) return not_a_replay();
        return fail("unexpected character in the line");
    }
    // The last line of an interrupted recording may be half written.
    if (!complete) {
        // Once the end line is read, a partial line is an error. Before that its text is dropped
        // unparsed, and stopped_ is set without a message, so finish can still accept the file.
        if (has_end_) return fail("text after the end line");
        stopped_ = true;
        return Step::none;
    }
    // Counts only lines that had their newline. A file cut off at "fps 6" leaves this at 5 and
    // finish refuses it, because the value may have been 60.
    ++complete_;
    return lines_ <= HEADER_LINES ? header_line(line) : body_line(line);
}

bool ReplayReader::finish() {
    // Looks at the message and not at stopped_, which a cut-off last line sets as well.
    if (!error_.empty()) return false;
    if (complete_ >= HEADER_LINES) return true;
    if (lines_ == 0) {
        error_ = "the file is empty";
    } else if (complete_ == 0 && !first_line_magic_) {
        error_ = "not a replay file (it must start with \"quilvarendos-replay\")";
    } else {
        error_ = "the header is cut off after " + std::to_string(complete_) + " of " +
                 std::to_string(HEADER_LINES) + " lines";
    }
    return false;
}

uint64_t ReplayReader::last_frame() const {
    // Keys after the last check line extend the range: a check at 60 and a key for 75 give 75.
    // With an end line, last_check_ holds the end's frame, which is at least key_frame_.
    return std::max(last_check_, key_frame_);
}

} // namespace qv
