#include "platform/WholeFileReplace.h"

#include "platform/DescriptorWrite.h"
#include "platform/MomentaryFile.h"
#include "platform/NoReplaceRename.h"
#include "platform/SyncedFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Looks taken by a file that keeps changing under the name before the writer gives up.
constexpr int kAttempts = 4;

// A new file under a fresh name of our own, holding `bytes` durably, locked until it has taken
// its place. Never opens what exists.
int writeBeside(const SyncedFolder& folder, const QByteArray& bytes, MomentaryFile* file)
{
    int e = file->create(folder, MomentaryFile::replacementPrefix());
    if (e != 0)
        return e;
    e = writeAllTo(file->handle(), bytes);
    if (e == 0 && ::fdatasync(file->handle()) != 0)
        e = errno;
    if (e != 0)
        file->remove(folder);
    return e;
}

bool isSameCheckedFile(const EntryCheck& now, const EntryCheck& before, const QByteArray& prefix)
{
    return now.error == 0 && now.kind == EntryKind::RegularFile && now.inode == before.inode &&
           mayReplace(now, prefix);
}

} // namespace

EntryCheck checkEntry(const SyncedFolder& folder, const QByteArray& name, const QByteArray& prefix)
{
    EntryCheck check;
    struct stat st;
    if (::fstatat(folder.handle(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            check.error = errno;
        return check;
    }
    check.inode = quint64(st.st_ino);
    if (S_ISLNK(st.st_mode))
        check.kind = EntryKind::SymbolicLink;
    else if (S_ISDIR(st.st_mode))
        check.kind = EntryKind::Folder;
    else if (!S_ISREG(st.st_mode))
        check.kind = EntryKind::Special;
    else
        check.kind = EntryKind::RegularFile;
    if (check.kind != EntryKind::RegularFile || prefix.isEmpty())
        return check;
    // Non-blocking and not through a link: what is opened may have been swapped in meanwhile.
    const int fd = ::openat(folder.handle(), name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return check;
    struct stat opened;
    QByteArray head(prefix.size(), '\0');
    ssize_t got = -1;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == st.st_ino &&
        opened.st_dev == st.st_dev) {
        do
            got = ::pread(fd, head.data(), size_t(head.size()), 0);
        while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    check.startsWithPrefix = got == ssize_t(prefix.size()) && head == prefix;
    return check;
}

bool mayReplace(const EntryCheck& check, const QByteArray& prefix)
{
    if (check.error != 0)
        return false;
    if (check.kind == EntryKind::Missing)
        return true;
    return check.kind == EntryKind::RegularFile && (prefix.isEmpty() || check.startsWithPrefix);
}

Replacement replaceWhole(const SyncedFolder& folder, const QByteArray& name,
                         const QByteArray& bytes, const QByteArray& prefix,
                         const std::function<bool()>& abandon)
{
    Replacement result;
    if (!folder.isOpen()) {
        result.error = folder.openError();
        return result;
    }
    MomentaryFile written;
    result.error = writeBeside(folder, bytes, &written);
    if (result.error != 0)
        return result;
    const QByteArray temporary = written.name();
    const int dirFd = folder.handle();
    const auto dropTemporary = [&] { ::unlinkat(dirFd, temporary.constData(), 0); };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        result.found = checkEntry(folder, name, prefix);
        result.error = result.found.error;
        result.refused = result.error == 0 && !mayReplace(result.found, prefix);
        result.abandoned = result.error == 0 && !result.refused && abandon && abandon();
        if (result.error != 0 || result.refused || result.abandoned) {
            dropTemporary();
            return result;
        }
        int e = 0;
        if (result.found.kind == EntryKind::Missing) {
            e = renameNoReplaceAt(dirFd, temporary, name);
            if (e == EEXIST)
                continue; // something came under the name: look at it
        } else {
            e = renameExchangeAt(dirFd, temporary, name);
            if (e == 0) {
                // What came out is what was looked at: it is the old file, ours to drop.
                if (isSameCheckedFile(checkEntry(folder, temporary, prefix), result.found,
                                      prefix)) {
                    dropTemporary();
                    result.error = folder.sync();
                    return result;
                }
                // Something else took the name in between: it gets its name back.
                e = renameExchangeAt(dirFd, temporary, name);
                if (e != 0) {
                    result.error = e;
                    return result;
                }
                continue;
            }
            if (e == ENOENT)
                continue;
            // A volume that cannot swap: the name is replaced right after its last look.
            if (fileErrorOf(e) == FileError::Invalid)
                e = ::renameat(dirFd, temporary.constData(), dirFd, name.constData()) == 0 ? 0
                                                                                           : errno;
        }
        if (e != 0) {
            dropTemporary();
            result.error = e;
            return result;
        }
        result.error = folder.sync();
        return result;
    }
    dropTemporary();
    result.error = EBUSY;
    return result;
}

} // namespace platform
