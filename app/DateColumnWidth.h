#pragma once

class QAbstractItemView;
class VxDateTimePattern;

// The width a report list's date column needs so that every date and time the pattern can write
// shows whole in the view's font and style, and never less than `minimum`.
int dateColumnWidth(const QAbstractItemView& view, const VxDateTimePattern& pattern, int minimum);
