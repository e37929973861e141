#include "platform/StopSignals.h"

#include <csignal>

#include <unistd.h>

namespace platform::stopsignals {

namespace {

volatile std::sig_atomic_t g_received = 0;
volatile std::sig_atomic_t g_deferred = 0;

extern "C" void onStopSignal(int signal)
{
    if (g_received == 0)
        g_received = signal;
    if (!g_deferred)
        ::_exit(exitCode(signal));
}

} // namespace

void install()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Both are blocked while either is handled, so the first one decides the exit code.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // Interrupted system calls carry on: the run's calls are not written to be cut short.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void setMode(Mode mode)
{
    g_deferred = mode == Mode::Deferred;
}

int received()
{
    return g_received;
}

int exitCode(int signal)
{
    return 128 + signal;
}

} // namespace platform::stopsignals
