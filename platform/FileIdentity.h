#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {

class SyncedFolder;

// What a volume gives to tell one file from another, best first.
enum class IdentityKind : quint8
{
    BirthTime = 1,   // inode number and birth time (ext4, tmpfs, btrfs, xfs)
    Generation = 2,  // inode number and inode generation
    InodeNumber = 3, // inode number alone, reused as soon as a file is deleted (ext2 through FUSE)
    Contents = 4,    // inode numbers mean nothing (FAT: a new one on every write or rename)
};

// One regular file as it is now: what tells it apart, and its bytes in short.
struct FileIdentity
{
    IdentityKind kind = IdentityKind::Contents;
    quint64 inode = 0;
    qint64 birthNsec = 0;   // BirthTime only
    quint64 generation = 0; // Generation only
    qint64 size = 0;
    qint64 mtimeNsec = 0;
    // A hash of the size and of the first and last 64 KiB: equal bytes give an equal one. Empty
    // where inode and birth time tell the file apart: its bytes are then never read.
    QByteArray fingerprint;
};

// Where a folder is, as lasting as the volume allows: the volume's name (its UUID, else the
// file system's id, else only its type when the volume cannot be named), the folder's path
// inside the volume, links resolved, and the folder's own identity.
struct FolderKey
{
    QByteArray volume;       // "uuid:...", "fsid:..." or "type:..."
    QByteArray pathInVolume; // begins with "/"
    IdentityKind kind = IdentityKind::Contents;
    quint64 inode = 0;
    qint64 birthNsec = 0;
};

// The kind of identity the folder's volume gives its files.
IdentityKind identityKind(const SyncedFolder& folder);
// The identity of the regular file `name` of the folder, of the folder's `kind` (or a weaker
// one when the file lacks what it takes); ENOENT when the name is free, EINVAL when it holds
// something else (a link, a folder, a FIFO, a device: none is opened). One status call where
// the file has a birth time; else the file is opened and its fingerprint read.
int fileIdentity(const SyncedFolder& folder, const QByteArray& name, IdentityKind kind,
                 FileIdentity* out);
// The key of the folder at `path`; the system's error when it cannot be opened.
int folderKey(const QByteArray& path, FolderKey* out);

} // namespace platform
