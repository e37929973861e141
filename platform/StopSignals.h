#pragma once

namespace platform {

// INT (Ctrl+C) and TERM for the command line. While nothing is being changed, they end the
// process at once with 128 + the signal's number, as a shell reports a process a signal
// ended; while a run changes files, they are only noted, and the run asks for them between
// its steps so that it can stop where no file is left half-way. The handler does nothing but
// what is safe in one: it notes the number, or ends the process without running exit code.
namespace stopsignals {

// Takes over INT and TERM for the rest of the process; the program starts in the Immediate
// mode. Without it the other calls see no signal.
void install();

enum class Mode
{
    Immediate, // a signal ends the process at once
    Deferred,  // a signal is noted for received()
};
// Sets the mode. A signal noted while Deferred stays for received() to tell: the caller that
// deferred it ends the process the way it must.
void setMode(Mode mode);

// The number of the first INT or TERM received since install(), 0 when none was.
int received();
// The exit code for a stop by `signal`.
int exitCode(int signal);

} // namespace stopsignals

} // namespace platform
