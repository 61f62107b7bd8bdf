#include "driver/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "driver/numbers.h"
#include "gfx/keyboard.h"

namespace qv {

namespace {

constexpr std::string_view MAGIC = "quilvarendos-replay";
constexpr size_t MAX_TOKENS = 8;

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
        if (tok.empty() || out.n == MAX_TOKENS) return false;
        out.t[out.n++] = tok;
        if (sp == std::string_view::npos) return true;
        i = sp + 1;
    }
}

bool parse_u64(std::string_view t, uint64_t& out) {
    return parse_decimal(t, UINT64_MAX, out);
}

bool parse_bounded(std::string_view t, uint64_t max, uint64_t& out) {
    return parse_decimal(t, max, out);
}

bool parse_int32(std::string_view t, int32_t& out) {
    const bool neg = !t.empty() && t[0] == '-';
    uint64_t v = 0;
    if (!parse_u64(neg ? t.substr(1) : t, v)) return false;
    if (neg ? (v == 0 || v > 2147483648ull) : v > 2147483647ull) return false;
    out = neg ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

bool parse_crc(std::string_view t, uint32_t& out) {
    if (t.size() != 8) return false;
    uint32_t v = 0;
    for (char c : t) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    out = v;
    return true;
}

bool parse_end_reason(std::string_view t, ReplayEnd& out) {
    for (ReplayEnd e :
         {ReplayEnd::escape, ReplayEnd::game_over, ReplayEnd::frame_limit, ReplayEnd::stopped}) {
        if (t == replay_end_name(e)) {
            out = e;
            return true;
        }
    }
    return false;
}

bool printable(std::string_view line) {
    for (char c : line)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Pulls the next line off `rest`. `complete` tells whether it ended in '\n'.
std::string_view next_line(std::string_view& rest, bool& complete) {
    const size_t nl = rest.find('\n');
    complete = nl != std::string_view::npos;
    const std::string_view line = rest.substr(0, complete ? nl : rest.size());
    rest.remove_prefix(complete ? nl + 1 : rest.size());
    return line;
}

struct Parser {
    const ReplayLimits& limits;
    Replay& out;
    std::string& error;
    size_t line_no = 0;
    uint64_t last_check = 0; // frame of the last check line (0: none yet)
    uint64_t key_frame = 0;  // frame of the last key line
    int keys_in_frame = 0;

    bool fail(const std::string& msg) {
        error = "line " + std::to_string(line_no) + ": " + msg;
        return false;
    }

    bool frame_of(std::string_view t, uint64_t& f) {
        if (!parse_u64(t, f) || f > limits.max_frame)
            return fail("bad frame number '" + std::string(t) + "' (expected 0 to " +
                        std::to_string(limits.max_frame) + ")");
        return true;
    }

    // check/end: FRAME CRC SCORE LEVEL LIVES
    bool state_of(const Tokens& tk, ReplayCheck& c) {
        if (!frame_of(tk.t[1], c.frame)) return false;
        uint64_t level = 0, lives = 0;
        if (!parse_crc(tk.t[2], c.crc))
            return fail("bad framebuffer CRC '" + std::string(tk.t[2]) +
                        "' (expected 8 lowercase hex digits)");
        if (!parse_int32(tk.t[3], c.score)) return fail("bad score '" + std::string(tk.t[3]) + "'");
        if (!parse_bounded(tk.t[4], 255, level))
            return fail("bad level '" + std::string(tk.t[4]) + "'");
        if (!parse_bounded(tk.t[5], 255, lives))
            return fail("bad lives '" + std::string(tk.t[5]) + "'");
        c.level = static_cast<int>(level);
        c.lives = static_cast<int>(lives);
        return true;
    }

    bool header_line(std::string_view line) {
        Tokens tk;
        const bool ok = split(line, tk) && tk.n == 2;
        const std::string_view value = ok ? tk.t[1] : std::string_view();
        switch (line_no) {
        case 1: {
            if (!ok || tk.t[0] != MAGIC) {
                error = "not a replay file (it must start with \"quilvarendos-replay\")";
                return false;
            }
            uint64_t v = 0;
            if (!parse_u64(value, v) || v != REPLAY_FORMAT_VERSION) {
                error = "replay format version '" + std::string(value) +
                        "' is not supported (this game reads version " +
                        std::to_string(REPLAY_FORMAT_VERSION) + ")";
                return false;
            }
            return true;
        }
        case 2:
            if (!ok || tk.t[0] != "game") return fail("expected 'game VERSION'");
            out.header.game_version = std::string(value);
            return true;
        case 3: {
            std::string mode_error;
            if (!ok || tk.t[0] != "mode") return fail("expected 'mode WxH'");
            if (!parse_mode(value, out.header.mode, mode_error)) return fail(mode_error);
            return true;
        }
        case 4: {
            uint64_t v = 0;
            if (!ok || tk.t[0] != "seed" || !parse_bounded(value, 4294967295ull, v))
                return fail("expected 'seed N' with N from 0 to 4294967295");
            out.header.seed = static_cast<uint32_t>(v);
            return true;
        }
        case 5:
            if (!ok || tk.t[0] != "autopilot" || (value != "0" && value != "1"))
                return fail("expected 'autopilot 0' or 'autopilot 1'");
            out.header.autopilot = value == "1";
            return true;
        default: {
            uint64_t v = 0;
            if (!ok || tk.t[0] != "fps" || !parse_bounded(value, 1000, v))
                return fail("expected 'fps N' with N from 0 to 1000");
            out.header.fps = static_cast<int>(v);
            return true;
        }
        }
    }

    bool body_line(std::string_view line) {
        if (out.has_end) return fail("text after the end line");
        Tokens tk;
        if (!split(line, tk)) return fail("malformed line");
        const uint64_t next_check = last_check + REPLAY_CHECK_INTERVAL;
        if (tk.t[0] == "key") {
            if (tk.n != 3 && tk.n != 4)
                return fail("expected 'key FRAME CODE' or 'key FRAME 0 CODE'");
            TimedKey k;
            if (!frame_of(tk.t[1], k.frame)) return false;
            uint64_t code = 0;
            if (tk.n == 3) {
                if (!parse_bounded(tk.t[2], 255, code) || code == 0)
                    return fail("bad key code '" + std::string(tk.t[2]) + "' (expected 1 to 255)");
            } else {
                if (tk.t[2] != "0" || !parse_bounded(tk.t[3], 255, code))
                    return fail("bad extended key (expected 0 and a code from 0 to 255)");
                k.key.extended = true;
            }
            k.key.code = static_cast<uint8_t>(code);
            if (k.frame == 0) return fail("a key for frame 0 (keys go before frames 1 and up)");
            if (k.frame < key_frame || k.frame <= last_check)
                return fail("keys out of order: frame " + std::to_string(k.frame) + " after " +
                            std::to_string(std::max(key_frame, last_check)));
            if (k.frame > next_check)
                return fail("key for frame " + std::to_string(k.frame) +
                            " but the check line for frame " + std::to_string(next_check) +
                            " is missing");
            keys_in_frame = k.frame == key_frame ? keys_in_frame + 1 : 1;
            if (keys_in_frame > KEY_QUEUE_KEYSTROKES)
                return fail("more than " + std::to_string(KEY_QUEUE_KEYSTROKES) +
                            " keys for frame " + std::to_string(k.frame));
            key_frame = k.frame;
            out.keys.push_back(k);
            return true;
        }
        if (tk.t[0] == "check") {
            if (tk.n != 6) return fail("expected 'check FRAME CRC SCORE LEVEL LIVES'");
            ReplayCheck c;
            if (!state_of(tk, c)) return false;
            if (c.frame != next_check)
                return fail("check line for frame " + std::to_string(c.frame) + " where frame " +
                            std::to_string(next_check) + " was due");
            last_check = c.frame;
            out.checks.push_back(c);
            return true;
        }
        if (tk.t[0] == "end") {
            if (tk.n != 7) return fail("expected 'end FRAME CRC SCORE LEVEL LIVES REASON'");
            ReplayCheck c;
            if (!state_of(tk, c)) return false;
            if (!parse_end_reason(tk.t[6], out.end_reason))
                return fail("bad end reason '" + std::string(tk.t[6]) +
                            "' (expected escape, game_over, frame_limit or stopped)");
            if (c.frame < last_check || c.frame < key_frame)
                return fail("end line for frame " + std::to_string(c.frame) +
                            " before the lines above it");
            if (c.frame > next_check)
                return fail("end line for frame " + std::to_string(c.frame) +
                            " but the check line for frame " + std::to_string(next_check) +
                            " is missing");
            out.has_end = true;
            out.end = c;
            return true;
        }
        return fail("unknown line '" + std::string(tk.t[0]) + "'");
    }
};

constexpr size_t HEADER_LINES = 6;

} // namespace

const char* replay_end_name(ReplayEnd e) {
    switch (e) {
    case ReplayEnd::escape:
        return "escape";
    case ReplayEnd::game_over:
        return "game_over";
    case ReplayEnd::frame_limit:
        return "frame_limit";
    case ReplayEnd::stopped:
        return "stopped";
    }
    return "stopped";
}

bool parse_replay(std::string_view text, Replay& out, std::string& error,
                  const ReplayLimits& limits) {
    out = Replay{};
    error.clear();
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    if (text.size() > limits.max_bytes) {
        error = "the file is larger than " + std::to_string(limits.max_bytes) + " bytes";
        return false;
    }
    Parser p{limits, out, error};
    std::string_view rest = text;
    size_t complete_lines = 0;
    while (!rest.empty()) {
        bool complete = false;
        const std::string_view line = next_line(rest, complete);
        ++p.line_no;
        if (p.line_no > limits.max_lines)
            return p.fail("too many lines (at most " + std::to_string(limits.max_lines) + ")");
        if (line.size() > limits.max_line_bytes) {
            if (p.line_no == 1) {
                error = "not a replay file (it must start with \"quilvarendos-replay\")";
                return false;
            }
            return p.fail("line too long (at most " + std::to_string(limits.max_line_bytes) +
                          " characters)");
        }
        if (!printable(line)) {
            if (p.line_no == 1) {
                error = "not a replay file (it must start with \"quilvarendos-replay\")";
                return false;
            }
            return p.fail("unexpected character in the line");
        }
        // The last line of an interrupted recording may be half written.
        if (!complete) {
            if (out.has_end) return p.fail("text after the end line");
            break;
        }
        ++complete_lines;
        if (p.line_no <= HEADER_LINES) {
            if (!p.header_line(line)) return false;
        } else if (!p.body_line(line)) {
            return false;
        }
    }
    if (complete_lines < HEADER_LINES) {
        if (complete_lines == 0 && text.substr(0, MAGIC.size()) != MAGIC) {
            error = "not a replay file (it must start with \"quilvarendos-replay\")";
            return false;
        }
        error = "the header is cut off after " + std::to_string(complete_lines) + " of " +
                std::to_string(HEADER_LINES) + " lines";
        return false;
    }
    if (out.has_end) {
        out.last_frame = out.end.frame;
    } else {
        out.last_frame = std::max(p.last_check, p.key_frame);
    }
    return true;
}

std::string replay_header_text(const ReplayHeader& h) {
    return std::string(MAGIC) + " " + std::to_string(REPLAY_FORMAT_VERSION) + "\ngame " +
           h.game_version + "\nmode " + std::to_string(h.mode.width) + "x" +
           std::to_string(h.mode.height) + "\nseed " + std::to_string(h.seed) + "\nautopilot " +
           (h.autopilot ? "1" : "0") + "\nfps " + std::to_string(h.fps) + "\n";
}

std::string replay_key_line(uint64_t frame, bool extended, uint8_t code) {
    return "key " + std::to_string(frame) + (extended ? " 0 " : " ") + std::to_string(code) + "\n";
}

namespace {
std::string state_fields(const ReplayCheck& c) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(c.crc));
    return std::to_string(c.frame) + " " + crc + " " + std::to_string(c.score) + " " +
           std::to_string(c.level) + " " + std::to_string(c.lives);
}
} // namespace

std::string replay_check_line(const ReplayCheck& c) {
    return "check " + state_fields(c) + "\n";
}

std::string replay_end_line(const ReplayCheck& c, ReplayEnd reason) {
    return "end " + state_fields(c) + " " + replay_end_name(reason) + "\n";
}

std::string replay_difference(const ReplayCheck& recorded, const ReplayCheck& actual) {
    std::string out;
    const auto add = [&out](const std::string& what, const std::string& now,
                            const std::string& then) {
        if (now == then) return;
        if (!out.empty()) out += ", ";
        out += what + " " + now + " (recorded " + then + ")";
    };
    add("score", std::to_string(actual.score), std::to_string(recorded.score));
    add("level", std::to_string(actual.level), std::to_string(recorded.level));
    add("lives", std::to_string(actual.lives), std::to_string(recorded.lives));
    char now[9], then[9];
    std::snprintf(now, sizeof now, "%08x", static_cast<unsigned>(actual.crc));
    std::snprintf(then, sizeof then, "%08x", static_cast<unsigned>(recorded.crc));
    add("screen CRC", now, then);
    return out;
}

} // namespace qv
