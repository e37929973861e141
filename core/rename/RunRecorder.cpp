#include "core/rename/RunRecorder.h"

#include "core/UndoTexts.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/RunHistory.h"
#include "platform/SyncedFolder.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace runrecorder {

namespace {

using renaming::RecordedRun;
using Pairs = std::vector<std::pair<QByteArray, QByteArray>>;
// What the tags of the files under these (new) names held before the run wrote them.
using TagsBefore = renaming::NameMap<renaming::TrackTagBefore>;

QString joined(const QString& first, const QString& second)
{
    return first.isEmpty() || second.isEmpty() ? first + second
                                               : first + QStringLiteral("\n\n") + second;
}

QString notRecorded(int sysError)
{
    return undotexts::entry(undotexts::NotRecorded).arg(platform::sysErrorText(sysError));
}

// A file under `newName` as it is now, just after the run, added to `run`. `seen`, when given,
// is what the run itself saw of the renamed file (a rename keeps inode, birth time, size and
// time): where the volume tells files apart by birth time that is the file's identity, with no
// look at the disk. A file whose tags the run wrote (`tagBefore`) is looked at on the disk: its
// size and time changed, and a copy put in its place is another inode with another birth time.
void addFile(RecordedRun* run, const platform::SyncedFolder& folder, platform::IdentityKind kind,
             const QByteArray& oldName, const QByteArray& newName,
             const renaming::RenameRequest* seen, const renaming::TrackTagBefore* tagBefore)
{
    renaming::RecordedFile file{oldName, newName, {}, false, false, {}};
    if (tagBefore) {
        file.tagged = true;
        file.tagBefore = *tagBefore;
    }
    if (!file.tagged && kind == platform::IdentityKind::BirthTime && seen && seen->inode != 0 &&
        seen->birthKnown) {
        file.identity.kind = kind;
        file.identity.inode = seen->inode;
        file.identity.birthNsec = seen->birthNsec;
        file.identity.size = seen->size;
        file.identity.mtimeNsec = seen->mtimeNsec;
        run->files.push_back(std::move(file));
    } else if (platform::fileIdentity(folder, newName, kind, &file.identity) == 0) {
        run->files.push_back(std::move(file));
    }
}

RecordedRun startedRun(qint64 finishedMsecs)
{
    RecordedRun run;
    run.finishedMsecs = finishedMsecs != 0 ? finishedMsecs : QDateTime::currentMSecsSinceEpoch();
    return run;
}

// Each file as its new name holds it now, just after the run (addFile).
RecordedRun recordedRun(const QByteArray& folderPath, const Pairs& renamed, qint64 finishedMsecs,
                        const TagsBefore& tags = {})
{
    RecordedRun run = startedRun(finishedMsecs);
    const platform::SyncedFolder folder(folderPath);
    const platform::IdentityKind kind = platform::identityKind(folder);
    run.files.reserve(renamed.size());
    for (const auto& [oldName, newName] : renamed) {
        const auto tagged = tags.find(newName);
        addFile(&run, folder, kind, oldName, newName, nullptr,
                tagged != tags.end() ? &tagged->second : nullptr);
    }
    return run;
}

// The same for a run's own rows, read from them in place: every renamed file, and every file
// whose tags the run wrote under the name it kept.
RecordedRun recordedRun(const QByteArray& folderPath,
                        const std::vector<renaming::RenameRequest>& requests,
                        const std::vector<renaming::RenameRowResult>& results, qint64 finishedMsecs,
                        const std::vector<renaming::TagWritePhase::Outcome>& tags)
{
    RecordedRun run = startedRun(finishedMsecs);
    const size_t rows = std::min(results.size(), requests.size());
    const auto renamed = [&results](size_t i) {
        return results[i].status == renaming::RenameStatus::Renamed;
    };
    const auto tagged = [&tags](size_t i) { return i < tags.size() && tags[i].written; };
    size_t count = 0;
    for (size_t i = 0; i < rows; ++i)
        count += renamed(i) || tagged(i) ? 1 : 0;
    const platform::SyncedFolder folder(folderPath);
    const platform::IdentityKind kind = platform::identityKind(folder);
    run.files.reserve(count);
    for (size_t i = 0; i < rows; ++i) {
        if (!renamed(i) && !tagged(i))
            continue;
        const renaming::RenameRequest& request = requests[i];
        addFile(&run, folder, kind, request.oldName, renamed(i) ? request.newName : request.oldName,
                renamed(i) ? &request : nullptr, tagged(i) ? &tags[i].before : nullptr);
    }
    return run;
}

// True when every rename takes a file of the run back to the name it had before it: the
// journal a recovery settled was that of the run's undo, not of a run begun after it.
bool undoes(const RecordedRun& run, const Pairs& renamed)
{
    renaming::NameMap<QByteArray> earlier;
    for (const renaming::RecordedFile& file : run.files) {
        if (!file.back)
            earlier.emplace(file.newName, file.oldName);
    }
    for (const auto& [oldName, newName] : renamed) {
        const auto found = earlier.find(oldName);
        if (found == earlier.end() || found->second != newName)
            return false;
    }
    return true;
}

// True when a file of the run that did not go back was not in the plan of the undo a recovery
// finished: the undo left it alone (removed, replaced or renamed since), so the run is undone.
bool leftAloneByUndo(const RecordedRun& run, const renaming::NameSet& back,
                     const renaming::NameSet& planned)
{
    return std::any_of(run.files.begin(), run.files.end(), [&](const renaming::RecordedFile& f) {
        return !f.back && back.count(f.newName) == 0 && planned.count(f.newName) == 0;
    });
}

// The run of the history that ended at `ended`, -1 when there is none.
int runEndedAt(const renaming::RunHistory& history, qint64 ended)
{
    for (int i = int(history.runs().size()) - 1; i >= 0; --i) {
        if (history.runs()[size_t(i)].finishedMsecs == ended)
            return i;
    }
    return -1;
}

// `planned`: for a recovery, the old names of the rows of its journal's plan. `ended`: when the
// run ended, as the run gives it or as a recovered run's journal says it was being recorded.
// `placed`: for a recovery, every file of its plan that was found, from its old name to where
// it is now; they confirm the folder to its history as the run's renamed files do.
// `run`: the files as recordedRun() read them, before the history is locked (reading the files'
// bytes takes a while).
QString record(const QByteArray& folderPath, RecordedRun run, const Pairs& renamed,
               bool settlesUndo, qint64 ended, const renaming::NameSet& planned = {},
               const Pairs& placed = {})
{
    renaming::RunHistory history(folderPath);
    // The recovered run may have recorded itself before it was killed: that record is
    // replaced by where the recovery left its files.
    const bool mayBeRecorded = settlesUndo && ended != 0;
    // A plain run is appended to the history; a recovery may settle an undo, which changes
    // runs already recorded.
    if (!settlesUndo && !run.files.empty()) {
        bool appended = false;
        const int e = history.append(run, &appended);
        if (e != 0)
            return notRecorded(e);
        if (appended)
            return QString();
    }
    // Only a history read whole needs the files to tell its folder.
    std::vector<renaming::RecordedFile> confirming = recordedRun(folderPath, placed, ended).files;
    confirming.insert(confirming.end(), run.files.begin(), run.files.end());
    history.confirmThrough(std::move(confirming));
    QString notice;
    int asideError = 0;
    const int e = history.update([&](renaming::RunHistory& h, renaming::RunHistory::Load load) {
        if (load == renaming::RunHistory::Load::Damaged) {
            QString aside;
            asideError = h.setAside(&aside);
            if (asideError != 0)
                return false;
            notice = undotexts::entry(undotexts::HistorySetAside).arg(aside);
        }
        if (const int recorded = mayBeRecorded ? runEndedAt(h, ended) : -1; recorded >= 0) {
            if (run.files.empty())
                h.runs().erase(h.runs().begin() + recorded);
            else
                h.replaceFiles(recorded, run.files);
            return true;
        }
        const int last = h.lastUndoable();
        const bool undoing =
            last >= 0 && h.runs()[size_t(last)].state == RecordedRun::State::Undoing;
        if (undoing && settlesUndo && undoes(h.runs()[size_t(last)], renamed)) {
            renaming::NameSet back;
            for (const auto& pair : renamed)
                back.insert(pair.first);
            const RecordedRun& undone = h.runs()[size_t(last)];
            renaming::RenameUndo::settleRun(
                h, last, back, !renamed.empty() && leftAloneByUndo(undone, back, planned));
            return true;
        }
        // An undo that never began: its run can still be undone.
        if (undoing)
            h.runs()[size_t(last)].state = RecordedRun::State::Done;
        if (!run.files.empty())
            h.add(run);
        return undoing || !run.files.empty();
    });
    if (asideError != 0)
        return notRecorded(asideError);
    return e == 0 ? notice : joined(notice, notRecorded(e));
}

} // namespace

QString recordRun(const QByteArray& folderPath,
                  const std::vector<renaming::RenameRequest>& requests,
                  const std::vector<renaming::RenameRowResult>& results, qint64 finishedMsecs,
                  const std::vector<renaming::TagWritePhase::Outcome>& tags)
{
    const size_t rows = std::min(results.size(), requests.size());
    bool changed = false;
    for (size_t i = 0; i < rows && !changed; ++i)
        changed = results[i].status == renaming::RenameStatus::Renamed ||
                  (i < tags.size() && tags[i].written);
    if (!changed)
        return QString();
    RecordedRun run = recordedRun(folderPath, requests, results, finishedMsecs, tags);
    // A plain run is appended; the names it renamed are asked for by a recovery's record alone.
    return record(folderPath, std::move(run), {}, false, finishedMsecs);
}

QString recordRecovery(const renaming::RenameRecovery& recovery)
{
    Pairs renamed;
    Pairs placed;
    renaming::NameSet planned;
    for (const renaming::RenameRecovery::Row& row : recovery.rows()) {
        planned.insert(row.oldName);
        if (row.status == renaming::RenameStatus::Renamed)
            renamed.emplace_back(row.oldName, row.newName);
        else if (!row.currentName.isEmpty())
            placed.emplace_back(row.oldName, row.currentName);
    }
    renaming::NameSet newNames;
    for (const auto& pair : renamed)
        newNames.insert(pair.second);
    TagsBefore tagsBefore;
    for (const auto& [name, before] : recovery.taggedFiles()) {
        // A file whose name the run left as it was is recorded for its tags alone.
        if (newNames.count(name) == 0) {
            planned.insert(name);
            renamed.emplace_back(name, name);
        }
        tagsBefore.emplace(name, before);
    }
    return record(
        recovery.folderPath(),
        recordedRun(recovery.folderPath(), renamed, recovery.recordedRunEnd(), tagsBefore), renamed,
        true, recovery.recordedRunEnd(), planned, placed);
}

} // namespace runrecorder
