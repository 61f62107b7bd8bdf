// The sounds a game makes, read off the driver's frame facts: a shot, a hit
// (its pitch rising with the award), the target's explosion, the cannon's
// explosion, a new level and the end of the game. They follow from the
// world's state alone, so a replay sounds as its game did. No I/O: a host
// takes the cues after each frame and plays them (sound_synth.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/driver.h"

namespace qv {

enum class SoundEvent : uint8_t {
    fire,
    hit,
    target_explosion,
    cannon_explosion,
    new_level,
    game_over
};

std::string_view sound_event_word(SoundEvent e);

struct SoundCue {
    SoundEvent event = SoundEvent::fire;
    uint64_t frame = 0; // the frame whose picture shows the event
    int award = 0;      // a hit's points, 0..200
};

class SoundCueSink : public FrameSink {
  public:
    void started(const RunSetup& setup, const FrameFacts& facts) override;
    void frame(const FrameFacts& facts) override;
    void stopped(const Game&, RunEnd) override {}

    // The cues of the frames run since the last take, oldest first.
    std::vector<SoundCue> take();
    const std::vector<SoundCue>& pending() const { return cues_; }

    // The picture jumped (a seek while watching): the cues not taken yet are
    // dropped, and the host is to stop what is sounding.
    void cut();
    // Whether a cut came since the last call.
    bool take_cut();

  private:
    void remember(const Game& g);
    std::vector<SoundCue> cues_;
    bool cut_ = false;
    // The state after the frame before.
    int queued_keys_ = 0;
    bool self_gaming_ = false;
    uint8_t bullets_ = 0;
    uint8_t fire_points_ = 0;
    uint8_t level_ = 0;
};

} // namespace qv
