// The headless front end: no window and no pacing, frames back to back.
#pragma once

#include "platform/native/run.h"

namespace qv {

Outcome run_headless(const Options& opts);

} // namespace qv
