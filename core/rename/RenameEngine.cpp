#include "core/rename/RenameEngine.h"

#include "core/rename/PendingRuns.h"
#include "platform/FsProbe.h"
#include "platform/MomentaryFile.h"
#include "platform/SyncedFolder.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace renaming {

namespace {

// Renames between two points where the folder is made durable and the journal says so: often
// enough that a recovery after a power loss has little to work out from the names, rarely
// enough that the syncs cost little beside the renames.
constexpr int kPhaseRenames = 4096;
// Cycles whose closing marks are made durable with one sync: a sync per cycle would cost more
// than the renames of a reversed folder.
constexpr size_t kClosingBatch = 1024;
// Groups of swaps announced to the journal with one sync (the record counts up to 65,535): a
// recovery judges every group announced by its files, which costs it a look at each name.
constexpr int kExchangeBatch = 16384;

// A failure that leaves the folder untouched is better told by its cause than as a journal
// failure: the user can act on a read-only folder or a full volume.
RenameStatus statusOfJournalError(int sysError)
{
    switch (platform::fileErrorOf(sysError)) {
    case platform::FileError::AccessDenied:
        return RenameStatus::PermissionDenied;
    case platform::FileError::ReadOnly:
        return RenameStatus::ReadOnlyFileSystem;
    case platform::FileError::NoSpace:
        return RenameStatus::NoSpace;
    case platform::FileError::Exists:
        return RenameStatus::RunPending;
    case platform::FileError::TooLarge:
        return RenameStatus::RunTooLarge;
    default:
        return RenameStatus::JournalFailed;
    }
}

// The file a row names is still the one the listing read; its inode goes to the plan and its
// identity to the request, for the history. The only look at each file between the
// confirmation and the run, and none for a file this process has just seen.
RenameStatus sourceStatus(const platform::SyncedFolder& folder, RenameRequest* request,
                          quint64* inode)
{
    if (request->seen) {
        *inode = request->inode;
        return RenameStatus::Pending;
    }
    platform::FileStat st;
    if (folder.stat(request->oldName, &st) != 0 || !st.exists)
        return RenameStatus::SourceVanished;
    *inode = st.inode;
    // Only a regular file has an identity the history can keep; a link is looked at again.
    request->inode = st.regular ? st.inode : 0;
    request->birthKnown = st.regular && st.birthKnown;
    request->birthNsec = request->birthKnown ? st.birthNsec : 0;
    if (st.isDir || st.size != request->size || st.mtimeNsec != request->mtimeNsec)
        return RenameStatus::SourceChanged;
    return RenameStatus::Pending;
}

} // namespace

RenameEngine::RenameEngine() = default;

RenameEngine::~RenameEngine() = default;

bool RenameEngine::prepare(const QByteArray& folderPath, std::vector<RenameRequest> requests,
                           std::vector<QByteArray>* folderNames)
{
    m_folderPath = absoluteFolderPath(folderPath);
    m_rows = std::move(requests);
    m_results.assign(m_rows.size(), RenameRowResult());
    // A run that writes no tags has no outcome to keep for its rows.
    m_tagOutcomes.clear();
    if (m_writesTags || !m_givenTargets.empty())
        m_tagOutcomes.assign(m_rows.size(), TagWritePhase::Outcome());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_results[i].currentName = m_rows[i].oldName;
    m_plan = RenamePlan();
    m_planInJournal = false;
    // A cancel after a prepare that fails early must find no group of an earlier run.
    m_state.clear();
    m_maxState.clear();
    m_settled.clear();
    m_stepGroup.assign(m_rows.size(), -1);
    m_stepIndex.assign(m_rows.size(), -1);
    m_stepsDone = 0;
    m_stepsCancelled = 0;
    m_finishError = 0;
    m_journalError = 0;
    m_recordNotice.clear();
    m_closing.clear();
    m_renamesSincePhase = 0;
    m_started = m_stopped = m_cancelled = m_journalCreated = m_journalBroken = m_keepJournal =
        false;

    m_folder = std::make_unique<platform::SyncedFolder>(m_folderPath);
    std::vector<QByteArray> names;
    int readError = m_folder->openError();
    if (m_folder->isOpen() && folderNames)
        names = std::move(*folderNames);
    else if (m_folder->isOpen())
        readError = m_folder->readNames(&names);
    if (readError != 0) {
        failAll(RenameStatus::FolderUnavailable, readError);
        return false;
    }
    // What a killed write or probe of the program left in the folder goes with the next run.
    platform::MomentaryFile::removeAbandoned(*m_folder, names);
    if (m_folder->exists(RenameJournal::fileName())) {
        failAll(RenameJournal::isHeld(*m_folder) ? RenameStatus::RunGoingOn
                                                 : RenameStatus::RunPending,
                0);
        return false;
    }
    m_runLock = std::make_unique<RunLock>(m_folderPath);
    if (!m_runLock->isHeld()) {
        failAll(RenameStatus::RunGoingOn, 0);
        return false;
    }

    std::vector<RenameStatus> preset(m_rows.size(), RenameStatus::Pending);
    std::vector<quint64> inodes(m_rows.size(), 0);
    for (size_t i = 0; i < m_rows.size(); ++i)
        preset[i] = sourceStatus(*m_folder, &m_rows[i], &inodes[i]);
    const platform::FsTraits traits = platform::probeFileSystem(*m_folder, names);
    const RenameCheck check(std::move(names), traits);
    const QByteArray tempBase =
        ".orven-tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + '-';
    m_tempBase = tempBase;
    // Swaps need names that keep their spelling and files that keep their inode numbers.
    const bool exchange =
        m_swapsAllowed && !traits.caseInsensitive && platform::exchangesWithStableInodes(*m_folder);
    m_plan = RenamePlan::build(m_rows, check, std::move(preset), tempBase, inodes, exchange);
    m_mover = std::make_unique<RenameGroupMover>(*m_folder, m_journal);

    const int groupCount = int(plan().groups().size());
    m_state.assign(size_t(groupCount), 0);
    m_maxState.assign(size_t(groupCount), 0);
    m_settled.assign(size_t(groupCount), false);
    int step = 0;
    for (int g = 0; g < groupCount; ++g) {
        const std::vector<int>& members = plan().groups()[size_t(g)].rows;
        for (int k = 0; k < int(members.size()); ++k, ++step) {
            m_stepGroup[size_t(step)] = g;
            m_stepIndex[size_t(step)] = k;
        }
    }
    for (size_t i = 0; i < plan().rows().size(); ++i) {
        const RenamePlanRow& row = plan().rows()[i];
        if (row.group < 0)
            m_results[i].status = row.status;
    }
    return true;
}

void RenameEngine::failAll(RenameStatus status, int sysError)
{
    for (RenameRowResult& result : m_results) {
        if (result.status == RenameStatus::Pending) {
            result.status = status;
            result.sysError = sysError;
        }
    }
    m_stopped = true;
}

bool RenameEngine::runStep()
{
    if (isFinished())
        return false;
    if (!m_started && !start())
        m_stopped = true;
    const int step = m_stepsDone++;
    const int g = m_stepGroup[size_t(step)];
    if (g >= 0 && !m_stopped)
        advanceGroup(g, m_stepIndex[size_t(step)]);
    if (m_cancelled)
        skipCancelledSteps();
    if (isFinished())
        finish();
    return !isFinished();
}

void RenameEngine::run()
{
    while (runStep()) {
    }
}

void RenameEngine::cancel()
{
    if (m_cancelled || isFinished())
        return;
    m_cancelled = true;
    // A group with a rename done is in hand: only a group at its start can stay as it is.
    for (size_t g = 0; g < m_settled.size(); ++g) {
        if (m_settled[g] || m_state[g] != 0)
            continue;
        m_settled[g] = true;
        for (const int r : plan().groups()[g].rows)
            m_results[size_t(r)].status = RenameStatus::Cancelled;
    }
    // Before the first step nothing is in hand: the run needs no journal.
    if (!m_started)
        m_stopped = true;
    skipCancelledSteps();
    if (isFinished())
        finish();
}

void RenameEngine::skipCancelledSteps()
{
    while (!isFinished()) {
        const int g = m_stepGroup[size_t(m_stepsDone)];
        if (g >= 0 && !m_settled[size_t(g)])
            return;
        if (g >= 0 && m_results[size_t(plan().groups()[size_t(g)].rows.front())].status ==
                          RenameStatus::Cancelled)
            ++m_stepsCancelled;
        ++m_stepsDone;
    }
}

bool RenameEngine::start()
{
    m_started = true;
    m_tagTargets = m_givenTargets;
    if (m_writesTags) {
        m_tagTargets.clear();
        const int count = int(m_rows.size());
        for (int r = 0; r < count; ++r)
            m_tagTargets.emplace_back(r, TrackTarget::numbered(r + 1, count));
    }
    // A run that only writes tags still needs its journal.
    if ((plan().groups().empty() && m_tagTargets.empty()) || m_stopped)
        return !m_stopped;
    // The record comes first and durably: a journal it does not list is not acted on unasked.
    int e = rememberPendingRun(*m_folder);
    if (e != 0) {
        failAll(RenameStatus::RunRecordFailed, e);
        return false;
    }
    m_journal.setTagTargets(m_tagTargets);
    // The journal keeps the plan from here: one copy of every row for the rest of the run.
    e = m_journal.create(*m_folder, std::move(m_plan));
    if (e != 0) {
        // A journal that appeared since prepare() is another run's, and so is the record now.
        const bool othersJournal = platform::fileErrorOf(e) == platform::FileError::Exists;
        if (!othersJournal)
            forgetPendingRun(*m_folder);
        failAll(othersJournal && RenameJournal::isHeld(*m_folder) ? RenameStatus::RunGoingOn
                                                                  : statusOfJournalError(e),
                othersJournal ? 0 : e);
        return false;
    }
    m_planInJournal = true;
    // From here a journal whose plan is cut short is damaged, never a run that renamed nothing.
    e = recordWholePlan(*m_folder, qint64(plan().rows().size()), m_journal.planDigest());
    if (e != 0) {
        m_journal.remove(*m_folder);
        forgetPendingRun(*m_folder);
        failAll(RenameStatus::RunRecordFailed, e);
        return false;
    }
    m_journalCreated = true;
    return true;
}

void RenameEngine::advanceGroup(int g, int rowStep)
{
    if (m_settled[size_t(g)])
        return;
    const RenameGroup& group = plan().groups()[size_t(g)];
    const int members = int(group.rows.size());
    // Spread the group's renames over its rows' steps, so the bar moves evenly (in 64 bits: a
    // cycle of some 50,000 files overflows the product).
    const int target = int((qint64(rowStep + 1) * group.length() + members - 1) / members);
    int& state = m_state[size_t(g)];
    if (group.exchange && !announceExchanges(g))
        return;
    while (state < target) {
        if (group.cycle && !group.exchange && state == group.length() - 1 && m_mover->isMarking()) {
            m_closing.push_back(g);
            if (m_closing.size() >= kClosingBatch)
                closePending();
            return;
        }
        const RenameGroupMover::Result result = m_mover->forward(g, &state);
        if (result.error != 0 && group.exchange && state == 0 && !result.changed &&
            !result.journal &&
            platform::fileErrorOf(result.error) == platform::FileError::Invalid) {
            // The volume refuses swaps after all: this group and the rest take temporary names.
            // (Should the journal refuse to say so, the group is settled as not begun.)
            if (useTemporaryNamesFrom(g))
                advanceGroup(g, rowStep);
            return;
        }
        if (result.error != 0) {
            if (result.journal)
                abortJournal(result.error);
            if (group.cycle)
                rollBackGroup(g);
            settleGroup(g, result);
            return;
        }
        m_maxState[size_t(g)] = qMax(m_maxState[size_t(g)], state);
        ++m_renamesSincePhase;
    }
    if (state == group.length()) {
        settleGroup(g, RenameGroupMover::Result());
        endPhaseIfDue(g);
    }
}

void RenameEngine::rollBackGroup(int g)
{
    int& state = m_state[size_t(g)];
    while (state > 0) {
        const RenameGroupMover::Result result = m_mover->backward(g, &state);
        if (result.error != 0 && result.journal) {
            abortJournal(result.error);
            continue;
        }
        if (result.error != 0)
            return;
    }
}

void RenameEngine::settleGroup(int g, const RenameGroupMover::Result& failure)
{
    m_settled[size_t(g)] = true;
    const int state = m_state[size_t(g)];
    for (const int r : plan().groups()[size_t(g)].rows) {
        const RenamePlanRow& row = plan().rows()[size_t(r)];
        RenameRowResult& result = m_results[size_t(r)];
        const RenamePlan::Place place = plan().placeOf(r, state);
        result.currentName = plan().nameAt(r, place);
        if (place == RenamePlan::Place::New) {
            result.status = RenameStatus::Renamed;
        } else if (place == RenamePlan::Place::Temporary) {
            result.status = plan().groups()[size_t(g)].exchange
                                ? RenameStatus::UnderAnotherName
                                : RenameStatus::StrandedUnderTemporaryName;
            m_keepJournal = true;
        } else if (r == failure.row) {
            result.status = failure.journal   ? RenameStatus::JournalFailed
                            : failure.changed ? RenameStatus::SourceChanged
                                              : statusOfError(failure.error);
            result.sysError = failure.error;
        } else if (m_maxState[size_t(g)] > row.indexInGroup) {
            result.status = RenameStatus::RolledBack;
        } else {
            result.status = RenameStatus::BlockedBySkippedRow;
        }
    }
}

// Before the first swap of a range of groups the journal says they may be swapped, so that a
// recovery knows which groups to judge by their inodes; one sync for many groups.
bool RenameEngine::announceExchanges(int g)
{
    if (g < m_journal.exchangesEnd() || m_journalBroken)
        return !m_journalBroken;
    const int count = qMin(int(kExchangeBatch), int(plan().groups().size()) - g);
    const int e = m_journal.recordExchanges(g, count);
    if (e != 0) {
        abortJournal(e);
        return false;
    }
    return true;
}

bool RenameEngine::useTemporaryNamesFrom(int g)
{
    const int e = m_journal.refuseExchangesFrom(g);
    if (e != 0) {
        abortJournal(e);
        return false;
    }
    return true;
}

void RenameEngine::closePending()
{
    std::vector<int> groups;
    groups.swap(m_closing);
    if (groups.empty())
        return;
    if (!m_journalBroken) {
        const int e = m_journal.markAll(groups, RenameJournal::Mark::Closing);
        if (e != 0)
            abortJournal(e);
    }
    for (const int g : groups) {
        int& state = m_state[size_t(g)];
        RenameGroupMover::Result result;
        // Without its mark on the disk a closed cycle could be read as never begun: go back.
        if (m_journalBroken) {
            result.error = m_journalError;
            result.journal = true;
            result.row = plan().groups()[size_t(g)].rows[0];
        } else {
            result = m_mover->forward(g, &state);
        }
        if (result.error != 0) {
            if (result.journal && !m_journalBroken)
                abortJournal(result.error);
            rollBackGroup(g);
            settleGroup(g, result);
            continue;
        }
        m_maxState[size_t(g)] = qMax(m_maxState[size_t(g)], state);
        ++m_renamesSincePhase;
        settleGroup(g, RenameGroupMover::Result());
    }
}

void RenameEngine::endPhaseIfDue(int g)
{
    // After the last group the end of the run makes the folder durable anyway.
    if (m_renamesSincePhase < kPhaseRenames || m_journalBroken ||
        g + 1 >= int(plan().groups().size()))
        return;
    // Every group before the phase's end must be settled, the waiting cycles too.
    closePending();
    if (m_journalBroken)
        return;
    m_renamesSincePhase = 0;
    int e = m_folder->sync();
    if (e == 0)
        e = m_journal.endPhase(g + 1);
    if (e != 0)
        abortJournal(e);
}

void RenameEngine::abortJournal(int sysError)
{
    // Without a journal a crash could strand files: finish what is in hand, start nothing new.
    m_journalBroken = true;
    m_journalError = sysError;
    m_mover->setMarking(false);
    m_stopped = true;
    for (size_t g = 0; g < m_settled.size(); ++g) {
        if (m_settled[g] || m_state[g] != 0)
            continue;
        m_settled[g] = true;
        for (const int r : plan().groups()[g].rows) {
            m_results[size_t(r)].status = RenameStatus::JournalFailed;
            m_results[size_t(r)].sysError = sysError;
        }
    }
}

void RenameEngine::finish()
{
    if (!m_journalCreated)
        return;
    closePending();
    if (!m_tagTargets.empty() && !m_journalBroken && !m_cancelled)
        writeTags();
    // Every row has its result: the plan is not asked for again.
    m_journal.dropPlan();
    // Until the renames are durable the journal is what a recovery after a power loss needs.
    m_finishError = m_folder->sync();
    if (m_finishError == 0)
        record();
    if (m_finishError == 0 && !m_keepJournal)
        m_finishError = m_journal.remove(*m_folder);
    if (m_finishError != 0)
        m_keepJournal = true;
    if (!m_keepJournal)
        forgetPendingRun(*m_folder);
}

// Every file under its new name, or left under its own because it had it already, gets its
// place in the list; the others keep their tags as their names.
void RenameEngine::writeTags()
{
    std::vector<TagWritePhase::Item> items;
    for (const auto& [r, target] : m_tagTargets) {
        const RenameStatus status = m_results[size_t(r)].status;
        if (status != RenameStatus::Renamed && status != RenameStatus::Unchanged)
            continue;
        TagWritePhase::Item item;
        item.row = r;
        item.name = m_results[size_t(r)].currentName;
        item.target = target;
        item.size = m_rows[size_t(r)].size;
        items.push_back(std::move(item));
    }
    TagWritePhase phase(*m_folder, m_journal, m_tempBase);
    const std::vector<TagWritePhase::Outcome> outcomes = phase.run(items);
    for (size_t i = 0; i < items.size(); ++i)
        m_tagOutcomes[size_t(items[i].row)] = outcomes[i];
    if (phase.needsRecovery())
        m_keepJournal = true;
}

void RenameEngine::record()
{
    const bool renamed = std::any_of(m_results.begin(), m_results.end(), [](const auto& result) {
        return result.status == RenameStatus::Renamed;
    });
    const bool tagged =
        std::any_of(m_tagOutcomes.begin(), m_tagOutcomes.end(),
                    [](const TagWritePhase::Outcome& outcome) { return outcome.written; });
    if (!m_recorder || (!renamed && !tagged))
        return;
    // Should the journal refuse the time, the run is still recorded: only a kill before the
    // journal goes could then record it twice.
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    if (!m_journalBroken)
        m_journal.recordRunEnd(ended);
    m_recordNotice = m_recorder(m_rows, m_results, ended);
}

} // namespace renaming
