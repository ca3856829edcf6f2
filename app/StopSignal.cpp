/*
 * Records the latest SIGTERM or SIGINT in one flag; the handler does nothing more, since few calls
 * are allowed inside a signal handler.
 */
#include "app/StopSignal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int signal) {
    g_stop = signal;
}
}  // namespace

void InstallStopSignals() {
    g_stop = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopRequested() {
    return g_stop;
}
