#pragma once

#include <memory>

class QThread;

// Fills Qt's font database on a thread of its own while the window builds its first widgets:
// with the system's font configuration (read from the program's start, see
// platform/ui/FontConfigRead.h) it is the largest part of a start, and the window's widgets need
// it from the first text box on. Qt's font database is read by one thread at a time, so a widget
// that needs it meanwhile waits for that thread where it would have read it itself. Once a
// process: the database stays read. The reading is waited for when the warm-up goes, so that the
// application never ends with its font database half read.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();

    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::unique_ptr<QThread> m_thread;
};
