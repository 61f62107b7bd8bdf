// Racing a recorded game (a challenge): the player plays the recording's
// seed, mode and pace, and the recording plays beside it in lockstep, frame
// for frame, checked as any replay is. The two games share nothing: the
// player's run is started and stepped exactly as it would be alone, so its
// trace and its recording are those of the same keys without the race.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "driver/driver.h"
#include "driver/replay_check.h"

namespace qv {

struct Race {
    Driver rival; // the recorded game, played back
};

// The player's run against `h`'s game: its mode, seed and pace, the player
// at the keys.
RunSetup race_setup(const ReplayHeader& h);

// Starts the recorded game. Returns "" or the graphics error line.
std::string race_start(Race& r, std::shared_ptr<ReplayPlayback> playback);

// Brings the recorded game to frame `frame` (the player's); it stops at its
// own end, or where it went out of sync.
void race_follow(Race& r, uint64_t frame);

// The player's game is over: the recorded one plays on to its end.
void race_finish(Race& r);

} // namespace qv
