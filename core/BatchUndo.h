#pragma once

#include <QByteArray>

class QTextStream;

// "--history DIR" lists the rename runs recorded for a folder, oldest first: when each ended,
// how many files it renamed and, for an undone run, how many its undo left alone.
// "--undo DIR" undoes the newest run that is not undone yet, reporting every verdict but a
// plain "back" as the window's details do: one line per file that did not get its earlier name
// back, or got it although it changed since; exit code 1 when a file did not.
namespace batchundo {

int history(const QByteArray& folderPath, QTextStream& out, QTextStream& err);
int undo(const QByteArray& folderPath, QTextStream& out, QTextStream& err);

} // namespace batchundo
