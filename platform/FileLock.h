#pragma once

#include <QByteArray>

namespace platform {

// An exclusive advisory lock (flock) on a small file of the program's own, held from lock()
// until unlock() or the object's end, and released by the system when the process dies.
// Locks of one process on two openings of the file exclude each other as those of two
// processes do.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when it is missing (a link is not followed) and locks it, waiting for
    // the lock when `wait` is true; 0, EWOULDBLOCK when another holds it and `wait` is false,
    // or the system's error.
    int lock(const QByteArray& path, bool wait);
    bool isLocked() const { return m_fd >= 0; }
    void unlock();

    // True for the error lock() gives when another holds the lock.
    static bool isHeldElsewhere(int sysError);

private:
    int m_fd = -1;
};

} // namespace platform
