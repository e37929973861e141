/*
 * Builds identities that let a file or folder be recognised again later. kindOfOpen picks, from a
 * file system, the strongest signal it gives, tried in this order: contents for the FAT family,
 * then birth time, then the inode generation number, then the inode alone. fileIdentity fills a
 * FileIdentity for one regular file with that signal, its inode, size and modification time. When
 * birth time cannot be used, it also adds a hash of the file's two ends. folderKey names a folder
 * by its volume (a UUID, the file-system id or the type) and by its path inside that volume, both
 * read through /proc/self/mountinfo.
 */
#include "platform/FileIdentity.h"

#include "platform/DirStream.h"
#include "platform/MountTable.h"
#include "platform/SyncedFolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr long kMsdosMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kFuseMagic = 0x65735546;
constexpr qint64 kFingerprintSpan = 64 * 1024;
const char kUuidDir[] = "/dev/disk/by-uuid";

qint64 nanoseconds(const struct statx_timestamp& t)
{
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Fills exactly `length` bytes from `offset`, retrying interrupted and short reads. It returns
// false on an error, or on end of file before `length`.
bool readAt(int fd, qint64 offset, qint64 length, QByteArray* out)
{
    out->resize(length);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out->data() + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Hashes the size line, then the first min(size, 64 KiB) bytes, then the last min(size - head, 64
// KiB) bytes, so the two ranges never overlap. For a 100 KiB file, bytes 0 to 64 KiB and the final
// 36 KiB are hashed. A 10 KiB file is hashed whole, with an empty tail.
int fingerprint(int fd, qint64 size, QByteArray* out)
{
    // Blake2b: five times as fast as SHA-256 here, and it reads 128 KiB of each file of a run.
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(QByteArray::number(size) + '\n');
    QByteArray part;
    const qint64 head = qMin(size, kFingerprintSpan);
    const qint64 tail = qMin(size - head, kFingerprintSpan);
    if (!readAt(fd, 0, head, &part))
        return errno != 0 ? errno : EIO;
    hash.addData(part);
    if (!readAt(fd, size - tail, tail, &part))
        return errno != 0 ? errno : EIO;
    hash.addData(part);
    *out = hash.result();
    return 0;
}

// realpath returns a buffer that is freed here. `error` is written on both ways out, 0 on success.
QByteArray canonicalPath(const QByteArray& path, int* error)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved) {
        *error = errno;
        return QByteArray();
    }
    QByteArray canonical(resolved);
    ::free(resolved);
    *error = 0;
    return canonical;
}

std::vector<MountEntry> mounts()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    return file.open(QIODevice::ReadOnly) ? parseMountInfo(file.readAll())
                                          : std::vector<MountEntry>();
}

// Matches on a path-component boundary only. "/mnt/a" covers "/mnt/a" and "/mnt/a/b" but not
// "/mnt/ab".
bool isPrefixFolder(const QByteArray& folder, const QByteArray& path)
{
    if (folder == "/")
        return path.startsWith('/');
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The mount the path lies on: the device's mount with the longest mount point above it.
const MountEntry* mountOf(const std::vector<MountEntry>& table, quint32 major, quint32 minor,
                          const QByteArray& canonical)
{
    // With ">=", a tie in mount-point length goes to the later line of the table.
    const MountEntry* best = nullptr;
    for (const MountEntry& entry : table) {
        if (entry.major == major && entry.minor == minor &&
            isPrefixFolder(entry.mountPoint, canonical) &&
            (!best || entry.mountPoint.size() >= best->mountPoint.size()))
            best = &entry;
    }
    return best;
}

// The UUID whose link in /dev/disk/by-uuid leads to the device `source`.
QByteArray uuidOf(const QByteArray& source)
{
    int error = 0;
    const QByteArray device = canonicalPath(source, &error);
    DIR* dir = device.isEmpty() ? nullptr : ::opendir(kUuidDir);
    if (!dir)
        return QByteArray();
    QByteArray found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isDotEntry(entry->d_name))
            continue;
        // Each by-uuid entry is resolved and compared with the device resolved the same way. A
        // source reached through another link therefore still matches.
        if (canonicalPath(QByteArray(kUuidDir) + '/' + name, &error) == device) {
            found = name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool isFatType(const QByteArray& fsType)
{
    // This is a substring test, so vfat, exfat, fuse.fusefat and fuse.exfat all count.
    return fsType.contains("fat") || fsType.contains("msdos");
}

IdentityKind kindOfOpen(int fd, const QByteArray& mountFsType)
{
    struct statfs fs;
    // When the file system cannot be asked, the choice falls back to Contents, which needs none of
    // its metadata.
    if (::fstatfs(fd, &fs) != 0)
        return IdentityKind::Contents;
    const long type = long(fs.f_type);
    if (type == kMsdosMagic || type == kExfatMagic ||
        (type == kFuseMagic && isFatType(mountFsType)))
        return IdentityKind::Contents;
    struct statx st;
    // BirthTime is chosen only when statx actually sets STATX_BTIME in its returned mask, not
    // merely when it succeeds.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &st) == 0 && (st.stx_mask & STATX_BTIME))
        return IdentityKind::BirthTime;
    long generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
        return IdentityKind::Generation;
    return IdentityKind::InodeNumber;
}

// The mount table's type for the file system of `fd`, which only a FUSE volume needs.
QByteArray fuseType(int fd)
{
    struct statfs fs;
    struct stat st;
    if (::fstatfs(fd, &fs) != 0 || long(fs.f_type) != kFuseMagic || ::fstat(fd, &st) != 0)
        return QByteArray();
    for (const MountEntry& entry : mounts()) {
        if (entry.major == major(st.st_dev) && entry.minor == minor(st.st_dev))
            return entry.fsType;
    }
    return QByteArray();
}

} // namespace

IdentityKind identityKind(const SyncedFolder& folder)
{
    return kindOfOpen(folder.handle(), fuseType(folder.handle()));
}

int fileIdentity(const SyncedFolder& folder, const QByteArray& name, IdentityKind kind,
                 FileIdentity* out)
{
    *out = FileIdentity();
    if (kind == IdentityKind::BirthTime) {
        struct statx st;
        if (::statx(folder.handle(), name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
            return errno;
        if (!S_ISREG(st.stx_mode))
            return EINVAL;
        // Inode and birth time tell a file from any other, even one written in its place with
        // the same bytes: its bytes are not read. A file without a birth time is read below.
        if (st.stx_mask & STATX_BTIME) {
            out->kind = kind;
            out->inode = st.stx_ino;
            out->birthNsec = nanoseconds(st.stx_btime);
            out->size = qint64(st.stx_size);
            out->mtimeNsec = nanoseconds(st.stx_mtime);
            return 0;
        }
    }
    // Reached for every kind except a BirthTime file that has a birth time.
    struct stat named;
    if (::fstatat(folder.handle(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISREG(named.st_mode))
        return EINVAL;
    // Opens without following a link and without blocking on a pipe swapped in after fstatat. The
    // inode comparison below catches such a swap.
    const int fd = ::openat(folder.handle(), name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct statx st;
    int e = 0;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        e = errno;
    else if (!S_ISREG(st.stx_mode) || st.stx_ino != named.st_ino)
        e = EINVAL; // replaced between the two looks
    if (e == 0) {
        out->kind = kind;
        out->inode = st.stx_ino;
        out->size = qint64(st.stx_size);
        out->mtimeNsec = nanoseconds(st.stx_mtime);
        long generation = 0;
        // A kind the file cannot back is lowered to InodeNumber, so `out->kind` says what the
        // identity really holds.
        if (kind == IdentityKind::BirthTime && (st.stx_mask & STATX_BTIME))
            out->birthNsec = nanoseconds(st.stx_btime);
        else if (kind == IdentityKind::BirthTime)
            out->kind = IdentityKind::InodeNumber;
        if (kind == IdentityKind::Generation && ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
            out->generation = quint64(generation);
        else if (kind == IdentityKind::Generation)
            out->kind = IdentityKind::InodeNumber;
        // Every identity that gets this far carries the fingerprint, whatever its kind.
        e = fingerprint(fd, out->size, &out->fingerprint);
    }
    ::close(fd);
    return e;
}

int folderKey(const QByteArray& path, FolderKey* out)
{
    *out = FolderKey();
    int e = 0;
    const QByteArray canonical = canonicalPath(path, &e);
    if (e != 0)
        return e;
    // O_DIRECTORY makes anything other than a folder fail to open.
    const int fd = ::open(canonical.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) {
        e = errno;
        ::close(fd);
        return e;
    }
    const std::vector<MountEntry> table = mounts();
    // The device numbers and the resolved path choose the mount. When no mount matches, the path
    // is kept whole and the volume falls to the fallbacks below.
    const MountEntry* mount = mountOf(table, st.stx_dev_major, st.stx_dev_minor, canonical);
    const QByteArray fsType = mount ? mount->fsType : QByteArray();
    out->kind = kindOfOpen(fd, fsType);
    out->inode = st.stx_ino;
    if (out->kind == IdentityKind::BirthTime)
        out->birthNsec = nanoseconds(st.stx_btime);
    if (mount) {
        // The mount point is cut off the path and the mount's root is put in front. With mount
        // point "/media/x", root "/" and path "/media/x/Music", the result is "/Music". The mount
        // point itself gives "" and then "/".
        const QByteArray inside =
            canonical.mid(mount->mountPoint == "/" ? 0 : mount->mountPoint.size());
        out->pathInVolume = mount->root == "/" ? inside : mount->root + inside;
        if (out->pathInVolume.isEmpty())
            out->pathInVolume = "/";
        // Only a device path can be looked up under /dev/disk/by-uuid. A UUID that is found
        // becomes "uuid:<uuid>".
        if (mount->source.startsWith('/'))
            out->volume = uuidOf(mount->source);
        if (!out->volume.isEmpty())
            out->volume.prepend("uuid:");
    } else {
        out->pathInVolume = canonical;
    }
    struct statfs fs;
    // Without a UUID, the statfs file-system id is used as two hex words when either is non-zero.
    // Failing that, the mount type is used, or "unknown".
    if (out->volume.isEmpty() && ::fstatfs(fd, &fs) == 0 &&
        (fs.f_fsid.__val[0] != 0 || fs.f_fsid.__val[1] != 0))
        out->volume = "fsid:" + QByteArray::number(quint32(fs.f_fsid.__val[0]), 16) + ':' +
                      QByteArray::number(quint32(fs.f_fsid.__val[1]), 16);
    if (out->volume.isEmpty())
        out->volume = "type:" + (fsType.isEmpty() ? QByteArray("unknown") : fsType);
    ::close(fd);
    return 0;
}

} // namespace platform
