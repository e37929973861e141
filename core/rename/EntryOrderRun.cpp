#include "core/rename/EntryOrderRun.h"

#include "core/rename/PendingRuns.h"
#include "core/rename/RenameJournal.h"
#include "core/rename/RunLock.h"
#include "platform/EntryOrderVolume.h"
#include "platform/MomentaryFile.h"
#include "platform/StagingMoves.h"
#include "platform/SyncedFolder.h"

#include <QRandomGenerator>
#include <QSet>

namespace renaming {

namespace {

using Direction = EntryOrderJournal::Direction;

QByteArray childPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The journals, and what FUSE keeps of a removed file still open (a rename run's journal just
// closed, say), which may vanish during the run: neither is moved nor checked.
bool staysInPlace(const QByteArray& name)
{
    return name == EntryOrderJournal::fileName() || name == RenameJournal::fileName() ||
           platform::isFuseHiddenName(name);
}

} // namespace

EntryOrderRun::EntryOrderRun(const QByteArray& folderPath) : m_folderPath(folderPath) {}

EntryOrderRun::~EntryOrderRun() = default;

bool EntryOrderRun::hasJournal(const QByteArray& folderPath)
{
    const platform::SyncedFolder dir(folderPath);
    return dir.isOpen() && dir.exists(EntryOrderJournal::fileName());
}

bool EntryOrderRun::prepare(const std::vector<QByteArray>& tracks)
{
    m_folder = std::make_unique<platform::SyncedFolder>(m_folderPath);
    std::vector<QByteArray> names;
    int e = m_folder->isOpen() ? m_folder->readNames(&names) : m_folder->openError();
    // What a killed write or probe of the program left goes first: it is no entry of the user's.
    if (e == 0 && platform::MomentaryFile::removeAbandoned(*m_folder, names) > 0) {
        names.clear();
        e = m_folder->readNames(&names);
    }
    if (e != 0) {
        m_refusal = Refusal::FolderUnavailable;
        m_sysError = e;
        return false;
    }
    for (const QByteArray& journal : {EntryOrderJournal::fileName(), RenameJournal::fileName()}) {
        if (m_folder->exists(journal)) {
            const bool held = journal == RenameJournal::fileName()
                                  ? RenameJournal::isHeld(*m_folder)
                                  : EntryOrderJournal::isHeld(*m_folder);
            m_refusal = held ? Refusal::RunGoingOn : Refusal::RunPending;
            return false;
        }
    }
    m_lock = std::make_unique<RunLock>(m_folderPath);
    if (!m_lock->isHeld()) {
        m_refusal = Refusal::RunGoingOn;
        return false;
    }

    QSet<QByteArray> present;
    for (const QByteArray& name : names)
        present.insert(name);
    QSet<QByteArray> placed;
    if (!platform::entryOrderVolume(*m_folder).movesFoldersWhole) {
        for (const QByteArray& name : names) {
            platform::FileStat st;
            if (m_folder->stat(name, &st) == 0 && st.isDir) {
                m_foldersInPlace.push_back(name);
                placed.insert(name);
            }
        }
    }
    m_plan.names.clear();
    m_plan.names.reserve(names.size());
    for (const QByteArray& track : tracks) {
        if (present.contains(track) && !placed.contains(track) && !staysInPlace(track)) {
            m_plan.names.push_back(track);
            placed.insert(track);
        }
    }
    for (const QByteArray& name : names) {
        if (!placed.contains(name) && !staysInPlace(name)) {
            m_plan.names.push_back(name);
            placed.insert(name);
        }
    }
    do {
        m_plan.stagingName =
            EntryOrderJournal::stagingNameFor(QRandomGenerator::global()->generate());
    } while (present.contains(m_plan.stagingName));
    return true;
}

void EntryOrderRun::run(const std::function<void(int, int)>& progress)
{
    if (m_refusal != Refusal::None || !m_folder)
        return;
    // The record comes first: the window offers to recover the folders it lists.
    int e = rememberPendingRun(*m_folder);
    if (e == 0) {
        e = m_journal.create(*m_folder, m_plan);
        // A journal that appeared since prepare() is another run's, and so is the record now.
        if (e != 0 && platform::fileErrorOf(e) != platform::FileError::Exists)
            forgetPendingRun(*m_folder);
    }
    if (e != 0) {
        m_refusal = platform::fileErrorOf(e) == platform::FileError::Exists
                        ? Refusal::RunGoingOn
                        : Refusal::JournalNotWritten;
        m_sysError = e;
        return;
    }
    e = platform::makeSubfolder(*m_folder, m_plan.stagingName);
    if (e == 0 && !openStaging(false))
        e = platform::errorNumber(platform::FileError::Invalid);
    if (e != 0) {
        m_staging.reset();
        platform::removeEmptySubfolder(*m_folder, m_plan.stagingName);
        m_journal.remove(*m_folder);
        forgetPendingRun(*m_folder);
        m_refusal = Refusal::StagingNotMade;
        m_sysError = e;
        return;
    }
    if (!moveAllOut(progress)) {
        moveAllBack({});
        settle(false);
        return;
    }
    moveAllBack(progress);
    settle(true);
}

EntryOrderJournal::Load EntryOrderRun::load()
{
    m_folder = std::make_unique<platform::SyncedFolder>(m_folderPath);
    if (!m_folder->isOpen())
        return EntryOrderJournal::Load::Missing;
    const EntryOrderJournal::Load load = m_journal.open(*m_folder);
    if (load != EntryOrderJournal::Load::Ok)
        return load;
    m_plan = m_journal.plan();
    m_lock = std::make_unique<RunLock>(m_folderPath);
    return m_lock->isHeld() ? load : EntryOrderJournal::Load::Busy;
}

void EntryOrderRun::recover(Action action)
{
    if (!m_folder || !m_folder->isOpen())
        return;
    const bool fromStart = action == Action::Finish && !m_journal.allOut();
    if (!openStaging(fromStart)) {
        // A staging name that is not the run's own folder is never touched; without any
        // staging folder every entry is in the folder.
        if (m_folder->exists(stagingName()))
            return;
        settle(action == Action::Finish && m_journal.allOut());
        return;
    }
    clearPlaceholder();
    if (action == Action::RollBack) {
        moveAllBack({});
        settle(false);
        return;
    }
    if (fromStart && !moveAllOut({})) {
        moveAllBack({});
        settle(false);
        return;
    }
    moveAllBack({});
    settle(true);
}

bool EntryOrderRun::discardJournal()
{
    if (!m_folder || !m_folder->isOpen())
        return false;
    const int e = m_journal.remove(*m_folder);
    if (e != 0) {
        noteFailure(e);
        return false;
    }
    m_journalRemoved = true;
    forgetPendingRun(*m_folder);
    return true;
}

bool EntryOrderRun::openStaging(bool make)
{
    const QByteArray& name = m_plan.stagingName;
    if (!m_folder->exists(name)) {
        if (!make)
            return false;
        const int e = platform::makeSubfolder(*m_folder, name);
        if (e != 0) {
            noteFailure(e);
            return false;
        }
    }
    m_staging = std::make_unique<platform::SyncedFolder>(childPath(m_folderPath, name));
    if (!platform::isSubfolderOf(*m_staging, *m_folder, name)) {
        m_staging.reset();
        noteFailure(platform::errorNumber(platform::FileError::SymbolicLink));
        return false;
    }
    return true;
}

// A kill between a placeholder and the move onto it leaves an empty file or folder under the
// target name while the entry is still at its source: the placeholder is the run's own.
void EntryOrderRun::clearPlaceholder()
{
    EntryOrderJournal::Intent intent;
    if (!m_journal.lastIntent(&intent))
        return;
    const QByteArray& name = plannedOrder()[size_t(intent.entry)];
    const bool out = intent.direction == Direction::Out;
    const platform::SyncedFolder& from = out ? *m_folder : *m_staging;
    const platform::SyncedFolder& to = out ? *m_staging : *m_folder;
    if (!from.exists(name))
        return;
    if (to.holdsEmptyFile(name))
        to.remove(name);
    else if (platform::holdsEmptyFolder(to, name))
        platform::removeEmptySubfolder(to, name);
}

int EntryOrderRun::moveOne(int entry, Direction direction)
{
    const QByteArray& name = plannedOrder()[size_t(entry)];
    const bool out = direction == Direction::Out;
    bool announced = false;
    const int e = platform::moveEntry(out ? *m_folder : *m_staging, out ? *m_staging : *m_folder,
                                      name, [this, entry, direction, &announced] {
                                          announced = true;
                                          return m_journal.recordIntent({entry, direction});
                                      });
    if (e == 0)
        ++m_moves;
    else if (announced)
        // A failed move removes the placeholder it made, if any: a recovery must not take
        // what stands under the target now for the run's.
        m_journal.voidIntent();
    return e;
}

// Every entry still in the folder goes into the staging folder, and once both folders are
// durable the journal says so: from then on the run only moves back. False when an entry could
// not be moved out (it is then no longer all, and the run is rolled back).
bool EntryOrderRun::moveAllOut(const std::function<void(int, int)>& progress)
{
    const int count = int(plannedOrder().size());
    for (int i = 0; i < count; ++i) {
        const QByteArray& name = plannedOrder()[size_t(i)];
        if (m_folder->exists(name) && !m_staging->exists(name)) {
            const int e = moveOne(i, Direction::Out);
            if (e != 0 && platform::fileErrorOf(e) != platform::FileError::NotFound) {
                noteFailure(e);
                return false;
            }
        }
        if (progress)
            progress(i + 1, 2 * count);
    }
    int e = m_staging->sync();
    if (e == 0)
        e = m_folder->sync();
    if (e == 0)
        e = m_journal.recordAllOut();
    if (e != 0)
        noteFailure(e);
    return e == 0;
}

void EntryOrderRun::moveAllBack(const std::function<void(int, int)>& progress)
{
    const int count = int(plannedOrder().size());
    for (int i = 0; i < count; ++i) {
        const QByteArray& name = plannedOrder()[size_t(i)];
        if (m_staging->exists(name)) {
            const int e = moveOne(i, Direction::Back);
            if (e != 0)
                noteFailure(e);
        } else if (!m_folder->exists(name)) {
            m_missing.push_back(name);
        }
        if (progress)
            progress(count + i + 1, 2 * count);
    }
}

// The staging folder goes when it is empty; otherwise it stays with what is left in it, named
// in the report. The journal goes either way: every entry is in one of the two folders.
void EntryOrderRun::settle(bool checkOrderAfter)
{
    int e = m_folder->sync();
    if (m_staging) {
        m_leftInStaging.clear();
        const int readError = m_staging->readNames(&m_leftInStaging);
        if (readError == 0 && m_leftInStaging.empty()) {
            m_staging.reset();
            const int removeError = platform::removeEmptySubfolder(*m_folder, stagingName());
            m_stagingKept = removeError != 0;
            if (removeError != 0)
                noteFailure(removeError);
        } else {
            m_stagingKept = true;
            if (readError != 0)
                noteFailure(readError);
        }
        if (e == 0)
            e = m_folder->sync();
    }
    if (e != 0) {
        // Not durable: the journal stays for a recovery after a power loss.
        noteFailure(e);
        return;
    }
    if (checkOrderAfter)
        checkOrder();
    e = m_journal.remove(*m_folder);
    if (e != 0) {
        noteFailure(e);
        return;
    }
    m_journalRemoved = true;
    forgetPendingRun(*m_folder);
}

// The folder's listing is its entry order on the volumes this runs for; other entries (made by
// someone else meanwhile) are passed over.
void EntryOrderRun::checkOrder()
{
    std::vector<QByteArray> names;
    if (m_folder->readNames(&names) != 0)
        return;
    QSet<QByteArray> planned;
    for (const QByteArray& name : plannedOrder())
        planned.insert(name);
    QSet<QByteArray> listed;
    std::vector<QByteArray> found;
    for (const QByteArray& name : names) {
        if (planned.contains(name)) {
            found.push_back(name);
            listed.insert(name);
        }
    }
    m_orderChecked = true;
    m_inOrder = true;
    size_t at = 0;
    for (const QByteArray& name : plannedOrder()) {
        if (!listed.contains(name))
            continue;
        if (found[at++] != name) {
            m_inOrder = false;
            m_firstOutOfPlace = name;
            return;
        }
    }
}

void EntryOrderRun::noteFailure(int e)
{
    if (m_sysError == 0)
        m_sysError = e;
}

} // namespace renaming
