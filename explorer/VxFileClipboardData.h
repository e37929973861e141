#pragma once

#include <QByteArray>
#include <QList>

class QMimeData;

// Files on the clipboard the way file managers exchange them: a `text/uri-list` of file URLs,
// `x-special/gnome-copied-files` whose first line says "copy" or "cut", and for a cut
// `application/x-kde-cutselection` "1", so a file manager pasting a cut moves the files. Paths
// are the file system's bytes, kept byte for byte in the URLs.
namespace vxclipboard {

// What a paste of the files does.
enum class Transfer
{
    Copy,
    Move, // a cut: the files leave where they were
};

// Clipboard data naming `paths` (absolute) for `transfer`; the caller owns it.
QMimeData* fileListData(const QList<QByteArray>& paths, Transfer transfer);

// What the program that put `data` on the clipboard asked a paste to do: a move when either
// cut mark is there (GNOME-style or KDE-style), else a copy.
Transfer transferOf(const QMimeData* data);

// The local files a clipboard or drop names, in order; URLs of other schemes or hosts and
// relative paths are skipped. Empty when `data` names none.
QList<QByteArray> localFiles(const QMimeData* data);

// The `file://` URL of an absolute path, percent-encoded byte for byte.
QByteArray fileUrl(const QByteArray& path);

} // namespace vxclipboard
