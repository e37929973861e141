#pragma once

#include "core/rename/RenameCheck.h"
#include "core/rename/RenameStatus.h"
#include "core/rename/RunHistory.h"
#include "core/rename/RunLock.h"
#include "core/rename/TagRecord.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace renaming {

// What became of one file of the run being undone.
struct UndoOutcome
{
    QByteArray name; // the name the run gave it
    bool back = false;
    bool changed = false; // its size or time changed since the run
    QString reason;       // why it was left alone
};

// Takes back the newest run recorded for a folder. lock() takes the folder's run lock first,
// so no other run or undo of the folder goes on until this one has written its history.
// judge() looks at the folder for each file of the run: it goes back when the name the run
// gave it still holds the same file (told as its volume allows: inode and birth time or
// generation, which also know a file edited in place; else inode number, size, time and a
// fingerprint of its bytes) or a file with the same bytes; a file renamed, removed or replaced
// since is left alone, and so is one whose bytes changed on a volume that cannot tell an
// edited file from a replaced one. The files that go back are renamed by the rename engine
// like any run, from requests(): the engine's check refuses a name that another file holds
// now. markUndoing() records, before the renames, that the run is being undone, so that a
// recovery of a killed undo settles it instead of recording a new run; settle() then marks
// the files that went back. Both change the history under its lock, on the run as the history
// holds it then.
class RenameUndo
{
public:
    enum class Verdict
    {
        GoesBack,
        GoesBackChanged, // the same file, with another size or time (a tag editor)
        AlreadyBack,     // under its earlier name already
        RenamedSince,
        Gone,
        Replaced,
        CannotTell, // other bytes, on a volume that cannot tell an edited file from a new one
    };

    struct File
    {
        RecordedFile recorded;
        Verdict verdict = Verdict::Gone;
        QByteArray nameNow; // for RenamedSince
        qint64 size = 0;    // as the folder has it now, for the files that go back
        qint64 mtimeNsec = 0;
        quint64 inode = 0;
        qint64 birthNsec = 0;
        bool birthKnown = false;
    };

    explicit RenameUndo(const QByteArray& folderPath);

    // False when another process renames or undoes in the folder now.
    bool lock();
    RunHistory::Load load();
    RunHistory::Damage damage() const { return m_history.damage(); }
    // The run that is undone; only after load() said Ok.
    const RecordedRun& run() const { return m_history.runs()[size_t(m_run)]; }

    // False, judging nothing, when the folder cannot be opened: its files are not known gone.
    bool judge();
    const std::vector<File>& files() const { return m_files; }
    std::vector<RenameRequest> requests() const;
    // For the engine that carries out requests(): the tags the run wrote go back to what they
    // held, rows by their place in requests().
    TagTargets tagTargets() const;

    // 0 or the system's error, when the history could not be written (nothing is renamed then).
    int markUndoing();
    // `requests` and `results` of the engine's run; 0 or the error that kept the history from
    // being written.
    int settle(const std::vector<RenameRequest>& requests,
               const std::vector<RenameRowResult>& results);
    const std::vector<UndoOutcome>& outcomes() const { return m_outcomes; }

    // Marks back the files of run `index` whose recorded new names are in `back`. The run is
    // undone (it stays listed, and Undo goes on to the run before) when every file is back or
    // the undo left some file alone; else the rest of it can still be undone.
    static void settleRun(RunHistory& history, int index, const NameSet& back, bool leftAlone);

private:
    QByteArray m_folderPath;
    RunHistory m_history;
    std::unique_ptr<RunLock> m_lock;
    int m_run = -1;
    quint64 m_serial = 0;
    std::vector<File> m_files;
    std::vector<UndoOutcome> m_outcomes;
};

} // namespace renaming
