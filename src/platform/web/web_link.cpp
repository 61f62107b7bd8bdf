/*
 * Packs a replay's text into records and unpacks it again. pack_replay walks the text line by
 * line, turning key lines into a frame difference and a character byte and copying the rest;
 * unpack_replay reads the records back in the same order. Both keep the frame of the last key
 * record as a running total, and lines copied as they stand leave it alone on both sides, or the
 * later frames would come out wrong.
 */
#include "platform/web/web_link.h"

#include <cstdint>

#include "driver/numbers.h"
#include "driver/replay.h"

namespace qv {

namespace {

// The low two bits tell the kinds apart. 2 and 6 both end in binary 10, so no key's number, which
// ends in 00 or 01, can equal them.
constexpr uint64_t RECORD_KEY = 0;
constexpr uint64_t RECORD_EXTENDED_KEY = 1;
constexpr uint64_t RECORD_LINE = 2;
constexpr uint64_t RECORD_LAST_LINE = 6;
// Frames between two keys that a record may hold (far beyond any replay's).
constexpr uint64_t MOST_FRAMES = uint64_t{1} << 40;

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as 0xAC
// 0x02.
void put_number(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>(0x80 | (v & 0x7F));
        v >>= 7;
    }
    out += static_cast<char>(v);
}

bool get_number(std::string_view in, size_t& at, uint64_t& v) {
    v = 0;
    // At most seven bytes, 49 bits. A key's number stays below 2^42 (MOST_FRAMES times 4), so what
    // pack_replay writes fits; a longer run of continuation bytes is refused.
    for (int shift = 0; shift <= 42; shift += 7) {
        if (at >= in.size()) return false;
        const auto b = static_cast<uint8_t>(in[at++]);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// A key line exactly as the recorder writes it (without its '\n'), read
// back: its frame, whether it is extended, its character.
bool read_key_line(const std::string_view whole, uint64_t& frame, bool& extended, uint8_t& code) {
    if (whole.substr(0, 4) != "key ") return false;
    const std::string_view line = whole.substr(4);
    const size_t sp = line.find(' ');
    if (sp == std::string_view::npos || !parse_decimal(line.substr(0, sp), UINT64_MAX, frame))
        return false;
    std::string_view rest = line.substr(sp + 1);
    // A 0 before the character marks an extended key: "key 5 0 72" is extended 72 at frame 5, "key
    // 5 72" the plain one.
    extended = rest.substr(0, 2) == "0 ";
    if (extended) rest.remove_prefix(2);
    uint64_t c = 0;
    if (!parse_decimal(rest, 255, c)) return false;
    code = static_cast<uint8_t>(c);
    // Only what writes back the same: "key 5 0" is not a key line.
    const std::string back = replay_key_line(frame, extended, code);
    return std::string_view(back).substr(0, back.size() - 1) == whole;
}

} // namespace

std::string pack_replay(std::string_view text) {
    std::string out(1, PACKED_REPLAY_MARK);
    uint64_t last = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        // Unpacking a key record writes a '\n' after it, so a final line without one is kept as
        // text even if it reads as a key.
        if (nl == std::string_view::npos) {
            put_number(out, RECORD_LAST_LINE);
            out.append(text.substr(at));
            break;
        }
        const std::string_view line = text.substr(at, nl - at);
        uint64_t frame = 0;
        bool extended = false;
        uint8_t code = 0;
        // The difference is unsigned, so a key whose frame goes backwards must be stored as a
        // plain line instead of wrapping round.
        if (read_key_line(line, frame, extended, code) && frame >= last &&
            frame - last < MOST_FRAMES) {
            // With the last key at frame 100, a plain key 32 at frame 130 gives 30 << 2 = 120: one
            // byte, then the character's byte.
            put_number(out, (frame - last) << 2 | (extended ? RECORD_EXTENDED_KEY : RECORD_KEY));
            out += static_cast<char>(code);
            last = frame;
        } else {
            put_number(out, RECORD_LINE);
            out.append(text.substr(at, nl + 1 - at));
        }
        at = nl + 1;
    }
    return out;
}

bool unpack_replay(std::string_view packed, size_t most_bytes, std::string& text,
                   std::string& error) {
    text.clear();
    if (packed.empty() || packed[0] != PACKED_REPLAY_MARK) {
        if (packed.size() > most_bytes) {
            error = "it unpacks to more than " + std::to_string(most_bytes >> 20) + " MB";
            return false;
        }
        text.assign(packed);
        return true;
    }
    // Clears the text as well, so a caller never gets half a replay.
    const auto damaged = [&](const char* why) {
        error = std::string("it is damaged: ") + why;
        text.clear();
        return false;
    };
    uint64_t last = 0;
    size_t at = 1;
    while (at < packed.size()) {
        uint64_t v = 0;
        if (!get_number(packed, at, v)) return damaged("a record is cut short");
        if (v == RECORD_LINE || v == RECORD_LAST_LINE) {
            // For the last line, nl is set to the final byte, so the copy takes the rest of the
            // input and the loop ends.
            const size_t nl = v == RECORD_LINE ? packed.find('\n', at) : packed.size() - 1;
            if (nl == std::string_view::npos) return damaged("a line is cut short");
            text.append(packed.substr(at, nl + 1 - at));
            at = nl + 1;
        } else if ((v & 3) == RECORD_KEY || (v & 3) == RECORD_EXTENDED_KEY) {
            if (at >= packed.size()) return damaged("a key is cut short");
            if ((v >> 2) >= MOST_FRAMES) return damaged("a key is too far on");
            last += v >> 2;
            text += replay_key_line(last, (v & 3) == RECORD_EXTENDED_KEY,
                                    static_cast<uint8_t>(packed[at++]));
        } else {
            return damaged("a record of an unknown kind");
        }
        // Checked after each record, so a small input of many key records cannot grow far past the
        // limit before it stops.
        if (text.size() > most_bytes) {
            error = "it unpacks to more than " + std::to_string(most_bytes >> 20) + " MB";
            text.clear();
            return false;
        }
    }
    return true;
}

} // namespace qv
