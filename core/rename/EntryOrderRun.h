#pragma once

#include "core/rename/EntryOrderJournal.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class SyncedFolder;
}

namespace renaming {

class RunLock;

// Writes a folder's entries in a wanted order on a volume that lists a folder in the order its
// entries were made, each new one in the first free slot (FAT and exFAT): every entry is moved
// into one hidden staging folder inside the folder and back in the wanted order. Nothing is
// copied, and nothing is ever put in the place of another entry: an entry whose name was taken
// in the folder meanwhile stays in the staging folder, which is then kept. The moves go
// through the folder's journal; a run that was interrupted is finished or rolled back by
// recover(). Afterwards the folder is read again and compared with the wanted order.
class EntryOrderRun
{
public:
    enum class Refusal
    {
        None,
        FolderUnavailable, // the folder cannot be opened or read
        RunGoingOn,        // a run of this program holds the folder
        RunPending,        // the folder holds the journal of an interrupted run
        JournalNotWritten,
        StagingNotMade, // the staging folder cannot be made (a read-only volume, a full root)
    };

    enum class Action
    {
        Finish,
        RollBack,
    };

    explicit EntryOrderRun(const QByteArray& folderPath);
    ~EntryOrderRun();
    EntryOrderRun(const EntryOrderRun&) = delete;
    EntryOrderRun& operator=(const EntryOrderRun&) = delete;

    // True when the folder holds the journal of an entry-order run (ended badly or running).
    static bool hasJournal(const QByteArray& folderPath);

    // Reads the folder and plans the order: the entries named in `tracks`, in that order, then
    // the folder's other entries in the order the folder lists them now. False, with refusal()
    // saying why, when the run cannot start.
    bool prepare(const std::vector<QByteArray>& tracks);
    // Moves every entry out and back; `progress` (when set) gets the moves done and all moves.
    void run(const std::function<void(int, int)>& progress = {});

    // Reads the journal an interrupted run left.
    EntryOrderJournal::Load load();
    // Finish: every entry is moved back in the planned order (those still in the folder go out
    // first when the run was interrupted before all were out); RollBack: every entry in the
    // staging folder goes back, in no promised order. The journal and the empty staging folder
    // go afterwards.
    void recover(Action action);
    // For a journal cut off before its plan was whole (nothing was moved): removes it alone.
    bool discardJournal();

    const QByteArray& folderPath() const { return m_folderPath; }
    Refusal refusal() const { return m_refusal; }
    // The system's error behind a refusal or the first failed move; 0 when none.
    int sysError() const { return m_sysError; }
    const QByteArray& stagingName() const { return m_plan.stagingName; }
    const std::vector<QByteArray>& plannedOrder() const { return m_plan.names; }
    // Folders left where they are, on a volume where a folder moved loses its content.
    const std::vector<QByteArray>& foldersInPlace() const { return m_foldersInPlace; }
    // Entries left in the staging folder (their names were taken in the folder, or a move
    // failed); the staging folder is kept when there are any.
    const std::vector<QByteArray>& leftInStaging() const { return m_leftInStaging; }
    bool stagingKept() const { return m_stagingKept; }
    // Entries of the plan found neither in the folder nor in the staging folder.
    const std::vector<QByteArray>& missing() const { return m_missing; }
    // After a finished run: whether the folder read back in the planned order, and if not the
    // first entry out of place.
    bool orderChecked() const { return m_orderChecked; }
    bool inOrder() const { return m_inOrder; }
    const QByteArray& firstOutOfPlace() const { return m_firstOutOfPlace; }
    // True once the journal is gone: the run is settled for good.
    bool journalRemoved() const { return m_journalRemoved; }
    // Moves made out of and back into the folder.
    int movesMade() const { return m_moves; }

private:
    bool openStaging(bool make);
    void clearPlaceholder();
    int moveOne(int entry, EntryOrderJournal::Direction direction);
    bool moveAllOut(const std::function<void(int, int)>& progress);
    // Moves every staged entry back; one in neither folder is noted missing. `progress` may be
    // empty.
    void moveAllBack(const std::function<void(int, int)>& progress);
    void settle(bool checkOrder);
    void checkOrder();
    void noteFailure(int e);

    QByteArray m_folderPath;
    std::unique_ptr<platform::SyncedFolder> m_folder;
    std::unique_ptr<platform::SyncedFolder> m_staging;
    std::unique_ptr<RunLock> m_lock;
    EntryOrderJournal m_journal;
    EntryOrderPlan m_plan;
    std::vector<QByteArray> m_foldersInPlace;
    std::vector<QByteArray> m_leftInStaging;
    std::vector<QByteArray> m_missing;
    QByteArray m_firstOutOfPlace;
    Refusal m_refusal = Refusal::None;
    int m_sysError = 0;
    int m_moves = 0;
    bool m_stagingKept = false;
    bool m_orderChecked = false;
    bool m_inOrder = false;
    bool m_journalRemoved = false;
};

} // namespace renaming
