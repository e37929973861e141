#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as one line of text for the batch mode's output, so every printed name stays on
// its line and in its column whatever bytes it holds, and can be told from any other name.
namespace nameescape {

// The bytes as text: a tab, a line feed and a backslash become "\t", "\n" and "\\"; any other
// control byte (below 0x20, and 0x7F) and any byte that is not part of a valid UTF-8 sequence
// become "\xHH"; every valid UTF-8 sequence stays as it is.
QString escaped(const QByteArray& bytes);
// The same escaped text appended to `out` as UTF-8.
void appendEscaped(QByteArray& out, QByteArrayView bytes);
// An escaped byte takes at most this many.
inline constexpr qsizetype MaxGrowth = 4;
// The same written at `out`, which has room for MaxGrowth bytes per byte of `bytes`; returns
// where the text ends.
char* writeEscaped(char* out, QByteArrayView bytes);

} // namespace nameescape
