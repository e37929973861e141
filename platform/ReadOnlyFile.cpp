/*
 * Checks that a name in an open SyncedFolder holds a regular file, opens it for reading without
 * blocking, then checks that the open descriptor is that same file. Any failure leaves the
 * system's error in m_error and no descriptor.
 */
#include "platform/ReadOnlyFile.h"

#include "platform/SyncedFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReadOnlyFile::ReadOnlyFile(const SyncedFolder& folder, const QByteArray& name)
{
    if (!folder.isOpen()) {
        m_error = folder.openError();
        return;
    }
    struct stat named;
    // Flag 0 follows a link, so a link to a regular file passes, and the check below compares
    // against its target.
    if (::fstatat(folder.handle(), name.constData(), &named, 0) != 0) {
        m_error = errno;
        return;
    }
    if (!S_ISREG(named.st_mode)) {
        m_error = EINVAL;
        return;
    }
    // Non-blocking and checked again once open: the name may have been given to a FIFO or a
    // device between the two looks.
    m_fd =
        ::openat(folder.handle(), name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    struct stat opened;
    if (::fstat(m_fd, &opened) != 0)
        m_error = errno;
    else if (!S_ISREG(opened.st_mode) || opened.st_ino != named.st_ino ||
             opened.st_dev != named.st_dev)
        m_error = EINVAL;
    if (m_error != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int ReadOnlyFile::release()
{
    const int fd = m_fd;
    // Clearing m_fd keeps the destructor from closing a descriptor the caller now owns.
    m_fd = -1;
    return fd;
}

} // namespace platform
