#pragma once

#include "platform/SyncedFolder.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Where the program remembers, in the user's state folder, the folders that hold the journal
// of a rename run it started and which has not ended. The record is what makes a journal this
// user's own: recovery is offered for the folders it lists, at the next start and when such a
// folder is opened; a journal it does not list came from elsewhere. One small file per run,
// named after a hash of the folder's path, holding the folder's device and inode numbers,
// whether the run's journal holds its whole plan (its row count and checksum once it does) and
// the path's bytes; written durably before the journal is created, and again once the journal's
// plan is durable, before the first rename: so a journal whose plan is cut short although the
// record says it was whole is known to be damaged, not a run that renamed nothing.
namespace renaming {

struct PendingRun
{
    QByteArray folderPath;
    platform::FolderIdentity identity;
    bool hasIdentity = false; // records of earlier versions name the folder by its path only
    bool planKnown = false;   // records of earlier versions do not say where the plan stands
    bool planComplete = false;
    qint64 planRows = 0;
    QByteArray planDigest;
    QString recordPath;
};

QString pendingRunsDir();
// The path made absolute, byte for byte (no re-encoding, so any name survives).
QByteArray absoluteFolderPath(const QByteArray& folderPath);
// 0, or the error that kept the record from being written durably.
int rememberPendingRun(const platform::SyncedFolder& folder);
// 0, or the error that kept the record from saying durably that the journal's plan is whole.
int recordWholePlan(const platform::SyncedFolder& folder, qint64 rows, const QByteArray& digest);
// Drops every record that lists the folder.
void forgetPendingRun(const platform::SyncedFolder& folder);
void forgetPendingRun(const PendingRun& run);
// True when a record lists the folder (the same folder, even when it was moved since).
bool isPendingRun(const platform::SyncedFolder& folder);
// The record that lists the folder, if any (`found` may be null).
bool findPendingRun(const platform::SyncedFolder& folder, PendingRun* found);
std::vector<PendingRun> pendingRuns();

} // namespace renaming
