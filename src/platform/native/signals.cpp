/*
 * Keeps the latest stop signal in a flag that the run polls, since a handler may do very little
 * itself.
 */
#include "platform/native/signals.h"

#include <csignal>
#include <initializer_list>

namespace qv {

namespace {
volatile std::sig_atomic_t caught = 0;

void on_signal(int sig) {
    caught = sig;
}
} // namespace

void install_stop_signals() {
    // Zeroed flags leave SA_RESTART off.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int stop_signal() {
    return caught;
}

} // namespace qv
