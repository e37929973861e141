/*
 * Builds small file system images in a temporary folder and mounts them through FUSE drivers
 * started as outside programs. The constructor picks a builder by Kind. Each builder sets
 * m_skipReason before it tries, formats the image with the matching tool, shapes its contents and
 * ends in mount(), whose success becomes m_mounted. run() finds each tool on the path or in the
 * sbin folders and counts only a normal exit with code 0 within 30 seconds. unmount and
 * remountElsewhere clear m_mounted after umount; the destructor unmounts lazily only what is still
 * mounted.
 */
#include "tests/support/FuseVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

// The sbin folders are searched as well because they may be missing from the path, and mkfs,
// debugfs and fuse2fs live there.
QString findProgram(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

// toLongLong gives 0 when parsing fails, so block 0 is refused rather than zeroing the image's
// start. For example, block 300 at 1024 bytes is overwritten at offset 307200.
bool zeroBlock(const QString& image, qint64 block, qint64 blockSize)
{
    QFile file(image);
    return block > 0 && file.open(QIODevice::ReadWrite) && file.seek(block * blockSize) &&
           file.write(QByteArray(int(blockSize), '\0')) == blockSize;
}

} // namespace

FuseVolume::FuseVolume(Kind kind, const QString& content)
    : m_kind(kind), m_image(m_dir.filePath(QStringLiteral("volume.img"))),
      m_mountPoint(m_dir.filePath(QStringLiteral("volume")))
{
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        m_skipReason = "no /dev/fuse here";
        return;
    }
    if (!m_dir.createDir(QStringLiteral("volume")))
        return;
    bool made = false;
    switch (kind) {
    case Kind::Fat:
        made = makeFat(m_image);
        break;
    case Kind::Ext2:
        m_skipReason = "no ext2 volume can be mounted here (needs root, fuse2fs and e2fsprogs)";
        // 2048 blocks of 1024 bytes: a 2 MiB image.
        made =
            run(QStringLiteral("mke2fs"),
                {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ext2"),
                 QStringLiteral("-b"), QStringLiteral("1024"), m_image, QStringLiteral("2048")}) &&
            mount();
        break;
    case Kind::DamagedExt2:
        made = makeDamagedExt2(m_image);
        break;
    case Kind::ReadOnlyExt2:
        made = makeReadOnlyExt2(m_image, content);
        break;
    case Kind::FullRootFat:
        made = makeFullRootFat(m_image, content);
        break;
    }
    m_mounted = made;
}

bool FuseVolume::mount()
{
    if (m_kind == Kind::Fat || m_kind == Kind::FullRootFat)
        // One request at a time: with several threads the driver now and then loses a
        // file's new bytes when other requests reach it at once.
        return run(QStringLiteral("fusefat"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                               QStringLiteral("rw+"), m_image, m_mountPoint});
    // Only a plain Ext2 volume is mounted writable. DamagedExt2 and ReadOnlyExt2 are mounted
    // read-only.
    return run(QStringLiteral("fuse2fs"),
               {QStringLiteral("-o"),
                m_kind == Kind::Ext2 ? QStringLiteral("rw") : QStringLiteral("ro"), m_image,
                m_mountPoint});
}

bool FuseVolume::remountElsewhere()
{
    // Not lazily: the driver must have written everything before the image is mounted again.
    if (!m_mounted || !run(QStringLiteral("umount"), {m_mountPoint}))
        return false;
    m_mounted = false;
    // Each remount gets a fresh folder, elsewhere-1, elsewhere-2 and so on, so no mount point is
    // reused.
    const QString elsewhere = QStringLiteral("elsewhere-%1").arg(++m_remounts);
    if (!m_dir.createDir(elsewhere))
        return false;
    m_mountPoint = m_dir.filePath(elsewhere);
    m_mounted = mount();
    return m_mounted;
}

bool FuseVolume::unmount()
{
    if (!m_mounted || !run(QStringLiteral("umount"), {m_mountPoint}))
        return false;
    m_mounted = false;
    return true;
}

QStringList FuseVolume::settledFiles(const QString& folder)
{
    const auto files = [&] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    // qWaitFor polls for its default five seconds. The listing is returned after it either way,
    // with a warning when hidden files remain.
    const bool settled = QTest::qWaitFor([&] {
        const QStringList names = files();
        return std::none_of(names.begin(), names.end(),
                            [](const QString& name) { return name.startsWith(u".fuse_hidden"); });
    });
    if (!settled)
        qWarning("FUSE still keeps a hidden file in %s", qPrintable(folder));
    return files();
}

FuseVolume::~FuseVolume()
{
    // A lazy unmount detaches even a busy mount, and a destructor has no way to report a failure.
    if (m_mounted)
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint});
}

bool FuseVolume::makeFat(const QString& image)
{
    m_skipReason = "no FAT volume can be mounted here (needs root, fusefat and dosfstools)";
    // Clusters of 16 KiB: the user-space driver loses track of a long name whose entries
    // cross from one cluster of a folder to the next, and a rename then leaves the old name
    // behind as a second name of the file; a folder of a few dozen tracks fits one cluster.
    return run(QStringLiteral("mkfs.vfat"),
               {QStringLiteral("-s"), QStringLiteral("32"), QStringLiteral("-C"), image,
                QStringLiteral("4096")}) &&
           mount();
}

bool FuseVolume::makeFullRootFat(const QString& image, const QString& content)
{
    m_skipReason = "no FAT volume can be mounted here (needs root, fusefat and dosfstools)";
    // FAT12 with a root folder of 16 entries in a 1440 KiB image.
    if (!run(QStringLiteral("mkfs.vfat"),
             {QStringLiteral("-F"), QStringLiteral("12"), QStringLiteral("-r"),
              QStringLiteral("16"), QStringLiteral("-C"), image, QStringLiteral("1440")}) ||
        !mount())
        return false;
    const QDir from(content);
    bool filled = true;
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden))
        filled = filled && QFile::copy(from.filePath(name), filePath(name));
    // The driver gives every name a long-name slot besides its short one.
    int fill = 0;
    // Empty files are created until creation fails, which marks the root folder as full.
    for (; filled; ++fill) {
        QFile file(filePath(QStringLiteral("FILL%1").arg(fill)));
        if (!file.open(QIODevice::NewOnly))
            break;
    }
    // Removing the last two frees their four slots. For example, if FILL6 could not be made, FILL5
    // and FILL4 go. At least two fill files must exist for this.
    filled = filled && fill >= 2 &&
             QFile::remove(filePath(QStringLiteral("FILL%1").arg(fill - 1))) &&
             QFile::remove(filePath(QStringLiteral("FILL%1").arg(fill - 2)));
    if (!filled)
        run(QStringLiteral("umount"), {m_mountPoint});
    return filled;
}

bool FuseVolume::makeDamagedExt2(const QString& image)
{
    m_skipReason = "no damaged ext2 volume can be mounted here (needs root, fuse2fs and e2fsprogs)";
    const QString debugfs = QStringLiteral("debugfs");
    const QString folder = damagedFolder();
    QByteArray blocks;
    // A 512-block volume with one folder holding an empty Lost.mp3. debugfs then prints the
    // folder's block numbers.
    if (!run(QStringLiteral("mke2fs"),
             {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ext2"),
              QStringLiteral("-b"), QStringLiteral("1024"), image, QStringLiteral("512")}) ||
        !run(debugfs, {QStringLiteral("-w"), QStringLiteral("-R"),
                       QStringLiteral("mkdir ") + folder, image}) ||
        !run(debugfs,
             {QStringLiteral("-w"), QStringLiteral("-R"),
              QStringLiteral("write /dev/null ") + folder + QStringLiteral("/Lost.mp3"), image}) ||
        !run(debugfs, {QStringLiteral("-R"), QStringLiteral("blocks ") + folder, image}, &blocks))
        return false;
    // The folder's one block of entries, zeroed: its record lengths become impossible.
    return zeroBlock(image, blocks.trimmed().toLongLong(), 1024) && mount();
}

bool FuseVolume::makeReadOnlyExt2(const QString& image, const QString& content)
{
    m_skipReason =
        "no read-only ext2 volume can be mounted here (needs root, fuse2fs and e2fsprogs)";
    // -d fills the 1024-block image from `content` as it is made.
    return run(QStringLiteral("mke2fs"),
               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ext2"),
                QStringLiteral("-b"), QStringLiteral("1024"), QStringLiteral("-d"), content, image,
                QStringLiteral("1024")}) &&
           // The volume holds the folder's entries alone.
           run(QStringLiteral("debugfs"), {QStringLiteral("-w"), QStringLiteral("-R"),
                                           QStringLiteral("rmdir lost+found"), image}) &&
           mount();
}

bool FuseVolume::run(const QString& program, const QStringList& arguments, QByteArray* output)
{
    const QString path = findProgram(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    // Errors are discarded. Output is sent to the null device unless a caller asked for it.
    process.setStandardErrorFile(QProcess::nullDevice());
    // A driver goes on in the background after mounting; it must hold no pipe of ours.
    if (!output)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    // Read only after the process finished, so the whole output is there.
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}
