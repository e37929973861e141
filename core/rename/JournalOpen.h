#pragma once

#include "platform/SyncedFile.h"

#include <QByteArray>
#include <QString>

namespace platform {
class SyncedFolder;
}

namespace renaming {

enum class JournalRead
{
    Missing, // no such file in the folder
    Busy,    // another process holds its lock
    Done,    // opened and locked; read whole unless a problem is given
};

// Creates the journal `name` in `folder` (never over an existing file), writes `bytes` and makes
// it and its name durable, leaving `file` open and locked on it. Journals are written before
// anything moves, so on failure the half-written one is ours to drop and is removed.
int writeJournalFile(platform::SyncedFile& file, const platform::SyncedFolder& folder,
                     const QByteArray& name, const QByteArray& bytes);

// Opens the journal `name` in `folder` and takes its lock, then reads it whole into `bytes`
// when it is a regular file of at most `maxBytes`. Otherwise `problem` says why it was not read.
JournalRead readJournalFile(platform::SyncedFile& file, const platform::SyncedFolder& folder,
                            const QByteArray& name, qint64 maxBytes, QByteArray* bytes,
                            QString* problem);

// The journals' common open: reads the file as above, hands its bytes to `parse`
// (Load(const QByteArray&, QString* detail)) and keeps the file open and locked only when it
// loaded whole.
template <typename Load, typename Parse>
Load openJournal(platform::SyncedFile& file, const platform::SyncedFolder& folder,
                 const QByteArray& name, qint64 maxBytes, QString* detail, Parse parse)
{
    QByteArray bytes;
    QString problem;
    switch (readJournalFile(file, folder, name, maxBytes, &bytes, &problem)) {
    case JournalRead::Missing:
        return Load::Missing;
    case JournalRead::Busy:
        return Load::Busy;
    case JournalRead::Done:
        break;
    }
    const Load load = problem.isEmpty() ? parse(bytes, &problem) : Load::Damaged;
    if (detail)
        *detail = problem;
    if (load != Load::Ok)
        file.close();
    return load;
}

} // namespace renaming
