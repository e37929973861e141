/*
 * Keeps one durable record per unfinished run in the pending-runs folder and reads records back
 * from every candidate folder. writeRecord writes a header, the folder's device and inode, a plan
 * line and then the path. parseRecord reads that form, version 2 (no plan line) and older
 * path-only files. Lookups match a folder by device and inode when the record has them, else by
 * absolute path. rememberPendingRun and recordWholePlan both write under the name hashed from the
 * same path.
 */
#include "core/rename/PendingRuns.h"

#include "core/ProgramFolders.h"
#include "platform/SyncedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace renaming {

namespace {

const QString kSuffix = QStringLiteral(".run");
// Version 3 adds whether the run's journal holds its whole plan; version 2 records are read.
const QByteArray kHeader = QByteArrayLiteral("ORVENPR3\n");
const QByteArray kHeaderVersion2 = QByteArrayLiteral("ORVENPR2\n");
// A record holds a path and two numbers; anything larger was not written by this program.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

// The name is the 40 hex digits of the path's SHA-1 followed by ".run", so a given absolute path
// always yields the same record name.
QByteArray recordName(const QByteArray& folderPath)
{
    const QByteArray hash = QCryptographicHash::hash(folderPath, QCryptographicHash::Sha1);
    return hash.toHex() + kSuffix.toLatin1();
}

// "plan -" while the journal's plan is being written; "plan ROWS DIGEST" once it is whole.
bool parsePlanLine(const QByteArray& line, PendingRun* run)
{
    // "plan 120 ab12" gives 120 rows, a two-byte digest and a complete plan. "plan -1 ab" fails
    // because the row count is negative, and the caller then drops the whole record.
    run->planKnown = true;
    if (line == "plan -")
        return true;
    const QList<QByteArray> words = line.split(' ');
    bool rowsOk = false;
    if (words.size() != 3 || words[0] != "plan")
        return false;
    run->planRows = words[1].toLongLong(&rowsOk);
    run->planDigest = QByteArray::fromHex(words[2]);
    run->planComplete = rowsOk && run->planRows >= 0 && !run->planDigest.isEmpty();
    return run->planComplete;
}

bool parseRecord(const QByteArray& bytes, PendingRun* run)
{
    const bool version2 = bytes.startsWith(kHeaderVersion2);
    if (!bytes.startsWith(kHeader) && !version2) {
        // An earlier version's record: the folder's path alone.
        run->folderPath = bytes;
        run->hasIdentity = false;
        // The whole file is taken as the path, and it is accepted only when it starts with "/".
        return !bytes.isEmpty() && bytes.startsWith('/');
    }
    // Both headers are nine bytes long, so kHeader's size also marks the end of a version 2
    // header.
    qsizetype lineEnd = bytes.indexOf('\n', kHeader.size());
    if (lineEnd < 0)
        return false;
    const QList<QByteArray> numbers =
        bytes.mid(kHeader.size(), lineEnd - kHeader.size()).split(' ');
    bool deviceOk = false;
    bool inodeOk = false;
    // Any count of words other than two leaves both flags false, and the record is refused at the
    // return.
    if (numbers.size() == 2) {
        run->identity.device = numbers[0].toULongLong(&deviceOk);
        run->identity.inode = numbers[1].toULongLong(&inodeOk);
    }
    if (!version2) {
        const qsizetype planEnd = bytes.indexOf('\n', lineEnd + 1);
        if (planEnd < 0 || !parsePlanLine(bytes.mid(lineEnd + 1, planEnd - lineEnd - 1), run))
            return false;
        lineEnd = planEnd;
    }
    // The path runs to the end of the file, so a path containing newlines still survives intact.
    run->folderPath = bytes.mid(lineEnd + 1);
    run->hasIdentity = true;
    return deviceOk && inodeOk && run->folderPath.startsWith('/');
}

int writeRecord(const platform::SyncedFolder& folder, const QByteArray& planLine)
{
    platform::FolderIdentity identity;
    int e = folder.identity(&identity);
    if (e != 0)
        return e;
    // Whatever made mkpath fail is reported as AccessDenied.
    if (!QDir().mkpath(pendingRunsDir()))
        return platform::errorNumber(platform::FileError::AccessDenied);
    const QByteArray path = absoluteFolderPath(folder.path());
    const QByteArray record = kHeader + QByteArray::number(identity.device) + ' ' +
                              QByteArray::number(identity.inode) + '\n' + planLine + '\n' + path;
    const platform::SyncedFolder records(QFile::encodeName(pendingRunsDir()));
    return platform::SyncedFile::writeDurably(records, recordName(path), record);
}

// Matching by identity still finds a folder that was moved; a path-only record matches only the
// same absolute path bytes.
bool lists(const PendingRun& run, const platform::SyncedFolder& folder)
{
    platform::FolderIdentity identity;
    if (run.hasIdentity)
        return folder.identity(&identity) == 0 && identity == run.identity;
    return run.folderPath == absoluteFolderPath(folder.path());
}

} // namespace

QString pendingRunsDir()
{
    return programfolders::dataFolder() + QStringLiteral("/pending-runs");
}

QByteArray absoluteFolderPath(const QByteArray& folderPath)
{
    QByteArray path = folderPath;
    if (!path.startsWith('/'))
        path = QFile::encodeName(QDir::currentPath()) + '/' + path;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

int rememberPendingRun(const platform::SyncedFolder& folder)
{
    return writeRecord(folder, "plan -");
}

int recordWholePlan(const platform::SyncedFolder& folder, qint64 rows, const QByteArray& digest)
{
    return writeRecord(folder, "plan " + QByteArray::number(rows) + ' ' + digest.toHex());
}

void forgetPendingRun(const PendingRun& run)
{
    QFile::remove(run.recordPath);
}

void forgetPendingRun(const platform::SyncedFolder& folder)
{
    // The records are read from disk again on each call, and every matching record in every
    // candidate folder is removed.
    for (const PendingRun& run : pendingRuns()) {
        if (lists(run, folder))
            forgetPendingRun(run);
    }
}

bool isPendingRun(const platform::SyncedFolder& folder)
{
    return findPendingRun(folder, nullptr);
}

bool findPendingRun(const platform::SyncedFolder& folder, PendingRun* found)
{
    // The record written under the folder's path comes first: another one may list the folder
    // only because its own folder was removed mid-run and the inode number given to this one.
    const std::vector<PendingRun> runs = pendingRuns();
    const QByteArray path = absoluteFolderPath(folder.path());
    const PendingRun* match = nullptr;
    for (const PendingRun& run : runs) {
        // A record carrying this folder's path replaces any earlier match, while an identity-only
        // match is kept only until one is found. For example, with records for /x (holding a
        // reused inode) and /y both listing /y, the /y record is chosen in either order.
        if (lists(run, folder) && (!match || run.folderPath == path))
            match = &run;
    }
    if (match && found)
        *found = *match;
    return match != nullptr;
}

std::vector<PendingRun> pendingRuns()
{
    std::vector<PendingRun> runs;
    // An earlier version's records stay where it wrote them until their runs are settled.
    for (const QString& folder :
         programfolders::candidates(QFileInfo(pendingRunsDir()).fileName())) {
        const QDir dir(folder);
        const QStringList names = dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files);
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            // Files that cannot be opened, files over 64 KiB and records that fail to parse are
            // all left out but stay on disk.
            if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes)
                continue;
            PendingRun run;
            run.recordPath = file.fileName();
            if (parseRecord(file.read(kMaxRecordBytes), &run))
                runs.push_back(run);
        }
    }
    return runs;
}

} // namespace renaming
