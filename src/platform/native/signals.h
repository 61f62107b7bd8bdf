// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask a run to stop: the front end
// finishes the frame it is in, ends the run as a closed window does (the
// recording gets its end line, every output is finished) and exits as it
// would have then (0 unless something failed). SIGPIPE is ignored: a write to a closed pipe
// fails, and the failure is reported.
#pragma once

namespace qv {

void install_stop_signals();

// The signal that asked to stop, or 0.
int stop_signal();

} // namespace qv
