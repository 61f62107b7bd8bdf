// Key scripts: "FRAME:KEY" tokens separated by white space or commas, e.g.
// "3:left 3:space, 10:esc". KEY is left, right, up, down, space, esc, enter
// or #N (a character code). Keys of one frame are queued in the order written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One keystroke to queue before a frame's step 1: an ordinary character, or
// an extended key (0 followed by `code`).
struct ScriptedKey {
    uint64_t frame = 0;
    bool extended = false;
    uint8_t code = 0;
};

struct KeyScript {
    std::vector<ScriptedKey> keys; // sorted by frame, script order within a frame
};

bool parse_key_script(std::string_view text, KeyScript& out, std::string& error);

} // namespace qv
