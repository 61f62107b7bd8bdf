// The headless front end: runs a Session on the in-memory device with no
// window and no pacing, then prints the summary line.
#pragma once

namespace qv {
struct Options;
int run_headless(const Options& opts);
} // namespace qv
