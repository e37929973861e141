#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace platform {

// Told the bytes of the current file copied so far; returns false to cancel the copy.
using CopyProgress = std::function<bool(qint64 copiedBytes)>;

// Which file a name held when it was read.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
};

// Copies the regular file `fromName` of the open folder `fromDir` to `toName` in the open folder
// `toDir`, with its permissions and modification time. The source is opened without following a
// link and without waiting, and read only when it is a regular file: a link in its place fails
// with ELOOP, a pipe or a device with EINVAL. The data goes to a temporary file beside the
// target that is renamed into place at the end, so a failed or cancelled copy leaves an existing
// target untouched. With `replace` false an existing target is never replaced (EEXIST). With
// `sync` the data is flushed to the disk before the rename, for a move that deletes the source
// next. `copied` (when given) receives the source's device and inode numbers. Returns 0,
// ECANCELED when `progress` cancelled, or the errno value of the failure.
int copyFileAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName,
               bool replace, const CopyProgress& progress, bool sync = false,
               FileIdentity* copied = nullptr);

// Creates `toName` in `toDir` as a symbolic link with the target of the link `fromName` in
// `fromDir`; the same replace rule.
int copySymlinkAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName,
                  bool replace);

} // namespace platform
