/*
 * Takes back the newest recorded run of a folder in steps the caller drives in order: lock(),
 * load(), judge(), then requests() and tagTargets() for the rename engine, markUndoing() before
 * the renames and settle() after them. judge() compares each recorded file with what its new name
 * holds now, then with its old name, then looks it up by inode number, and gives it a verdict;
 * only GoesBack and GoesBackChanged files become requests. settle() matches the engine's results
 * to files by name and writes which files went back and the run's new state through the history's
 * locked update. Both writes find the run again by its serial, since a reread history may hold it
 * at another index.
 */
#include "core/rename/RenameUndo.h"

#include "core/UndoTexts.h"
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameReport.h"
#include "platform/FsProbe.h"
#include "platform/SyncedFolder.h"

#include <unordered_map>

namespace renaming {

namespace {

using platform::FileIdentity;

// SameBytes counts too: another file that has the run's bytes under the new name may still take
// the earlier name.
bool isTheFile(FileMatch match)
{
    return match == FileMatch::Same || match == FileMatch::SameChanged ||
           match == FileMatch::SameBytes;
}

// Where a recorded file is now when it is no longer under its name: looked for by its inode
// number (the folder's names read once) on a volume whose inode numbers say something.
class InodeIndex
{
public:
    InodeIndex(const platform::SyncedFolder& folder, platform::IdentityKind kind)
        : m_folder(folder), m_kind(kind)
    {
    }

    // Empty when either the volume or the record identifies files by contents, since an inode
    // number then tells nothing. The folder's names are read on the first call only; a failed read
    // leaves the map empty, and every later call returns empty. A file found by inode goes back
    // only as Same or SameChanged, never on equal bytes alone.
    QByteArray nameOf(const FileIdentity& recorded)
    {
        if (m_kind == platform::IdentityKind::Contents ||
            recorded.kind == platform::IdentityKind::Contents)
            return QByteArray();
        if (!m_read) {
            // Set before reading, so a failed read is not tried again on the next call.
            m_read = true;
            std::vector<QByteArray> names;
            if (m_folder.readNames(&names) == 0) {
                for (const QByteArray& name : names)
                    m_names.emplace(m_folder.inodeOf(name), name);
            }
        }
        const auto found = m_names.find(recorded.inode);
        FileIdentity now;
        if (found == m_names.end() ||
            platform::fileIdentity(m_folder, found->second, m_kind, &now) != 0)
            return QByteArray();
        const FileMatch match = compareFiles(recorded, now);
        return match == FileMatch::Same || match == FileMatch::SameChanged ? found->second
                                                                           : QByteArray();
    }

private:
    const platform::SyncedFolder& m_folder;
    platform::IdentityKind m_kind;
    // Inode number to name; emplace keeps the first name when two names report the same inode.
    std::unordered_map<quint64, QByteArray> m_names;
    bool m_read = false;
};

QString failureReason(const RenameRowResult& result)
{
    // A taken target means the file's earlier name is held by another file now; every other status
    // gives the result's own text.
    if (result.status == RenameStatus::TargetExists ||
        result.status == RenameStatus::TargetExistsIgnoringCase)
        return undotexts::entry(undotexts::EarlierNameTaken);
    return result.text();
}

// Failures of one file, as opposed to those of the whole run (the folder, its journal, a
// cancel): the rest of a run stopped as a whole can be undone later.
bool concernsTheFile(RenameStatus status)
{
    switch (status) {
    case RenameStatus::TargetExists:
    case RenameStatus::TargetExistsIgnoringCase:
    case RenameStatus::DuplicateTarget:
    case RenameStatus::BlockedBySkippedRow:
    case RenameStatus::SourceVanished:
    case RenameStatus::SourceChanged:
        return true;
    default:
        return false;
    }
}

QString verdictReason(const RenameUndo::File& file)
{
    switch (file.verdict) {
    case RenameUndo::Verdict::RenamedSince:
        return undotexts::entry(undotexts::RenamedSince)
            .arg(renamereport::displayName(file.nameNow));
    case RenameUndo::Verdict::Replaced:
        return undotexts::entry(undotexts::Replaced);
    case RenameUndo::Verdict::CannotTell:
        return undotexts::entry(undotexts::CannotTell);
    // Reached for Gone and for any verdict not listed above; settle() asks for it only for files
    // that were not requested.
    default:
        return undotexts::entry(undotexts::Gone);
    }
}

} // namespace

RenameUndo::RenameUndo(const QByteArray& folderPath)
    : m_folderPath(absoluteFolderPath(folderPath)), m_history(m_folderPath)
{
}

bool RenameUndo::lock()
{
    // Kept in m_lock, so the lock is held for as long as this object lives.
    m_lock = std::make_unique<RunLock>(m_folderPath);
    return m_lock->isHeld();
}

RunHistory::Load RenameUndo::load()
{
    const RunHistory::Load load = m_history.loadForUndo();
    // With no undoable run m_run is -1 and the serial 0; an Ok history whose runs are all undone
    // is reported as Missing.
    m_run = load == RunHistory::Load::Ok ? m_history.lastUndoable() : -1;
    // The serial is kept because markUndoing() and settle() reread the history, and the run's
    // index can shift then.
    m_serial = m_run >= 0 ? run().serial : 0;
    if (load == RunHistory::Load::Ok && m_run < 0)
        return RunHistory::Load::Missing;
    return load;
}

bool RenameUndo::judge()
{
    // Cleared before the folder is opened, so a failed judge() leaves no verdicts behind.
    m_files.clear();
    m_files.reserve(run().files.size());
    const platform::SyncedFolder folder(m_folderPath);
    if (!folder.isOpen())
        return false;
    const platform::IdentityKind kind = platform::identityKind(folder);
    InodeIndex index(folder, kind);
    for (const RecordedFile& recorded : run().files) {
        // Files already back from an earlier partial undo are left out of m_files entirely.
        if (recorded.back)
            continue;
        File file;
        file.recorded = recorded;
        FileIdentity now;
        const int heldError = platform::fileIdentity(folder, recorded.newName, kind, &now);
        const FileMatch match =
            heldError == 0 ? compareFiles(recorded.identity, now) : FileMatch::Other;
        FileIdentity before;
        if (isTheFile(match)) {
            file.verdict =
                match == FileMatch::SameChanged ? Verdict::GoesBackChanged : Verdict::GoesBack;
            // The file as seen now goes into its request, so the engine checks it against this
            // look instead of the run's record.
            file.size = now.size;
            file.mtimeNsec = now.mtimeNsec;
            file.inode = now.inode;
            file.birthNsec = now.birthNsec;
            file.birthKnown = now.kind == platform::IdentityKind::BirthTime;
        } else if (platform::fileIdentity(folder, recorded.oldName, kind, &before) == 0 &&
                   isTheFile(compareFiles(recorded.identity, before))) {
            // The old name already holds the run's file, so no rename is needed.
            file.verdict = Verdict::AlreadyBack;
        } else if (platform::fileErrorOf(heldError) != platform::FileError::NotFound) {
            // The new name did not simply report NotFound, so it is held or unreadable: the file
            // under it is not taken as the run's.
            file.verdict = match == FileMatch::CannotTell ? Verdict::CannotTell : Verdict::Replaced;
        } else {
            // Only when the new name is not found at all is the file looked for elsewhere by its
            // inode number.
            file.nameNow = index.nameOf(recorded.identity);
            file.verdict = file.nameNow.isEmpty() ? Verdict::Gone : Verdict::RenamedSince;
        }
        m_files.push_back(file);
    }
    return true;
}

std::vector<RenameRequest> RenameUndo::requests() const
{
    std::vector<RenameRequest> requests;
    requests.reserve(m_files.size());
    // Filtered in the same order as tagTargets(), so request indexes and tag rows agree.
    for (const File& file : m_files) {
        if (file.verdict == Verdict::GoesBack || file.verdict == Verdict::GoesBackChanged)
            // Looked at just now by judge(): the run needs no second look.
            requests.push_back({file.recorded.newName, file.recorded.oldName, file.size,
                                file.mtimeNsec, file.inode != 0, file.birthKnown, file.inode,
                                file.birthNsec});
    }
    return requests;
}

TagTargets RenameUndo::tagTargets() const
{
    TagTargets targets;
    // Counts only files that go back, tagged or not. For example, with files A (untagged) and B
    // (tagged), B's target is row 1.
    int row = 0;
    for (const File& file : m_files) {
        if (file.verdict != Verdict::GoesBack && file.verdict != Verdict::GoesBackChanged)
            continue;
        if (file.recorded.tagged)
            targets.emplace_back(row, TrackTarget::restoring(file.recorded.tagBefore));
        ++row;
    }
    return targets;
}

int RenameUndo::markUndoing()
{
    // Copied by value because update() may run the change twice, the second time on a history read
    // whole.
    const quint64 serial = m_serial;
    bool found = false;
    const int e = m_history.update([serial, &found](RunHistory& history, RunHistory::Load) {
        const int index = history.indexOf(serial);
        // Reset on every call of the lambda; an undone or missing run returns false, and the file
        // is left unwritten.
        found = index >= 0 && history.runs()[size_t(index)].state != RecordedRun::State::Undone;
        if (found)
            history.runs()[size_t(index)].state = RecordedRun::State::Undoing;
        return found;
    });
    // Refreshed because update() may have reread the history; -1 when the run is gone, which
    // leaves run() unusable.
    m_run = m_history.indexOf(serial);
    if (e != 0)
        return e;
    // Undone or dropped by another process since it was read.
    return found ? 0 : platform::errorNumber(platform::FileError::NotFound);
}

int RenameUndo::settle(const std::vector<RenameRequest>& requests,
                       const std::vector<RenameRowResult>& results)
{
    std::vector<QByteArray> requestNames;
    requestNames.reserve(requests.size());
    for (const RenameRequest& request : requests)
        requestNames.push_back(request.oldName);
    // Requests are found by the name they rename from, which is each file's recorded new name.
    NameIndex requestIndex(requestNames.size());
    for (size_t i = 0; i < requestNames.size(); ++i)
        requestIndex.insert(requestNames, int(i));
    NameSet back;
    bool leftAlone = false;
    m_outcomes.clear();
    m_outcomes.reserve(m_files.size());
    for (const File& file : m_files) {
        UndoOutcome outcome;
        outcome.name = file.recorded.newName;
        outcome.changed = file.verdict == Verdict::GoesBackChanged;
        const int found = requestIndex.find(requestNames, file.recorded.newName);
        // Set to results.size() when not requested, so both bounds checks below fail.
        const size_t request = found < 0 ? results.size() : size_t(found);
        if (file.verdict == Verdict::AlreadyBack) {
            outcome.back = true;
        } else if (found < 0) {
            // Not requested: the verdict left the file alone, so the run will count as undone.
            outcome.reason = verdictReason(file);
            leftAlone = true;
        } else if (request < results.size() &&
                   (results[request].status == RenameStatus::Renamed ||
                    (results[request].status == RenameStatus::Unchanged &&
                     file.recorded.oldName == file.recorded.newName))) {
            // A file the run only tagged is back once its name is: its tags were put back
            // with the names.
            outcome.back = true;
        } else if (request < results.size()) {
            // Only failures of this one file mark the run as undone. If a cancel stops the engine
            // after 3 of 5 renames, 3 files go back, leftAlone stays false, and the run is left
            // Done with 2 files still to undo.
            outcome.reason = failureReason(results[request]);
            leftAlone = leftAlone || concernsTheFile(results[request].status);
        }
        if (outcome.back)
            back.insert(file.recorded.newName);
        m_outcomes.push_back(outcome);
    }
    const quint64 serial = m_serial;
    bool found = false;
    const int e =
        m_history.update([serial, &back, leftAlone, &found](RunHistory& history, RunHistory::Load) {
            const int index = history.indexOf(serial);
            found = index >= 0;
            if (found)
                settleRun(history, index, back, leftAlone);
            return found;
        });
    m_run = m_history.indexOf(serial);
    // The write's error comes first; a clean write that no longer found the run reports NotFound.
    return e != 0 || found ? e : platform::errorNumber(platform::FileError::NotFound);
}

void RenameUndo::settleRun(RunHistory& history, int index, const NameSet& back, bool leftAlone)
{
    RecordedRun& run = history.runs()[size_t(index)];
    for (RecordedFile& file : run.files) {
        // Matched by new name; files marked back by an earlier undo stay back.
        if (back.count(file.newName) != 0)
            file.back = true;
    }
    // Example: 4 files, 1 back earlier, 2 back now and 1 Gone. leftAlone is true, so the run
    // becomes Undone. If all 4 are back, leftAlone() is 0, which also gives Undone; otherwise the
    // state returns from Undoing to Done.
    run.state =
        leftAlone || run.leftAlone() == 0 ? RecordedRun::State::Undone : RecordedRun::State::Done;
}

} // namespace renaming
