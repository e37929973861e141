#include "platform/FileCopy.h"

#include "platform/NoReplaceRename.h"

#include <QRandomGenerator>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t chunkBytes = 1 << 20;
// Small enough for the progress and its Cancel to follow a large file.
constexpr size_t rangeBytes = 16 << 20;
constexpr int temporaryAttempts = 100;

// A descriptor closed on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, for the error a close reports (a full disk on some volumes).
    int close()
    {
        const int e = ::close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
        return e;
    }

private:
    int m_fd;
};

// A free hidden name beside `name` in `dir`, so the final rename stays on one volume; `create`
// makes the entry under it and returns 0 or the errno value (EEXIST tries another name).
int withTemporaryName(const QByteArray& name, QByteArray* temporary,
                      const std::function<int(const QByteArray&)>& create)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < temporaryAttempts; ++attempt) {
        QByteArray candidate = '.' + name.left(200) + '.';
        for (int i = 0; i < 6; ++i)
            candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int e = create(candidate);
        if (e != EEXIST) {
            if (e == 0)
                *temporary = candidate;
            return e;
        }
    }
    return EEXIST;
}

int putInPlace(int dir, const QByteArray& temporary, const QByteArray& to, bool replace)
{
    const int e =
        replace ? (::renameat(dir, temporary.constData(), dir, to.constData()) == 0 ? 0 : errno)
                : renameNoReplaceAt(dir, temporary, to);
    if (e != 0)
        ::unlinkat(dir, temporary.constData(), 0);
    return e;
}

// Refusals of copy_file_range that mean "not here": another volume, a file system or a kernel
// without it. The copy then goes on with read and write from where it stands.
bool rangeRefused(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF || error == ETXTBSY;
}

int readWrite(int in, int out, qint64 copied, const CopyProgress& progress)
{
    std::vector<char> buffer(chunkBytes);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = ::write(out, buffer.data() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : EIO;
            written += w;
        }
        copied += n;
        if (progress && !progress(copied))
            return ECANCELED;
    }
}

// The kernel copies the data without bringing it through this process; where it refuses, or
// reports an empty file (some volumes do for files they generate), read and write go on.
int copyData(int in, int out, const CopyProgress& progress)
{
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, rangeBytes, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && !rangeRefused(errno))
            return errno;
        if (n <= 0)
            return n == 0 && copied > 0 ? 0 : readWrite(in, out, copied, progress);
        copied += n;
        if (progress && !progress(copied))
            return ECANCELED;
    }
}

bool unsupported(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// Opens a source file for reading: never through a link, never waiting on a pipe's writer,
// and only a regular file.
int openSource(int dir, const QByteArray& name, struct stat* st)
{
    const int fd =
        ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    int e = ::fstat(fd, st) != 0 ? errno : S_ISREG(st->st_mode) ? 0 : EINVAL;
    // Reads of a regular file never wait; the flag only kept the open from blocking.
    const int flags = e == 0 ? ::fcntl(fd, F_GETFL) : 0;
    if (e == 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        e = errno;
    if (e != 0) {
        ::close(fd);
        return -e;
    }
    return fd;
}

} // namespace

int copyFileAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName,
               bool replace, const CopyProgress& progress, bool sync, FileIdentity* copied)
{
    struct stat source;
    const int opened = openSource(fromDir, fromName, &source);
    if (opened < 0)
        return -opened;
    const Descriptor in(opened);
    if (copied)
        *copied = {quint64(source.st_dev), quint64(source.st_ino)};
    QByteArray temporary;
    int outFd = -1;
    int e = withTemporaryName(toName, &temporary, [&](const QByteArray& candidate) {
        outFd = ::openat(toDir, candidate.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return outFd < 0 ? errno : 0;
    });
    if (e != 0)
        return e;
    Descriptor out(outFd);
    e = copyData(in.get(), out.get(), progress);
    // A volume that holds no permissions (FAT through some drivers) refuses the call; the copy
    // is still whole.
    if (e == 0 && ::fchmod(out.get(), source.st_mode & 0777) != 0 && !unsupported(errno))
        e = errno;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (e == 0 && ::futimens(out.get(), times) != 0)
        e = errno;
    if (e == 0 && sync && ::fdatasync(out.get()) != 0)
        e = errno;
    if (const int closed = out.close(); e == 0)
        e = closed;
    if (e != 0) {
        ::unlinkat(toDir, temporary.constData(), 0);
        return e;
    }
    return putInPlace(toDir, temporary, toName, replace);
}

int copySymlinkAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName,
                  bool replace)
{
    QByteArray target(PATH_MAX + 1, '\0');
    const ssize_t n =
        ::readlinkat(fromDir, fromName.constData(), target.data(), size_t(target.size()));
    if (n < 0)
        return errno;
    if (n > PATH_MAX)
        return ENAMETOOLONG;
    target.truncate(n);
    if (!replace)
        return ::symlinkat(target.constData(), toDir, toName.constData()) == 0 ? 0 : errno;
    // The link is made under a free name first and takes the target's place in one rename.
    QByteArray temporary;
    const int e = withTemporaryName(toName, &temporary, [&](const QByteArray& candidate) {
        return ::symlinkat(target.constData(), toDir, candidate.constData()) == 0 ? 0 : errno;
    });
    return e != 0 ? e : putInPlace(toDir, temporary, toName, true);
}

} // namespace platform
