/*
 * Runs a recorded game beside the player's: race_start sets up the rival, race_follow steps it up
 * to the player's frame, race_finish plays it out, and neither loop steps a rival that has not
 * started.
 */
#include "driver/race.h"

#include <utility>

namespace qv {

RunSetup race_setup(const ReplayHeader& h) {
    RunSetup s;
    s.mode = h.mode;
    s.seed = h.seed;
    s.fps = h.fps;
    return s;
}

std::string race_start(Race& r, std::shared_ptr<ReplayPlayback> playback) {
    r.rival = Driver{};
    return driver_start(r.rival, replay_setup(std::move(playback)), DisplayFacts{});
}

void race_follow(Race& r, uint64_t frame) {
    while (r.rival.started && !driver_done(r.rival) && r.rival.game->frame < frame)
        driver_step(r.rival);
}

void race_finish(Race& r) {
    while (r.rival.started && !driver_done(r.rival))
        driver_step(r.rival);
}

} // namespace qv
