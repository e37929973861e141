/*
 * Connects the platform's stop signals to batch runs: it defers them, reports whether one came and
 * its exit code, and drives an engine step by step.
 */
#include "core/BatchStop.h"

#include "core/rename/RenameEngine.h"
#include "platform/StopSignals.h"

namespace batchstop {

void deferSignals()
{
    platform::stopsignals::setMode(platform::stopsignals::Mode::Deferred);
}

bool requested()
{
    return platform::stopsignals::received() != 0;
}

int exitCode()
{
    const int signal = platform::stopsignals::received();
    return signal == 0 ? 0 : platform::stopsignals::exitCode(signal);
}

void runEngine(renaming::RenameEngine& engine)
{
    // The signal is checked before each step; after a cancel the loop goes on until runStep
    // returns false.
    do {
        if (requested())
            engine.cancel();
    } while (engine.runStep());
}

} // namespace batchstop
