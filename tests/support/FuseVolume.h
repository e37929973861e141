#pragma once

#include "tests/support/TestDir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small file system image in a temporary folder, mounted through a user-space driver for as
// long as the object lives, for what a folder on the machine's own disk cannot show: a FAT
// volume (letter case ignored, an inode number per spelling), an ext2 volume (inode numbers
// given again at once, no birth time), one holding one folder whose listing block is damaged, so
// reading that folder fails, or a read-only one holding a copy of a folder (which no user, root
// included, can write). Mounting needs root,
// /dev/fuse and the driver (fusefat with dosfstools, fuse2fs with e2fsprogs); without them
// isMounted() is false and skipReason() says what was missing.
class FuseVolume
{
public:
    enum class Kind
    {
        Fat,
        Ext2,
        DamagedExt2,
        ReadOnlyExt2,
        // A FAT12 volume whose root folder, of sixteen slots, holds a copy of the files of
        // `content` and files FILL0, FILL1... up to four free slots: room for a file of a long
        // name, not for a second one.
        FullRootFat,
    };

    // `content`: for ReadOnlyExt2, the folder whose files and folders the volume holds.
    explicit FuseVolume(Kind kind, const QString& content = QString());
    ~FuseVolume();
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    bool isMounted() const { return m_mounted; }
    const char* skipReason() const { return m_skipReason.constData(); }
    // The mount point.
    QString path() const { return m_mountPoint; }
    // Unmounts the volume and mounts it again at another mount point, as a stick plugged in
    // again; false when it could not be mounted again.
    bool remountElsewhere();
    QString filePath(const QString& name) const { return m_mountPoint + u'/' + name; }
    // The image file, for a reader that is not the driver once the volume is unmounted.
    QString imagePath() const { return m_image; }
    // Unmounts the volume for good, once the driver has written everything; false on failure.
    bool unmount();

    // The files of `folder` (hidden ones too) by name, once those FUSE keeps of a file removed or
    // replaced while open are gone: the close that ends them reaches the driver without being
    // waited for. A name that stays longer than QTest's wait is listed.
    static QStringList settledFiles(const QString& folder);

    // On a DamagedExt2 volume: the folder that cannot be read (it holds one track).
    static QString damagedFolder() { return QStringLiteral("Damaged"); }

private:
    bool makeFat(const QString& image);
    bool makeFullRootFat(const QString& image, const QString& content);
    bool makeDamagedExt2(const QString& image);
    bool makeReadOnlyExt2(const QString& image, const QString& content);
    bool mount();
    bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

    TestDir m_dir;
    Kind m_kind;
    QString m_image;
    QString m_mountPoint;
    QByteArray m_skipReason;
    int m_remounts = 0;
    bool m_mounted = false;
};
