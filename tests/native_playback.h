// The native game playing a replay's text to its end, for tests that hold
// what a page does against what `--replay` does.
#pragma once

#include <memory>
#include <string>

#include "driver/driver.h"
#include "driver/recorder.h"
#include "driver/replay.h"
#include "driver/replay_check.h"

namespace qv {

// Plays the replay `text` in `d` to its end; false, with `error`, when it
// does not open.
inline bool play_natively(const std::string& text, Driver& d, std::string& error) {
    auto playback = std::make_shared<ReplayPlayback>();
    StringLineSource first(text);
    if (!prepare_replay(first, std::make_unique<StringLineSource>(text), *playback, error))
        return false;
    driver_start(d, replay_setup(playback), DisplayFacts{});
    while (!driver_done(d))
        driver_step(d);
    return true;
}

// The recording of the run `s`, played to its end by the driver alone.
inline std::string record_natively(const RunSetup& s) {
    StringOutput out;
    ReplayRecorder recorder(out);
    Driver d;
    driver_start(d, s, DisplayFacts{}, {&recorder});
    while (!driver_done(d))
        driver_step(d);
    return out.text();
}

} // namespace qv
