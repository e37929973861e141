/*
 * Holds an exclusive flock on one descriptor: lock() opens or creates the file and locks it, and
 * unlock() or destruction closes the descriptor, which releases the lock.
 */
#include "platform/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock()
{
    unlock();
}

int FileLock::lock(const QByteArray& path, bool wait)
{
    // Any lock held already is released first, so only one descriptor is ever held.
    unlock();
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int e = 0;
    // A wait cut short by a signal is retried; other errors are returned.
    while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (errno != EINTR) {
            e = errno;
            break;
        }
    }
    if (e != 0) {
        ::close(fd);
        return e;
    }
    m_fd = fd;
    return 0;
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool FileLock::isHeldElsewhere(int sysError)
{
    return sysError == EWOULDBLOCK;
}

} // namespace platform
