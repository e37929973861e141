#pragma once

// Reads the system's font configuration (its files and the font cache) on a thread started
// before the application object: the largest part of a window's start, which Qt does on the
// first text laid out. Qt asks the same library for it later and finds it read. Two reads at
// once would each do the whole work, so whatever may be first to ask Qt for a font waits for
// this read first. Where the library is not in the process, nothing is started.
namespace platform::ui::fontconfigread {

// Starts the read, once a process.
void start();
// Returns once the read has ended (at once when none was started); from any thread.
void wait();

} // namespace platform::ui::fontconfigread
