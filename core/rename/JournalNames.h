#pragma once

#include <QByteArrayView>

// The names a rename journal may hold, told apart by their bytes alone: the folder's own
// entries and the temporary names of a run.
namespace journalnames {

constexpr qsizetype MaxNameBytes = 255;

// A name of one entry inside the folder: not empty, not "." or "..", no "/" or 0 byte, at most
// MaxNameBytes, and not `journalName`.
bool isPlainName(QByteArrayView name, QByteArrayView journalName);

// The length of the run's part of a temporary name: ".orven-tmp-", one to eight hexadecimal
// digits and "-"; 0 when `name` is not a temporary name.
qsizetype temporaryPrefixLength(QByteArrayView name);

} // namespace journalnames
