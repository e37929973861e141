/*
 * Opens one named regular file of a folder for reading or for writing in place, and builds altered
 * copies of such a file. The constructor checks the entry without following links, opens it,
 * checks the opened descriptor again, and records its size, inode, time and mode. readAt and
 * writeAt loop until every byte has moved. writeCopyWithHead streams the head, the source's middle
 * and the tail into a new file and makes it durable.
 */
#include "platform/InPlaceWrite.h"

#include "platform/DescriptorWrite.h"
#include "platform/SyncedFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 kCopyChunk = qint64(1) << 20;

// ELOOP is what O_NOFOLLOW gives when the name is a symbolic link, so it counts as not regular.
InPlaceFile::Refusal refusalOf(int sysError)
{
    switch (sysError) {
    case ENOENT:
        return InPlaceFile::Refusal::Missing;
    case ELOOP:
        return InPlaceFile::Refusal::NotRegular;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return InPlaceFile::Refusal::ReadOnly;
    default:
        return InPlaceFile::Refusal::Other;
    }
}

} // namespace

InPlaceFile::InPlaceFile(const SyncedFolder& folder, const QByteArray& name, bool writable)
{
    struct stat st;
    if (::fstatat(folder.handle(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        m_error = errno;
        m_refusal = refusalOf(m_error);
        return;
    }
    // Looked at first, so that opening never waits on a FIFO nor wakes a device.
    if (!S_ISREG(st.st_mode)) {
        m_refusal = Refusal::NotRegular;
        return;
    }
    if (writable && (st.st_mode & S_IWUSR) == 0) {
        m_refusal = Refusal::ReadOnly;
        return;
    }
    // O_NONBLOCK keeps the open from hanging if a FIFO was put under the name after the check, and
    // O_NOFOLLOW fails with ELOOP on a link put there.
    const int flags = (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::openat(folder.handle(), name.constData(), flags);
    if (fd < 0) {
        m_error = errno;
        m_refusal = refusalOf(m_error);
        return;
    }
    // What was opened is what was looked at: the name may have been replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = errno;
        m_refusal = Refusal::NotRegular;
        ::close(fd);
        return;
    }
    // The link count is checked only when writing, so a file with other names may still be opened
    // for reading.
    if (writable && st.st_nlink > 1) {
        m_refusal = Refusal::Linked;
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = qint64(st.st_size);
    m_inode = quint64(st.st_ino);
    m_mtimeNsec = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type, so the
    // value can be handed to fchmod.
    m_mode = unsigned(st.st_mode & 07777);
}

InPlaceFile::~InPlaceFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int InPlaceFile::readAt(qint64 offset, qint64 bytes, QByteArray* out) const
{
    out->resize(qsizetype(qMax<qint64>(0, bytes)));
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(m_fd, out->data() + done, size_t(bytes - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A zero read means the end of the file: reading 5 bytes at offset 8 of a 10-byte file
        // returns 2.
        if (n == 0)
            break;
        done += n;
    }
    out->resize(qsizetype(done));
    return 0;
}

int InPlaceFile::writeAt(qint64 offset, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(m_fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write that moves nothing would otherwise loop forever, so it is reported as EIO.
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

int InPlaceFile::sync()
{
    return ::fdatasync(m_fd) == 0 ? 0 : errno;
}

int writeCopyWithHead(const SyncedFolder& folder, const InPlaceFile& source, qint64 oldHeadSize,
                      const QByteArray& head, const QByteArray& tail, const QByteArray& copyName)
{
    // With a 1000-byte source, oldHeadSize 100 and a 128-byte tail, the copy is head, then source
    // bytes 100 to 871, then tail.
    const qint64 middleEnd = source.size() - tail.size();
    if (oldHeadSize < 0 || middleEnd < oldHeadSize)
        return EINVAL;
    const int fd = ::openat(folder.handle(), copyName.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // A volume without permissions (FAT) refuses to set them: the copy has what the volume gives.
    int e = ::fchmod(fd, mode_t(source.mode())) == 0 ? 0 : errno;
    if (e == EPERM || e == ENOSYS || e == EOPNOTSUPP)
        e = 0;
    if (e == 0)
        e = writeAllTo(fd, head);
    QByteArray chunk;
    for (qint64 at = oldHeadSize; e == 0 && at < middleEnd; at += chunk.size()) {
        e = source.readAt(at, qMin(kCopyChunk, middleEnd - at), &chunk);
        // If a read returns nothing before middleEnd, the source has shrunk; without this check
        // the loop would never advance.
        if (e == 0 && chunk.isEmpty())
            e = EIO;
        if (e == 0)
            e = writeAllTo(fd, chunk);
    }
    if (e == 0)
        e = writeAllTo(fd, tail);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    ::close(fd);
    // A failure at any step after the create removes the partial copy, including one in fchmod or
    // fsync.
    if (e != 0)
        ::unlinkat(folder.handle(), copyName.constData(), 0);
    return e;
}

} // namespace platform
