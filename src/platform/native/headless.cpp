#include "platform/native/headless.h"

#include "platform/native/signals.h"

namespace qv {

Outcome run_headless(const Options& opts) {
    Outcome out;
    NativeRun r;
    if (!prepare_run(r, opts, out) || !start_run(r, DisplayFacts{}, out)) return out;
    // No point running on once an output cannot be written (a full disk).
    while (!driver_done(r.driver) && stop_signal() == 0 && !output_failed(r)) {
        driver_step(r.driver);
        if (r.race) race_follow(*r.race, r.driver.game->frame);
    }
    finish_run(r, out);
    return out;
}

} // namespace qv
