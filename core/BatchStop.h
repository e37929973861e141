#pragma once

namespace renaming {
class RenameEngine;
}

// How the command line's runs answer INT and TERM: before a command changes anything a signal
// ends the process at once; from deferSignals() on, the run in hand is cancelled as the
// window's Cancel button cancels it, and the command ends with the signal's exit code once its
// report is written.
namespace batchstop {

// From here on a signal no longer ends the process: the command is about to change files.
void deferSignals();
// True once INT or TERM has come.
bool requested();
// 128 + the number of the signal that came, 0 when none did.
int exitCode();
// Runs the engine's remaining steps, cancelling the run once a signal has come.
void runEngine(renaming::RenameEngine& engine);

} // namespace batchstop
