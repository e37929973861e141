/*
 * Counts the bytes, files and folders under a path without following symbolic links. measureTree
 * checks the top with lstat and counts anything that is not a folder as one file. For a folder it
 * opens a descriptor and passes it to addFolder, which walks depth-first with fstatat and openat
 * relative to the open folder. The stop flag is checked before each entry, so a stopped walk
 * returns partial totals.
 */
#include "platform/TreeSize.h"

#include "platform/DirStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Owns `dirFd` and closes it on every path. Recursion goes as deep as the tree, with one open
// stream per level.
void addFolder(int dirFd, TreeTotals& totals, const std::atomic<bool>* stop)
{
    DIR* stream = ::fdopendir(dirFd);
    if (!stream) {
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(stream)) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        if (isDotEntry(e->d_name))
            continue;
        struct stat st;
        // An entry that vanished or cannot be looked at is skipped and not counted.
        if (::fstatat(::dirfd(stream), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // A folder is counted even when it cannot be opened; its contents then count as empty.
            ++totals.folders;
            const int child = ::openat(::dirfd(stream), e->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                addFolder(child, totals, stop);
        } else {
            ++totals.files;
            if (S_ISREG(st.st_mode))
                totals.bytes += qint64(st.st_size);
        }
    }
    ::closedir(stream);
}

} // namespace

TreeTotals measureTree(const QByteArray& path, const std::atomic<bool>* stop)
{
    TreeTotals totals;
    struct stat st;
    // An empty path or a failed lstat gives all-zero totals.
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0)
        return totals;
    if (!S_ISDIR(st.st_mode)) {
        totals.files = 1;
        totals.bytes = S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
        return totals;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        addFolder(fd, totals, stop);
    return totals;
}

} // namespace platform
