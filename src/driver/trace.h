// The JSON Lines trace: a header line, then one line per frame with the keys
// queued, the random numbers drawn, the world state and the framebuffer CRC.
#pragma once

#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "driver/output.h"
#include "game/game.h"

namespace qv {

void trace_header(std::string& out, const Game& g, bool autopilot);
// `end` is nullptr for every line but the last.
void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end);
// The same with the screen's CRC given (the benchmark compares CRCs with it).
void trace_frame(std::string& out, const Game& g, const uint8_t* keys, int key_count,
                 const char* end, uint32_t fb_crc);

// The trace as a sink: the header and frame 0 at start-up, then a line per
// frame, each ending in a newline.
class TraceWriter final : public FrameSink {
  public:
    explicit TraceWriter(TextOutput& out) : out_(out) {}
    void started(const RunSetup& setup, const FrameFacts& facts) override;
    void frame(const FrameFacts& facts) override;
    // A run stopped between frames ends with {"frame": N, "end": "stopped"},
    // N the last frame run.
    void stopped(const Game& g, RunEnd why) override;
    bool wants_random_draws() const override { return true; }

  private:
    void frame_line(const FrameFacts& facts);
    TextOutput& out_;
    std::string line_; // reused
};

} // namespace qv
