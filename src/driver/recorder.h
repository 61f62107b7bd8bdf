// Records a run as a replay file (see replay.h), line by line as it goes, so
// that a recording cut off at any point still plays up to its last line.
#pragma once

#include <string>

#include "driver/driver.h"
#include "driver/output.h"

namespace qv {

class ReplayRecorder final : public FrameSink {
  public:
    explicit ReplayRecorder(TextOutput& out) : out_(out) {}
    void started(const RunSetup& setup, const FrameFacts& facts) override;
    void frame(const FrameFacts& facts) override;
    void stopped(const Game& g, RunEnd why) override;

  private:
    void end_line(RunEnd why);
    void hash_frame(const Game& g);
    TextOutput& out_;
    bool ended_ = false;
    uint32_t hash_ = 0; // the running hash of every frame so far
    ReplayCheck state_; // the last frame's, with the hash
};

} // namespace qv
