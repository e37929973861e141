/*
 * Creates, removes and sweeps up short-lived files in a folder, each named by a prefix plus a
 * random hexadecimal number and held under an exclusive flock for as long as it lives. create
 * retries when a name is taken and locks the new file. remove unlinks the name only while it still
 * holds the file that was opened. removeAbandoned deletes matching regular files whose lock it can
 * take.
 */
#include "platform/MomentaryFile.h"

#include "platform/FsProbe.h"
#include "platform/SyncedFolder.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool lockWithoutWaiting(int fd)
{
    // LOCK_NB makes a lock that is already held fail at once; only an interrupted call is retried.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool hasHexTail(const QByteArray& name, qsizetype from)
{
    // QByteArray::number of a 32-bit value in base 16 gives one to eight lowercase digits, such as
    // "1a2b"; uppercase digits are refused.
    const qsizetype digits = name.size() - from;
    if (digits < 1 || digits > 8)
        return false;
    for (qsizetype k = from; k < name.size(); ++k) {
        const char c = name[k];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Whether the name still holds the file that was opened. FUSE drivers of FAT number a file
// anew when it is looked up again, so where numbers do not last its size and time must agree.
bool nameHoldsOpened(const struct stat& named, const struct stat& opened, bool lastingNumbers)
{
    if (named.st_dev != opened.st_dev)
        return false;
    // Equal numbers always count as a match; on volumes whose numbers last, different numbers mean
    // a different file.
    if (lastingNumbers || named.st_ino == opened.st_ino)
        return named.st_ino == opened.st_ino;
    // Otherwise a renumbered file counts as the same one when its size and modification time agree
    // to the nanosecond.
    return named.st_size == opened.st_size && named.st_mtim.tv_sec == opened.st_mtim.tv_sec &&
           named.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
}

// Removes `name` when it is a regular file no process holds; true when it went.
bool removeIfAbandoned(int dirFd, const QByteArray& name, bool lastingNumbers)
{
    // Looked at first: opening a device or a FIFO may act on it.
    struct stat first;
    if (::fstatat(dirFd, name.constData(), &first, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(first.st_mode))
        return false;
    // O_NONBLOCK and O_NOCTTY keep the open harmless if the entry became a FIFO or a terminal
    // after the check.
    const int fd = ::openat(dirFd, name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat opened;
    struct stat named;
    bool removed = false;
    // The name must still hold the very file whose lock was free, as it is unlinked.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockWithoutWaiting(fd) &&
        ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode) && nameHoldsOpened(named, opened, lastingNumbers))
        removed = ::unlinkat(dirFd, name.constData(), 0) == 0;
    ::close(fd);
    // A file still locked by a live process, replaced since it was opened, or that cannot be
    // unlinked stays, and the result is false.
    return removed;
}

} // namespace

MomentaryFile::~MomentaryFile()
{
    close();
}

QByteArray MomentaryFile::replacementPrefix()
{
    return QByteArrayLiteral(".orven-new-");
}

QByteArray MomentaryFile::probePrefix()
{
    return QByteArrayLiteral(".orven-case-probe-");
}

bool MomentaryFile::isMomentaryName(const QByteArray& name)
{
    for (const QByteArray& prefix : {replacementPrefix(), probePrefix()}) {
        if (name.startsWith(prefix) && hasHexTail(name, prefix.size()))
            return true;
    }
    return false;
}

int MomentaryFile::create(const SyncedFolder& folder, const QByteArray& prefix)
{
    close();
    for (int tries = 0; tries < 16; ++tries) {
        const QByteArray name =
            prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        const int fd = ::openat(folder.handle(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // EEXIST means the name is taken, so the next try draws another number; sixteen collisions
        // in a row return EEXIST.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        // A file that could not be locked would look abandoned to another run's sweep, so it is
        // removed before the error is returned.
        if (!lockWithoutWaiting(fd)) {
            const int e = errno;
            ::unlinkat(folder.handle(), name.constData(), 0);
            ::close(fd);
            return e;
        }
        m_fd = fd;
        m_name = name;
        return 0;
    }
    return EEXIST;
}

void MomentaryFile::remove(const SyncedFolder& folder)
{
    if (m_fd < 0)
        return;
    struct stat opened;
    struct stat named;
    // exchangesWithStableInodes decides whether inode numbers alone are enough to identify the
    // file.
    if (::fstat(m_fd, &opened) == 0 &&
        ::fstatat(folder.handle(), m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode) && nameHoldsOpened(named, opened, exchangesWithStableInodes(folder)))
        ::unlinkat(folder.handle(), m_name.constData(), 0);
    // The descriptor, and with it the lock, is let go whether or not the name was removed.
    close();
}

void MomentaryFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int MomentaryFile::removeAbandoned(const SyncedFolder& folder, const std::vector<QByteArray>& names)
{
    int removed = 0;
    const bool lastingNumbers = exchangesWithStableInodes(folder);
    for (const QByteArray& name : names) {
        if (isMomentaryName(name) && removeIfAbandoned(folder.handle(), name, lastingNumbers))
            ++removed;
    }
    return removed;
}

} // namespace platform
