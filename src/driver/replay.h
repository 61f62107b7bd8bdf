// Replay files: what a game needs to be played again exactly (mode, seed,
// autopilot and every key handed to the keyboard queue, with its frame), and
// check lines to tell whether the playback is still in sync. Plain text, one
// record a line:
//
//   quilvarendos-replay 1
//   game 1.0.0
//   mode 640x480
//   seed 7
//   autopilot 0
//   fps 60
//   key 12 0 75                     (frame, then the characters: 0 75 is Left)
//   key 14 32
//   check 60 1a2b3c4d 0 1 3         (frame, framebuffer CRC-32, score, level, lives)
//   end 97 5e6f7a8b 0 1 3 escape    (the same, then why the recording ended)
//
// Key lines come before the check line of their frame; there is a check line
// at every 60th frame and one end line last. A file cut off while recording
// (no end line) plays up to its last complete line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/device.h"
#include "gfx/keys.h"

namespace qv {

constexpr int REPLAY_FORMAT_VERSION = 1;
constexpr uint64_t REPLAY_CHECK_INTERVAL = 60;

enum class ReplayEnd : uint8_t {
    escape,      // the player pressed Escape
    game_over,   // the game ended by itself
    frame_limit, // --frames was reached
    stopped,     // the front end stopped it (window closed)
};

const char* replay_end_name(ReplayEnd e);

struct ReplayHeader {
    std::string game_version;
    Mode mode = DEFAULT_MODE;
    uint32_t seed = 0;
    bool autopilot = false;
    int fps = 60; // the pace it was played at
};

// The state a check line pins down, after a frame's steps.
struct ReplayCheck {
    uint64_t frame = 0;
    uint32_t crc = 0;
    int32_t score = 0;
    int level = 0;
    int lives = 0;
};

struct Replay {
    ReplayHeader header;
    std::vector<TimedKey> keys;      // in frame order
    std::vector<ReplayCheck> checks; // one every 60 frames, in order
    bool has_end = false;
    ReplayCheck end; // when has_end
    ReplayEnd end_reason = ReplayEnd::stopped;
    uint64_t last_frame = 0; // playback runs up to and including this frame
};

struct ReplayLimits {
    size_t max_bytes = 16u * 1024u * 1024u;
    size_t max_line_bytes = 80;
    size_t max_lines = 1000000;
    uint64_t max_frame = 100000000; // about 19 days at 60 frames a second
};

// Parses a whole replay file. On failure returns false with one line in
// `error` (starting "line N: " when a line is at fault). Never reads past the
// limits: oversized input is refused before anything is stored.
bool parse_replay(std::string_view text, Replay& out, std::string& error,
                  const ReplayLimits& limits = ReplayLimits{});

// The writer's lines, each ending in '\n'.
std::string replay_header_text(const ReplayHeader& h);
std::string replay_key_line(uint64_t frame, bool extended, uint8_t code);
std::string replay_check_line(const ReplayCheck& c);
std::string replay_end_line(const ReplayCheck& c, ReplayEnd reason);

// "" when the two agree, else what differs, e.g. "score 40 (recorded 50)".
std::string replay_difference(const ReplayCheck& recorded, const ReplayCheck& actual);

} // namespace qv
