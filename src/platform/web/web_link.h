// The compact form of a replay that the page's links and its kept games
// hold, before the page deflates it and writes it in base64url. Deflate
// alone leaves about 3 bytes a key line (the frame numbers); here each key
// line is the frames since the key before and its character (2 or 3 bytes,
// which deflate then shrinks further), and every other line stays as it is,
// so that unpacking gives back the replay's text byte for byte:
//
//   0x01, then records, each a little-endian base-128 number V:
//     V & 3 == 0: a key, "key F C": F = the last key's frame + V >> 2, then C's byte
//     V & 3 == 1: an extended key, "key F 0 C": the same
//     V == 2:     a line as it stands, up to and including its '\n'
//     V == 6:     the last line, without '\n': the rest of the input
//
// A text that does not begin with 0x01 is the replay's text itself.
#pragma once

#include <string>
#include <string_view>

namespace qv {

constexpr char PACKED_REPLAY_MARK = '\x01';

std::string pack_replay(std::string_view text);

// The replay's text; false with `error` ("it is damaged: ...") when `packed`
// is not what pack_replay makes, or would unpack to more than `most_bytes`.
bool unpack_replay(std::string_view packed, size_t most_bytes, std::string& text,
                   std::string& error);

} // namespace qv
