// The desktop front end: an SDL2 window around a Session.
#pragma once

namespace qv {
struct Options;
// Runs the game in a window; returns the process exit code.
int run_desktop(const Options& opts);
} // namespace qv
