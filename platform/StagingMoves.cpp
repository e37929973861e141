/*
 * Thin wrappers over the *at system calls that work relative to a SyncedFolder's descriptor, so
 * names are looked up inside the open folders and never through their paths.
 */
#include "platform/StagingMoves.h"

#include "platform/DirStream.h"
#include "platform/SyncedFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int makeSubfolder(const SyncedFolder& parent, const QByteArray& name)
{
    return ::mkdirat(parent.handle(), name.constData(), 0700) == 0 ? 0 : errno;
}

int removeEmptySubfolder(const SyncedFolder& parent, const QByteArray& name)
{
    return ::unlinkat(parent.handle(), name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

bool holdsEmptyFolder(const SyncedFolder& parent, const QByteArray& name)
{
    // O_NOFOLLOW with O_DIRECTORY makes a link or anything but a folder fail the open, which reads
    // as not empty.
    const int fd = ::openat(parent.handle(), name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool empty = true;
    bool read = false;
    {
        DirStream stream(fd);
        while (const dirent* e = stream.next()) {
            if (!isDotEntry(e->d_name)) {
                empty = false;
                break;
            }
        }
        // A read error means the folder was not seen whole, so the result is false even when no
        // entry was found.
        read = stream.error() == 0;
    }
    ::close(fd);
    return empty && read;
}

bool isSubfolderOf(const SyncedFolder& sub, const SyncedFolder& parent, const QByteArray& name)
{
    struct stat own;
    struct stat entry;
    // Comparing the device and inode of the open descriptor with the entry, not followed, ties sub
    // to that name; a closed sub is never a subfolder.
    return sub.isOpen() && ::fstat(sub.handle(), &own) == 0 &&
           ::fstatat(parent.handle(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(entry.st_mode) && own.st_dev == entry.st_dev && own.st_ino == entry.st_ino;
}

int moveEntry(const SyncedFolder& from, const SyncedFolder& to, const QByteArray& name,
              const PlaceholderGuard& guard)
{
    return renameNoReplaceGuardedAt2(from.handle(), name, to.handle(), name, guard);
}

} // namespace platform
