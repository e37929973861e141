#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMap>

// Folders whose entry order is what a test looks at, read by this program's reader and by one
// that is not.
namespace entryordertest {

// Every entry under `path`, subfolders walked (links to folders must not loop), with a file's
// content (a link's target's), "<folder>" or "<special>".
QMap<QByteArray, QByteArray> treeOf(const QByteArray& path);
// The folder's names in the order it lists them ("." and ".." left out).
QByteArrayList listedNames(const QByteArray& path);
// The names of folder `folder` ("Album", or empty for the root) of the unmounted FAT image, in
// the order of its directory entries, as mtools' mdir reads them; a subfolder ends with "/".
// Empty when mdir is missing or fails.
QByteArrayList imageNames(const QString& image, const QByteArray& folder);
// Creates `names` in `path` in the given order: a name ending with "/" as a folder holding
// one file, any other as a file holding its own name.
bool createEntries(const QByteArray& path, const QByteArrayList& names);

} // namespace entryordertest
