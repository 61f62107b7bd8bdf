// Replay files: what a game needs to be played again exactly (mode, seed,
// autopilot and every key handed to the keyboard queue, with its frame), and
// check lines to tell whether the playback is still in sync. Plain text, one
// record a line, LF line ends:
//
//   quilvarendos-replay 2
//   game 1.0.0
//   mode 640x480
//   seed 7
//   autopilot 0
//   fps 60
//   key 12 0 75                          (frame, then the characters: 0 75 is Left)
//   key 14 32
//   check 60 1a2b3c4d 0 1 3 9e8d7c6b     (frame, framebuffer CRC-32, score, level,
//                                         lives, running hash)
//   end 97 5e6f7a8b 0 1 3 0f1e2d3c escape (the same, then why the recording ended)
//
// The running hash is a CRC-32 over every frame since start-up (frame 0): its
// number, framebuffer CRC, score, level, lives and enemies left; the end
// line's hash also takes in the end's reason. So a playback that differs in
// any frame, even one that rejoins the recording later, fails at the next
// check line. Files of format 1 (no hash) still play, checked only at every
// 60th frame.
//
// Key lines come before the check line of their frame; there is a check line
// at every 60th frame and one end line last. A file cut off while recording
// (no end line) plays up to its last complete line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_end.h"
#include "gfx/device.h"
#include "gfx/keys.h"

namespace qv {

constexpr int REPLAY_FORMAT_VERSION = 2; // what the recorder writes
constexpr int OLDEST_REPLAY_FORMAT = 1;  // still played
constexpr uint64_t REPLAY_CHECK_INTERVAL = 60;

struct ReplayHeader {
    int version = REPLAY_FORMAT_VERSION;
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
    uint32_t hash = 0; // the running hash (format 2)
};

// One line of a replay's body.
struct ReplayRecord {
    enum class Kind : uint8_t { key, check, end };
    Kind kind = Kind::key;
    uint64_t frame = 0;
    Keystroke key;                         // a key line
    ReplayCheck state;                     // a check or end line
    ReplayEnd reason = ReplayEnd::stopped; // an end line
};

struct ReplayLimits {
    size_t max_line_bytes = 100;
    uint64_t max_lines = UINT64_MAX;
    uint64_t max_frame = 100000000; // about 19 days at 60 frames a second
};

// Reads a replay a line at a time, in constant memory, checking every line
// against the ones before it.
class ReplayReader {
  public:
    ReplayReader() = default;
    explicit ReplayReader(const ReplayLimits& limits) : limits_(limits) {}
    enum class Step : uint8_t {
        none,   // a header line (or the half-written last line of a cut-off file)
        record, // a body line: see record()
        error,  // see error(); nothing more may be fed
    };
    // One line without its '\n'; `complete` is false for a last line that has none.
    Step feed(std::string_view line, bool complete);
    // The input ended: false (with error()) if it was not a replay at all.
    bool finish();

    const ReplayHeader& header() const { return header_; }
    bool header_done() const { return lines_ >= HEADER_LINES; }
    const ReplayRecord& record() const { return record_; }
    const std::string& error() const { return error_; }
    uint64_t lines_fed() const { return lines_; }
    // After finish(): whether the file has its end line, and the last frame it covers.
    bool has_end() const { return has_end_; }
    uint64_t last_frame() const;

    static constexpr size_t HEADER_LINES = 6;

  private:
    Step fail(const std::string& msg);
    bool bad(const std::string& msg); // fail(), as a bool
    Step not_a_replay();
    Step header_line(std::string_view line);
    Step body_line(std::string_view line);
    bool state_of(const std::string_view* t, size_t n, ReplayCheck& c);
    bool frame_of(std::string_view t, uint64_t& f);

    ReplayLimits limits_;
    ReplayHeader header_;
    ReplayRecord record_;
    std::string error_;
    uint64_t lines_ = 0;      // lines fed
    uint64_t complete_ = 0;   // complete lines fed
    uint64_t last_check_ = 0; // frame of the last check line (0: none yet)
    uint64_t key_frame_ = 0;  // frame of the last key line
    int keys_in_frame_ = 0;
    bool has_end_ = false;
    bool stopped_ = false; // an error, or the cut-off last line, was seen
    bool first_line_magic_ = false;
};

// Where a replay's lines come from: a file (native), a string (the page).
class LineSource {
  public:
    virtual ~LineSource() = default;
    // The next line without its '\n' ("complete" false when the input ended
    // without one). False at the end of the input, or on a read error (then
    // `error` says why). Lines longer than `max_bytes` may come back cut to
    // max_bytes + 1 characters.
    virtual bool next_line(std::string& line, bool& complete, std::string& error) = 0;
};

class StringLineSource final : public LineSource {
  public:
    explicit StringLineSource(std::string text) : text_(std::move(text)) {}
    bool next_line(std::string& line, bool& complete, std::string& error) override;

  private:
    std::string text_;
    size_t pos_ = 0;
};

// A whole replay in memory (tests, tools).
struct Replay {
    ReplayHeader header;
    std::vector<TimedKey> keys;      // in frame order
    std::vector<ReplayCheck> checks; // one every 60 frames, in order
    bool has_end = false;
    ReplayCheck end; // when has_end
    ReplayEnd end_reason = ReplayEnd::stopped;
    uint64_t last_frame = 0; // playback runs up to and including this frame
};

// Reads all of `source` into `out` (its header, whether it has its end line,
// its last frame; and every record only with `keep_records`). On failure
// returns false with one line in `error` (starting "line N: " when a line is
// at fault).
bool read_replay(LineSource& source, Replay& out, std::string& error,
                 const ReplayLimits& limits = ReplayLimits{}, bool keep_records = true);
bool parse_replay(std::string_view text, Replay& out, std::string& error,
                  const ReplayLimits& limits = ReplayLimits{});

// The writer's lines, each ending in '\n'.
std::string replay_header_text(const ReplayHeader& h);
std::string replay_key_line(uint64_t frame, bool extended, uint8_t code);
std::string replay_check_line(const ReplayCheck& c, int version = REPLAY_FORMAT_VERSION);
std::string replay_end_line(const ReplayCheck& c, ReplayEnd reason,
                            int version = REPLAY_FORMAT_VERSION);

// "" when the two agree, else what differs, e.g. "score 40 (recorded 50)".
// The hash is compared only with `with_hash`.
std::string replay_difference(const ReplayCheck& recorded, const ReplayCheck& actual,
                              bool with_hash = false);

// The running hash after one more frame, and the end line's hash.
uint32_t replay_hash_frame(uint32_t running, const ReplayCheck& state, int enemies);
uint32_t replay_hash_end(uint32_t running, ReplayEnd reason);

} // namespace qv
