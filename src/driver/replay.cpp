/*
 * Reads a replay into memory and writes the lines of one. read_replay pulls lines from a
 * LineSource through a ReplayReader, which does the checking, and copies out the header, end flag
 * and last frame once finish accepts the input. The hash functions chain one value over the run,
 * so recorder and playback must call them with the same values in the same order.
 */
#include "driver/replay.h"

#include "gfx/crc.h"

#include <cstdio>

namespace qv {

bool StringLineSource::next_line(std::string& line, bool& complete, std::string&) {
    if (pos_ >= text_.size()) return false;
    const size_t nl = text_.find('\n', pos_);
    // Without a newline the rest of the text is the line: "seed 7\nfps" yields "fps" second, with
    // complete false. A text that ends in a newline gives no empty last line, since pos_ then
    // equals the size.
    complete = nl != std::string::npos;
    const size_t end = complete ? nl : text_.size();
    line.assign(text_, pos_, end - pos_);
    pos_ = complete ? nl + 1 : text_.size();
    return true;
}

bool read_replay(LineSource& source, Replay& out, std::string& error, const ReplayLimits& limits,
                 bool keep_records) {
    ReplayReader reader(limits);
    out = Replay{};
    std::string line;
    bool complete = false;
    std::string read_error;
    while (source.next_line(line, complete, read_error)) {
        const ReplayReader::Step step = reader.feed(line, complete);
        if (step == ReplayReader::Step::error) {
            error = reader.error();
            return false;
        }
        // Lines are checked by feed even when their records are dropped, so a first pass can
        // validate a whole file without storing it.
        if (step != ReplayReader::Step::record || !keep_records) continue;
        const ReplayRecord& r = reader.record();
        switch (r.kind) {
        case ReplayRecord::Kind::key:
            out.keys.push_back({r.frame, r.key});
            break;
        case ReplayRecord::Kind::check:
            out.checks.push_back(r.state);
            break;
        case ReplayRecord::Kind::end:
            out.end = r.state;
            out.end_reason = r.reason;
            break;
        }
    }
    // A read error ends the loop just as the end of input does, so it is told apart here before
    // finish judges what arrived.
    if (!read_error.empty()) {
        error = read_error;
        return false;
    }
    if (!reader.finish()) {
        error = reader.error();
        return false;
    }
    out.header = reader.header();
    out.has_end = reader.has_end();
    out.last_frame = reader.last_frame();
    error.clear();
    return true;
}

bool parse_replay(std::string_view text, Replay& out, std::string& error,
                  const ReplayLimits& limits) {
    StringLineSource source{std::string(text)};
    return read_replay(source, out, error, limits);
}

std::string replay_header_text(const ReplayHeader& h) {
    return "quilvarendos-replay " + std::to_string(h.version) + "\ngame " + h.game_version +
           "\nmode " + std::to_string(h.mode.width) + "x" + std::to_string(h.mode.height) +
           "\nseed " + std::to_string(h.seed) + "\nautopilot " + (h.autopilot ? "1" : "0") +
           "\nfps " + std::to_string(h.fps) + "\n";
}

std::string replay_key_line(uint64_t frame, bool extended, uint8_t code) {
    // Code 75 for frame 12 gives "key 12 0 75" when extended and "key 12 75" when not.
    return "key " + std::to_string(frame) + (extended ? " 0 " : " ") + std::to_string(code) + "\n";
}

namespace {

std::string hex32(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

std::string state_fields(const ReplayCheck& c, int version) {
    std::string s = std::to_string(c.frame) + " " + hex32(c.crc) + " " + std::to_string(c.score) +
                    " " + std::to_string(c.level) + " " + std::to_string(c.lives);
    // The reader counts tokens by version, so a version 1 line has to leave the hash out.
    if (version >= 2) s += " " + hex32(c.hash);
    return s;
}

void put32(uint8_t* p, uint32_t v) {
    // Least significant byte first whatever the host's byte order, so hashes agree between
    // machines: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

std::string replay_check_line(const ReplayCheck& c, int version) {
    return "check " + state_fields(c, version) + "\n";
}

std::string replay_end_line(const ReplayCheck& c, ReplayEnd reason, int version) {
    return "end " + state_fields(c, version) + " " + replay_end_word(reason) + "\n";
}

uint32_t replay_hash_frame(uint32_t running, const ReplayCheck& s, int enemies) {
    // Seven 32-bit words, the first two for the 64-bit frame. Changing their order or width would
    // put existing format 2 recordings out of sync.
    uint8_t bytes[28];
    put32(bytes, static_cast<uint32_t>(s.frame));
    put32(bytes + 4, static_cast<uint32_t>(s.frame >> 32));
    put32(bytes + 8, s.crc);
    put32(bytes + 12, static_cast<uint32_t>(s.score));
    put32(bytes + 16, static_cast<uint32_t>(s.level));
    put32(bytes + 20, static_cast<uint32_t>(s.lives));
    put32(bytes + 24, static_cast<uint32_t>(enemies));
    return crc32_bytes(bytes, sizeof bytes, running);
}

uint32_t replay_hash_end(uint32_t running, ReplayEnd reason) {
    const std::string_view name = replay_end_word(reason);
    return crc32_bytes(reinterpret_cast<const uint8_t*>(name.data()), name.size(), running);
}

std::string replay_difference(const ReplayCheck& recorded, const ReplayCheck& actual,
                              bool with_hash) {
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
    add("screen CRC", hex32(actual.crc), hex32(recorded.crc));
    // The hash is reported only when the visible fields agree; otherwise the field that differs
    // tells more, and the hash would differ with it.
    if (with_hash && out.empty() && actual.hash != recorded.hash)
        out = "an earlier frame differs from the recording (running hash " + hex32(actual.hash) +
              ", recorded " + hex32(recorded.hash) + ")";
    return out;
}

} // namespace qv
