#include "platform/Trash.h"

#include "platform/DescriptorWrite.h"
#include "platform/NoReplaceRename.h"
#include "platform/Volumes.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int maxNameAttempts = 10000;
// Room for ".<number>.trashinfo" within the file system's name limit.
constexpr int maxBaseNameBytes = NAME_MAX - 24;

bool fail(QString* error, int code)
{
    if (error)
        *error = qt_error_string(code);
    return false;
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Creates `path` and its missing parents with mode 0700. Returns 0 when it is a folder
// afterwards, else the errno value.
int makeFolders(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (path != "/") {
        const int parentError = makeFolders(parentOf(path));
        if (parentError != 0)
            return parentError;
    }
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// The absolute form of `path` with its folder resolved, the last segment kept as it is, so a
// symbolic link is trashed itself and not what it points to.
QByteArray absoluteEntryPath(const QByteArray& path)
{
    QByteArray clean = path;
    while (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    const qsizetype slash = clean.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : clean.left(slash);
    const QByteArray name = clean.mid(slash + 1);
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return QByteArray();
    QByteArray out(resolved);
    ::free(resolved);
    if (!out.endsWith('/'))
        out += '/';
    return out + name;
}

// The length of the UTF-8 character that starts at `i` when it is whole and well formed, else 1:
// a byte that belongs to no character stands alone, as decoders replace it alone.
int characterLength(const QByteArray& bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    int length = 1;
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : low;   // no overlong forms
        high = lead == 0xed ? 0x9f : high; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    }
    if (length == 1 || i + length > bytes.size())
        return 1;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(bytes[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
            return 1;
    }
    return length;
}

// `name` shortened to at most `limit` bytes between two characters: a name cut inside one ends
// in a broken sequence that the desktop's trash tools show and match badly. A name that is not
// UTF-8 is cut the same way, so its well-formed characters stay whole too.
QByteArray shortenedName(const QByteArray& name, qsizetype limit)
{
    qsizetype end = 0;
    while (end < name.size()) {
        const int length = characterLength(name, end);
        if (end + length > limit)
            break;
        end += length;
    }
    return name.left(end);
}

// The top folder of the volume that holds `folder`: the mount point the mount table gives, where
// the desktop's trash tools look for the volume's trash (a folder bind-mounted elsewhere is a
// volume of its own there, since no rename crosses a mount). The last parent on the same device
// where the table is unreadable or its mount point shows another device.
QByteArray volumeTop(const QByteArray& folder, dev_t device)
{
    const QByteArray mountPoint = mountPointOf(folder);
    struct stat st;
    if (!mountPoint.isEmpty() && ::stat(mountPoint.constData(), &st) == 0 && st.st_dev == device)
        return mountPoint;
    QByteArray top = folder;
    while (top != "/") {
        const QByteArray parent = parentOf(top);
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// A trash folder of a volume: $top/.Trash/$uid when the administrator set up $top/.Trash
// (a real, sticky folder), else $top/.Trash-$uid. Empty when neither can be used.
QByteArray volumeTrash(const QByteArray& top, dev_t device)
{
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    struct stat st;
    const QByteArray shared = base + "/.Trash";
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        st.st_dev == device) {
        const QByteArray own = shared + '/' + uid;
        if ((::mkdir(own.constData(), 0700) == 0 || errno == EEXIST) &&
            ::lstat(own.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_dev == device)
            return own;
    }
    const QByteArray own = base + "/.Trash-" + uid;
    if ((::mkdir(own.constData(), 0700) == 0 || errno == EEXIST) &&
        ::lstat(own.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_dev == device)
        return own;
    return QByteArray();
}

// Moves `entry` into `trash` (holding files/ and info/, made when missing) under its name
// shortened to a free one, its record giving `recordedPath`. The record is written first and
// reserves the name; the entry is moved with a rename that never replaces anything, so nothing
// is copied and nothing in the trash is overwritten. Returns 0 or the errno value.
int putInTrash(const QByteArray& entry, const QByteArray& name, const QByteArray& trash,
               const QByteArray& recordedPath, QByteArray* trashedAs)
{
    const QByteArray files = trash + "/files";
    const QByteArray info = trash + "/info";
    int folderError = makeFolders(files);
    if (folderError == 0)
        folderError = makeFolders(info);
    if (folderError != 0)
        return folderError;

    const QByteArray record =
        "[Trash Info]\nPath=" + recordedPath.toPercentEncoding("/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';
    const QByteArray baseName = shortenedName(name, maxBaseNameBytes);
    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        const QByteArray trashName =
            attempt == 1 ? baseName : baseName + '.' + QByteArray::number(attempt);
        const QByteArray infoPath = info + '/' + trashName + ".trashinfo";
        // The record reserves the name: whoever creates it first owns it.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        const bool written = writeAllTo(fd, record) == 0;
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(infoPath.constData());
            return written ? EIO : writeError;
        }
        const QByteArray target = files + '/' + trashName;
        const int e = renameNoReplaceAt(AT_FDCWD, entry, target);
        if (e == 0) {
            if (trashedAs)
                *trashedAs = target;
            return 0;
        }
        ::unlink(infoPath.constData());
        if (e != EEXIST)
            return e;
    }
    return EEXIST;
}

} // namespace

QByteArray homeTrashPath()
{
    return QFile::encodeName(
               QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           "/Trash";
}

bool moveToTrash(const QByteArray& path, QString* error, QByteArray* trashedAs, bool* noTrash)
{
    if (noTrash)
        *noTrash = false;
    const QByteArray entry = absoluteEntryPath(path);
    struct stat st;
    if (entry.isEmpty() || ::lstat(entry.constData(), &st) != 0)
        return fail(error, errno);
    const QByteArray name = entry.mid(entry.lastIndexOf('/') + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return fail(error, EINVAL);

    const QByteArray home = homeTrashPath();
    struct stat homeStat;
    int e = EXDEV;
    if (makeFolders(home) == 0 && ::stat(home.constData(), &homeStat) == 0 &&
        homeStat.st_dev == st.st_dev)
        e = putInTrash(entry, name, home, entry, trashedAs);
    // Another volume, or another mount of the home's volume: its own trash.
    if (e == EXDEV) {
        const QByteArray top = volumeTop(parentOf(entry), st.st_dev);
        const QByteArray trash = volumeTrash(top, st.st_dev);
        if (trash.isEmpty()) {
            if (noTrash)
                *noTrash = true;
            return fail(error, EXDEV);
        }
        // A volume's trash records paths relative to the volume's top folder.
        const QByteArray recordedPath = top == "/" ? entry.mid(1) : entry.mid(top.size() + 1);
        e = putInTrash(entry, name, trash, recordedPath, trashedAs);
    }
    return e == 0 || fail(error, e);
}

} // namespace platform
