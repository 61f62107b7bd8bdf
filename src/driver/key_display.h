// The keys the game took, to show beside the picture: while watching a
// replay, and as a setting while playing (for streaming). A sink like the
// trace, so it sees exactly what the keyboard queue accepted, frame by frame;
// what it shows is drawn by the host outside the game's picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "gfx/keys.h"

namespace qv {

// "Left", "Right", "Up", "Down", "Space", "Enter", "Esc", "F1" .. "F10",
// "Home" ..., a printable character as itself, any other "#N".
std::string key_display_name(Keystroke k);

class KeyDisplay final : public FrameSink {
  public:
    void started(const RunSetup& setup, const FrameFacts& facts) override;
    void frame(const FrameFacts& facts) override;
    void stopped(const Game&, RunEnd) override {}

    // The frame last run, and whether the autopilot played it.
    uint64_t frame() const { return frame_; }
    bool autopilot() const { return autopilot_; }
    // The keys taken in the `span` frames up to and including the last one,
    // newest first, at most the last KEPT of them.
    std::vector<TimedKey> recent(uint64_t span) const;
    // The keys taken just before the last frame.
    std::vector<TimedKey> this_frame() const { return recent(1); }

    static constexpr size_t KEPT = 16;

  private:
    void take(const FrameFacts& facts);

    std::array<TimedKey, KEPT> ring_{};
    size_t count_ = 0; // keys taken since start-up
    uint64_t frame_ = 0;
    bool autopilot_ = false;
};

// The keys taken in the last `span` frames as the host shows them, newest
// first, separated by spaces ("Space Left Left"); "" when none was taken.
std::string key_display_text(const KeyDisplay& kd, uint64_t span);

} // namespace qv
