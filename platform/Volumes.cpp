/*
 * Answers questions about mounted volumes from the kernel's mount table. Each public function
 * rereads /proc/self/mountinfo and parses it with parseMountInfo, so no state is kept between
 * calls. volumeOf and mountPointOf pick the holding mount by the longest mount point that is a
 * prefix of the path. listVolumes and volumeOf build Volume values with SystemFolders(). The byte
 * counts come from statvfs, and volumeReady checks that a mount point is listed and that its root
 * opens and reads.
 */
#include "platform/Volumes.h"

#include "platform/DirEnum.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray readMountInfo()
{
    QByteArray text;
    // When the table cannot be opened the text stays empty.
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[16384];
    for (;;) {
        // Reads to end of file and retries on EINTR; any other error stops with what was read so
        // far.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, int(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return text;
}

// A path as the mount table writes it: absolute, no "." or "..", links resolved when it
// exists, no trailing separator but for "/".
QByteArray normalizedPath(const QString& path)
{
    const QFileInfo info(path);
    QString clean =
        info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (clean.isEmpty())
        clean = QDir::cleanPath(info.absoluteFilePath());
    return encodePath(clean);
}

// "/" is a prefix of every absolute path; any other folder must be followed by a separator or the
// end, so "/media" holds "/media/x" but not "/mediax".
bool isPrefixFolder(const QByteArray& folder, const QByteArray& path)
{
    if (folder == "/")
        return path.startsWith('/');
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The mount that holds `target` (a normalized path): the longest mount point that is a prefix of
// it. Later entries are mounted on top of earlier ones, so ties go to the later entry.
const MountEntry* holdingMount(const std::vector<MountEntry>& mounts, const QByteArray& target)
{
    const MountEntry* best = nullptr;
    for (const MountEntry& entry : mounts) {
        if (isPrefixFolder(entry.mountPoint, target) &&
            (!best || entry.mountPoint.size() >= best->mountPoint.size()))
            best = &entry;
    }
    return best;
}

bool readStatvfs(const QString& path, struct statvfs& st)
{
    const QByteArray bytes = encodePath(path);
    return !bytes.isEmpty() && ::statvfs(bytes.constData(), &st) == 0;
}

} // namespace

std::vector<Volume> listVolumes()
{
    return volumesFromMounts(parseMountInfo(readMountInfo()), SystemFolders());
}

Volume volumeOf(const QString& path)
{
    const std::vector<MountEntry> mounts = parseMountInfo(readMountInfo());
    const MountEntry* mount = holdingMount(mounts, normalizedPath(path));
    // With no holding mount, only the type is set, to NoRoot; every other field keeps its default.
    if (!mount) {
        Volume volume;
        volume.type = DriveType::NoRoot;
        return volume;
    }
    return volumeFromMount(*mount, SystemFolders());
}

QByteArray mountPointOf(const QByteArray& path)
{
    const std::vector<MountEntry> mounts = parseMountInfo(readMountInfo());
    const MountEntry* mount = holdingMount(mounts, path);
    return mount ? mount->mountPoint : QByteArray();
}

qint64 volumeTotalBytes(const QString& path)
{
    struct statvfs st;
    if (!readStatvfs(path, st))
        return -1;
    // Block counts are in f_frsize units: for example, 1000 blocks of 4096 give 4096000 bytes.
    return qint64(st.f_blocks) * qint64(st.f_frsize);
}

qint64 volumeFreeBytes(const QString& path)
{
    struct statvfs st;
    if (!readStatvfs(path, st))
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool volumeReady(const QString& mountPoint)
{
    if (mountPoint.isEmpty())
        return false;
    const QByteArray target = normalizedPath(mountPoint);
    bool mounted = false;
    for (const MountEntry& entry : parseMountInfo(readMountInfo()))
        mounted = mounted || entry.mountPoint == target;
    if (!mounted)
        return false;
    const int fd = ::open(target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* stream = ::fdopendir(fd);
    if (!stream) {
        ::close(fd);
        return false;
    }
    // A dead network mount opens but fails on the first read.
    errno = 0;
    // A null from readdir with errno still 0 is just the end of the listing, which still counts as
    // readable.
    const bool readable = ::readdir(stream) != nullptr || errno == 0;
    ::closedir(stream);
    return readable;
}

QString computerName()
{
    // A fixed text, not the host's name.
    return QStringLiteral("Computer");
}

} // namespace platform
