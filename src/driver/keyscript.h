// Key scripts: "FRAME:KEY" tokens separated by white space or commas, e.g.
// "3:left 3:space, 10:esc". KEY is left, right, up, down, space, esc, enter
// or #N (a character code; #0 followed by a second character in the same
// frame is an extended key). Keys of one frame are queued in the order written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/keys.h"

namespace qv {

// Longest script read, inline or from a file.
inline constexpr size_t MAX_KEY_SCRIPT_BYTES = 16u * 1024u * 1024u;

// On success `out` holds the keys sorted by frame, script order within a frame.
bool parse_key_script(std::string_view text, std::vector<TimedKey>& out, std::string& error);

} // namespace qv
