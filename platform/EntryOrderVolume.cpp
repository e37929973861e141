/*
 * Decides whether a synced folder's volume lists entries in the order they were made. It reads the
 * open folder's statfs type and device, then finds the device's line in /proc/self/mountinfo for
 * its type and source. Kernel FAT and exFAT are recognised by the statfs type alone. A FUSE volume
 * is judged by its mount-table type, and a "fuseblk" mount by the type blkid reads off its device.
 * isFuseHiddenName stands apart as a test of a name's bytes.
 */
#include "platform/EntryOrderVolume.h"

#include "platform/MountTable.h"
#include "platform/SyncedFolder.h"

#include <QFile>

#include <QProcess>
#include <QStringList>
#include <cctype>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace platform {

namespace {

constexpr long kMsdosMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kFuseMagic = 0x65735546;
constexpr int kBlkidMilliseconds = 5000;

// Names are matched whole, so "fuseblk" itself never counts as FAT here.
bool isFatFamily(const QByteArray& type)
{
    return type == "vfat" || type == "msdos" || type == "exfat" || type == "fuse.fusefat" ||
           type == "fuse.exfat";
}

// Returns the first line whose major:minor is the device's. It returns an empty MountEntry, with
// empty type and source, when the table cannot be read or nothing matches.
MountEntry mountOfDevice(dev_t device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return MountEntry();
    for (const MountEntry& entry : parseMountInfo(table.readAll())) {
        if (entry.major == major(device) && entry.minor == minor(device))
            return entry;
    }
    return MountEntry();
}

// The type a block device holds, as blkid reads it off the device.
QByteArray deviceType(const QByteArray& source)
{
    if (!source.startsWith("/dev/"))
        return QByteArray();
    QProcess blkid;
    blkid.start(QStringLiteral("blkid"),
                {QStringLiteral("-o"), QStringLiteral("value"), QStringLiteral("-s"),
                 QStringLiteral("TYPE"), QFile::decodeName(source)});
    // On a timeout or a failing exit, blkid is killed and waited on. The empty type then makes the
    // volume count as not keeping entry order.
    if (!blkid.waitForFinished(kBlkidMilliseconds) || blkid.exitCode() != 0) {
        blkid.kill();
        blkid.waitForFinished();
        return QByteArray();
    }
    return blkid.readAllStandardOutput().trimmed();
}

} // namespace

EntryOrderVolume entryOrderVolume(const SyncedFolder& folder)
{
    EntryOrderVolume volume;
    struct statfs fs;
    struct stat st;
    if (!folder.isOpen() || ::fstatfs(folder.handle(), &fs) != 0 ||
        ::fstat(folder.handle(), &st) != 0)
        return volume;
    const long magic = long(fs.f_type);
    const MountEntry mount = mountOfDevice(st.st_dev);
    volume.type = mount.fsType;
    if (magic == kMsdosMagic || magic == kExfatMagic) {
        volume.keepsEntryOrder = true;
    } else if (magic == kFuseMagic && mount.fsType == "fuseblk") {
        volume.type = deviceType(mount.source);
        volume.keepsEntryOrder = isFatFamily(volume.type);
    } else if (magic == kFuseMagic) {
        volume.keepsEntryOrder = isFatFamily(mount.fsType);
        volume.movesFoldersWhole = mount.fsType != "fuse.fusefat";
    }
    return volume;
}

bool isFuseHiddenName(const QByteArray& name)
{
    static const QByteArray prefix = QByteArrayLiteral(".fuse_hidden");
    // At least one character must follow the prefix, and each must be a hex digit.
    // ".fuse_hidden0001a" passes; ".fuse_hidden" and ".fuse_hiddenx" do not.
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (!isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

} // namespace platform
