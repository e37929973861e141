#pragma once

#include <QByteArray>

namespace platform {

class SyncedFolder;

// Whether a folder's volume writes a folder's entries in the order they are made, the first
// free slot first, and lists them in that order: FAT and exFAT, through the kernel or FUSE.
// Players that ignore names play such a folder in its entry order.
struct EntryOrderVolume
{
    bool keepsEntryOrder = false;
    // The file system's type as the mount table or the device names it ("vfat", "exfat",
    // "fuse.fusefat", "ext4"...); empty when it cannot be told.
    QByteArray type;
    // False where a folder moved or renamed loses its content: the user-space FAT driver
    // ("fuse.fusefat") lets go of the entries of a folder it renames, so folders stay put there.
    bool movesFoldersWhole = true;
};

// Told by the file system's magic number, or for a FUSE volume by the mount table's type, and
// for "fuseblk" by the type `blkid` reads off the device.
EntryOrderVolume entryOrderVolume(const SyncedFolder& folder);

// The name the FUSE library gives a file removed while a process still holds it open
// (".fuse_hidden" and hexadecimal digits): it goes by itself when the file is closed.
bool isFuseHiddenName(const QByteArray& name);

} // namespace platform
