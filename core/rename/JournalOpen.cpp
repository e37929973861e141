/*
 * Creates, writes and reads a journal through the caller's SyncedFile, so the open, locked file
 * handle outlives each call; openJournal in the header depends on this to keep the lock.
 * readJournalFile requires `problem` to be empty on entry, because its emptiness is what decides
 * whether to read.
 */
#include "core/rename/JournalOpen.h"

#include "platform/SyncedFolder.h"

namespace renaming {

int writeJournalFile(platform::SyncedFile& file, const platform::SyncedFolder& folder,
                     const QByteArray& name, const QByteArray& bytes)
{
    int e = file.createExclusive(folder, name);
    if (e != 0)
        return e;
    e = file.append(bytes);
    if (e == 0)
        e = file.sync();
    if (e == 0)
        e = folder.sync();
    // A failure at the append, either sync or the folder's sync removes the newly created file, so
    // no partial journal is left under `name`.
    if (e != 0) {
        file.removeAndClose(folder, name);
    }
    return e;
}

JournalRead readJournalFile(platform::SyncedFile& file, const platform::SyncedFolder& folder,
                            const QByteArray& name, qint64 maxBytes, QByteArray* bytes,
                            QString* problem)
{
    const int e = file.openLocked(folder, name);
    const platform::FileError kind = platform::fileErrorOf(e);
    if (kind == platform::FileError::NotFound)
        return JournalRead::Missing;
    if (kind == platform::FileError::Busy)
        return JournalRead::Busy;
    if (kind == platform::FileError::SymbolicLink)
        *problem = QStringLiteral("it is a symbolic link, not a file");
    else if (kind == platform::FileError::Invalid)
        *problem = QStringLiteral("it is not a regular file");
    else if (e != 0)
        *problem = platform::sysErrorText(e);
    else if (file.size() > maxBytes)
        *problem = QStringLiteral("it is larger than any journal this program writes");
    // Done also covers every open failure other than NotFound and Busy, as well as a failed read;
    // `problem` then holds the reason, and openJournal turns it into Damaged.
    if (problem->isEmpty()) {
        const int readError = file.readAll(bytes);
        if (readError != 0)
            *problem = platform::sysErrorText(readError);
    }
    return JournalRead::Done;
}

} // namespace renaming
