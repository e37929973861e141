#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class QTextStream;

// The batch mode's entry-order command: "--entry-order FOLDER" alone, or "--entry-order" after
// the options of "--rename", writes the folder's entries in the track list's order on a FAT or
// exFAT volume; "--recover" settles such a run that was interrupted.
namespace batchentryorder {

// Why the folder's volume cannot have its entry order written; empty when it can.
QString volumeProblem(const QByteArray& folderPath);
// Writes the entries `names` (the tracks, in the list's order) first, then the folder's others.
// 0 when the order was written and read back as planned, 1 otherwise, 2 when it was refused
// before anything was moved.
int write(const QByteArray& folderPath, const QByteArrayList& names, QTextStream& out,
          QTextStream& err);
// Finishes (`finish`) or rolls back an interrupted run.
int recover(const QByteArray& folderPath, bool finish, QTextStream& out, QTextStream& err);

} // namespace batchentryorder
