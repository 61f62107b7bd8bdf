/*
 * Drives a session through open, start, steps and close in that order, and turns the outcome into
 * an exit code.
 */
#include "platform/headless.h"

#include <cstdio>

#include "platform/session.h"

namespace qv {

int run_headless(const Options& opts) {
    Session s;
    if (const int rc = session_open(s, opts); rc != 0) return rc;
    if (!session_start(s)) {
        std::fprintf(stderr, "%s\n", session_start_error(s).c_str());
        session_close(s);
        return 1;
    }
    while (!session_done(s))
        session_step(s);
    const bool closed = session_close(s);
    if (s.replay_exit_code != 0) return s.replay_exit_code; // its line is printed
    // When the trace itself goes to standard output, the summary moves to standard error to keep
    // the two apart.
    std::FILE* out = s.trace_is_stdout ? stderr : stdout;
    std::fprintf(out, "%s\n", session_summary(s).c_str());
    return closed ? 0 : 1;
}

} // namespace qv
