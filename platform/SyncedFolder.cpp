/*
 * Maps system error numbers to the FileError kinds the run reports and back, and wraps an open
 * folder descriptor whose calls resolve names relative to it. The constructor keeps the open error
 * instead of failing, so callers check isOpen or openError before the rest. The name queries use
 * calls that do not follow a final link, except where stat reads a link's target. Renames and
 * exchanges go through the NoReplaceRename helpers on the same descriptor.
 */
#include "platform/SyncedFolder.h"

#include "platform/DirStream.h"
#include "platform/NoReplaceRename.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileError fileErrorOf(int sysError)
{
    switch (sysError) {
    case 0:
        return FileError::None;
    case EEXIST:
    // ENOTEMPTY joins EEXIST, so errorNumber gives it back as EEXIST: the two maps are not
    // inverses, and every unlisted number becomes Other and then EIO.
    case ENOTEMPTY:
        return FileError::Exists;
    case ENOENT:
    case ENOTDIR:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
        return FileError::AccessDenied;
    case EROFS:
        return FileError::ReadOnly;
    case ENAMETOOLONG:
        return FileError::NameTooLong;
    case ENOSPC:
    case EDQUOT:
        return FileError::NoSpace;
    case EFBIG:
        return FileError::TooLarge;
    case ELOOP:
        return FileError::SymbolicLink;
    case EINVAL:
    case ENOSYS:
        return FileError::Invalid;
    case EBUSY:
    case ETXTBSY:
        return FileError::Busy;
    default:
        return FileError::Other;
    }
}

int errorNumber(FileError kind)
{
    switch (kind) {
    case FileError::None:
        return 0;
    case FileError::Exists:
        return EEXIST;
    case FileError::NotFound:
        return ENOENT;
    case FileError::AccessDenied:
        return EACCES;
    case FileError::ReadOnly:
        return EROFS;
    case FileError::NameTooLong:
        return ENAMETOOLONG;
    case FileError::NoSpace:
        return ENOSPC;
    case FileError::TooLarge:
        return EFBIG;
    case FileError::SymbolicLink:
        return ELOOP;
    case FileError::Invalid:
        return EINVAL;
    case FileError::Busy:
        return EBUSY;
    case FileError::Other:
        break;
    }
    return EIO;
}

QString sysErrorText(int sysError)
{
    return qt_error_string(sysError);
}

SyncedFolder::SyncedFolder(const QByteArray& path) : m_path(path)
{
    // An empty path opens the current folder; a failure leaves m_fd at -1 and the errno for
    // openError.
    m_fd = ::open(path.isEmpty() ? "." : path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        m_openError = errno;
}

SyncedFolder::~SyncedFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SyncedFolder::stat(const QByteArray& name, FileStat* out) const
{
    *out = FileStat();
    struct statx sx;
    // AT_NO_AUTOMOUNT keeps a look at a mount trigger from mounting it; STATX_BTIME is only asked
    // for, and stx_mask tells whether the volume returned it.
    if (::statx(m_fd, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return errno;
    out->exists = true;
    out->inode = quint64(sx.stx_ino);
    out->regular = S_ISREG(sx.stx_mode);
    out->birthKnown = (sx.stx_mask & STATX_BTIME) != 0;
    if (out->birthKnown)
        out->birthNsec = qint64(sx.stx_btime.tv_sec) * 1000000000LL + sx.stx_btime.tv_nsec;
    out->isDir = S_ISDIR(sx.stx_mode);
    // A folder's size is reported as 0, so only files carry a size.
    out->size = out->isDir ? 0 : qint64(sx.stx_size);
    out->mtimeNsec = qint64(sx.stx_mtime.tv_sec) * 1000000000LL + sx.stx_mtime.tv_nsec;
    // A link counts as its target for size and time, as the listing shows it.
    struct stat target;
    // Inode and regular stay those of the link itself; a dangling link keeps its own size and
    // time, since the followed look fails.
    if (S_ISLNK(sx.stx_mode) && ::fstatat(m_fd, name.constData(), &target, 0) == 0) {
        out->isDir = S_ISDIR(target.st_mode);
        out->size = out->isDir ? 0 : qint64(target.st_size);
        out->mtimeNsec = qint64(target.st_mtim.tv_sec) * 1000000000LL + target.st_mtim.tv_nsec;
    }
    return 0;
}

bool SyncedFolder::exists(const QByteArray& name) const
{
    struct stat st;
    return ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SyncedFolder::holdsEmptyFile(const QByteArray& name) const
{
    struct stat st;
    return ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && st.st_size == 0;
}

int SyncedFolder::identity(FolderIdentity* out) const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return errno;
    out->device = quint64(st.st_dev);
    out->inode = quint64(st.st_ino);
    return 0;
}

int SyncedFolder::rename(const QByteArray& from, const QByteArray& to) const
{
    return renameNoReplaceAt(m_fd, from, to);
}

int SyncedFolder::rename(const QByteArray& from, const QByteArray& to,
                         const PlaceholderGuard& guard) const
{
    return renameNoReplaceGuardedAt(m_fd, from, to, guard);
}

int SyncedFolder::exchange(const QByteArray& a, const QByteArray& b) const
{
    return renameExchangeAt(m_fd, a, b);
}

quint64 SyncedFolder::inodeOf(const QByteArray& name) const
{
    struct stat st;
    // Any failure, not only a free name, gives 0.
    return ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? quint64(st.st_ino)
                                                                            : 0;
}

int SyncedFolder::remove(const QByteArray& name) const
{
    return ::unlinkat(m_fd, name.constData(), 0) == 0 ? 0 : errno;
}

int SyncedFolder::sync() const
{
    return ::fsync(m_fd) == 0 ? 0 : errno;
}

int SyncedFolder::readNames(std::vector<QByteArray>* out) const
{
    DirStream stream(m_fd);
    while (const dirent* e = stream.next()) {
        // Names are appended to what out already holds; it is not cleared first.
        if (!isDotEntry(e->d_name))
            out->emplace_back(e->d_name);
    }
    return stream.error();
}

int SyncedFolder::nameMax() const
{
    const long max = ::fpathconf(m_fd, _PC_NAME_MAX);
    // fpathconf gives -1 when there is no limit or it cannot be told; 255 is used then, and for 0.
    return max > 0 ? int(max) : 255;
}

} // namespace platform
