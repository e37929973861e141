#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace platform {

class SyncedFolder;

// What a name in a folder holds, looked at without following a symbolic link.
enum class EntryKind
{
    Missing,
    RegularFile,
    SymbolicLink,
    Folder,
    Special, // a FIFO, a device or a socket
};

struct EntryCheck
{
    EntryKind kind = EntryKind::Missing;
    int error = 0;                 // the system's error when the name could not be looked at
    bool startsWithPrefix = false; // a regular file whose first bytes are the prefix asked for
    quint64 inode = 0;
};

// Looks at `name` in `folder`; for a regular file, whether it begins with `prefix` (read
// without following a link and without waiting on what is not a regular file).
EntryCheck checkEntry(const SyncedFolder& folder, const QByteArray& name, const QByteArray& prefix);

// True when a file may be put in the place of what `check` found: nothing, or a regular file
// (beginning with `prefix` when one is asked for).
bool mayReplace(const EntryCheck& check, const QByteArray& prefix);

struct Replacement
{
    int error = 0;
    bool refused = false;   // the name held what may not be replaced: `found` says what
    bool abandoned = false; // `abandon` said so before the file was put in place
    EntryCheck found;
};

// Puts a file holding `bytes` under `name` so that a crash leaves either the old file or the
// whole new one, and only while the name is free or holds what mayReplace() accepts: the file
// is written beside it under a fresh name and made durable, then swapped with the old one where
// the volume can swap names (and swapped back when what came out is not what was looked at),
// else renamed over it right after a last look; the folder is made durable. A symbolic link
// under the name is never followed nor replaced. `abandon`, when set, is asked right before
// the file is put in place: true leaves everything as it was.
Replacement replaceWhole(const SyncedFolder& folder, const QByteArray& name,
                         const QByteArray& bytes, const QByteArray& prefix,
                         const std::function<bool()>& abandon = {});

} // namespace platform
