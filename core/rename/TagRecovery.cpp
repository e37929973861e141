/*
 * Brings each file that a run or an earlier recovery was writing tags to back to either its old
 * tags or its new ones, working from the journal's tag records. `recover` groups the records by
 * plan row, takes back every later record newest first, and then takes back or carries out the
 * first. In-place records are rewritten byte for byte once the file's inode and size match; copy
 * records first put the whole file back under its name and remove the temporary names, then hand a
 * target to a fresh TagWritePhase, which journals its own write. `m_outcomes` gathers the result
 * per row, and `m_settled` turns false whenever a file may be left half written or under a
 * temporary name.
 */
#include "core/rename/TagRecovery.h"

#include "core/rename/RenameJournal.h"
#include "platform/InPlaceWrite.h"
#include "platform/SyncedFolder.h"

#include <QRandomGenerator>

#include <map>

namespace renaming {

namespace {

constexpr int kId3v1Size = 128;

} // namespace

// The temporary base comes from the journal's run prefix, so copies made here pass the same prefix
// check as the run's own. `m_outcomes` is indexed by `record.row`, so it is sized to the plan.
TagRecovery::TagRecovery(const platform::SyncedFolder& folder, RenameJournal& journal)
    : m_folder(folder), m_journal(journal), m_tempBase(journal.runPrefix()),
      m_outcomes(journal.plan().rows().size())
{
    if (m_tempBase.isEmpty())
        m_tempBase =
            ".orven-tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + '-';
}

void TagRecovery::putFilesBack()
{
    // Only copy records move names; outcomes here are thrown away, because `recover` sets them
    // afterwards.
    TagWritePhase::Outcome ignored;
    for (const TagRecord& record : m_journal.tagRecords()) {
        if (record.method == TagRecord::Method::Copy)
            putFileBack(record, &ignored);
    }
}

void TagRecovery::rollBack()
{
    recover(false);
}

void TagRecovery::finish(const std::vector<TagWritePhase::Item>& notReached)
{
    recover(true);
    if (notReached.empty())
        return;
    TagWritePhase phase(m_folder, m_journal, m_tempBase);
    const std::vector<TagWritePhase::Outcome> outcomes = phase.run(notReached);
    // The outcomes come back in item order, so index i matches `notReached[i]`.
    for (size_t i = 0; i < notReached.size(); ++i)
        m_outcomes[size_t(notReached[i].row)] = outcomes[i];
    if (phase.needsRecovery())
        m_settled = false;
}

void TagRecovery::recover(bool finishing)
{
    // A snapshot: the writes below append records of their own.
    const std::vector<TagRecord> records = m_journal.tagRecords();
    // The map visits rows in ascending order, and each index list keeps journal order, so the
    // front is the run's own record. For example, a row with records at 1, 5 and 7 takes back 7,
    // then 5, then acts on 1.
    std::map<int, std::vector<size_t>> byRow;
    for (size_t i = 0; i < records.size(); ++i)
        byRow[records[i].row].push_back(i);
    for (const auto& [row, indices] : byRow) {
        TagWritePhase::Outcome& outcome = m_outcomes[size_t(row)];
        outcome.tried = true;
        // This counts k from size-1 down to 1, so index 0 is left for below.
        for (size_t k = indices.size(); k-- > 1;)
            takeBack(records[indices[k]], &outcome);
        // When a take-back failed, the run's record is left alone, and `before` and `written` stay
        // unset for the row.
        if (outcome.problem != TagProblem::None)
            continue;
        const TagRecord& first = records[indices.front()];
        if (finishing)
            carryOut(first, &outcome);
        else
            takeBack(first, &outcome);
        outcome.before = first.before;
        // Whether the tags hold the run's numbers now, whoever wrote them.
        outcome.written = finishing && outcome.problem == TagProblem::None;
    }
}

void TagRecovery::takeBack(const TagRecord& record, TagWritePhase::Outcome* outcome)
{
    if (record.method == TagRecord::Method::InPlace)
        writeInPlace(record, false, outcome);
    else if (putFileBack(record, outcome))
        writeTarget(record, TrackTarget::restoring(record.before), outcome);
}

void TagRecovery::carryOut(const TagRecord& record, TagWritePhase::Outcome* outcome)
{
    if (record.method == TagRecord::Method::InPlace)
        writeInPlace(record, true, outcome);
    else if (putFileBack(record, outcome))
        writeTarget(record, record.target, outcome);
}

// Only the file the record was made for, at the size it had, gets the bytes: any other may be
// one someone put there since.
bool TagRecovery::writeInPlace(const TagRecord& record, bool newBytes,
                               TagWritePhase::Outcome* outcome)
{
    platform::InPlaceFile file(m_folder, record.name);
    // A mismatch is reported as Changed without unsettling the journal: the file found there is
    // not the recorded one.
    if (!file.isOpen() || file.inode() != record.inode || file.size() != record.fileSize) {
        outcome->problem = TagProblem::Changed;
        outcome->sysError = file.error();
        return false;
    }
    int e = 0;
    // Empty old bytes mean only the ID3v1 block changed.
    if (!record.oldBytes.isEmpty())
        e = file.writeAt(record.offset, newBytes ? record.newBytes : record.oldBytes);
    if (e == 0 && !record.oldTail.isEmpty())
        e = file.writeAt(record.fileSize - kId3v1Size, newBytes ? record.newTail : record.oldTail);
    // The bytes are synced so that they are on disk before the journal may be dropped.
    if (e == 0)
        e = file.sync();
    if (e != 0) {
        outcome->problem = TagProblem::SystemError;
        outcome->sysError = e;
        m_settled = false;
        return false;
    }
    outcome->written = newBytes;
    outcome->inodeAfter = file.inode();
    outcome->sizeAfter = file.size();
    return true;
}

// The copy and the file it replaced are each whole at every moment: whichever the name holds
// stays, the other goes. Only between the two renames of a volume without swaps is the name
// free; the original then goes back under it.
bool TagRecovery::putFileBack(const TagRecord& record, TagWritePhase::Outcome* outcome)
{
    if (!m_folder.exists(record.name) && m_folder.exists(record.displacedName)) {
        // If this rename fails, the file exists only under its temporary name, so the journal must
        // stay.
        const int e = m_folder.rename(record.displacedName, record.name);
        if (e != 0) {
            outcome->problem = TagProblem::SystemError;
            outcome->sysError = e;
            m_settled = false;
            return false;
        }
    }
    if (!m_folder.exists(record.name)) {
        outcome->problem = TagProblem::Changed;
        return false;
    }
    // A leftover that cannot be removed does not fail the record; it keeps the journal, so a later
    // recovery tries again.
    for (const QByteArray& leftover : {record.copyName, record.displacedName}) {
        const int e = m_folder.exists(leftover) ? m_folder.remove(leftover) : 0;
        if (e != 0)
            m_settled = false;
    }
    return true;
}

void TagRecovery::writeTarget(const TagRecord& record, const TrackTarget& target,
                              TagWritePhase::Outcome* outcome)
{
    // This runs a one-item phase, which appends its own record to the journal; that is why
    // `recover` works from a snapshot. `tried` and `before` in the outcome are kept as `recover`
    // set them.
    TagWritePhase::Item item;
    item.row = record.row;
    item.name = record.name;
    item.target = target;
    TagWritePhase phase(m_folder, m_journal, m_tempBase);
    const TagWritePhase::Outcome written = phase.run({item}).front();
    if (phase.needsRecovery())
        m_settled = false;
    outcome->problem = written.problem;
    outcome->sysError = written.sysError;
    outcome->written = written.written;
    outcome->inodeAfter = written.inodeAfter;
    outcome->sizeAfter = written.sizeAfter;
}

} // namespace renaming
