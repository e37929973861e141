#pragma once

#include <QString>

class QAbstractItemView;
class VxDateTimePattern;

// The width a report list's date column needs so that every date and time the pattern can write
// shows whole in the view's font and style, and never less than `minimum`. The widest text a
// search found is kept in the cache folder for the next start with the same font, style and
// pattern.
int dateColumnWidth(const QAbstractItemView& view, const VxDateTimePattern& pattern, int minimum);

// Where that text is kept.
QString dateColumnCacheFileName();
