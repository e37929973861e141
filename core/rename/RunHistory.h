#pragma once

#include "core/rename/TrackTagEdit.h"
#include "platform/FileIdentity.h"
#include "platform/SyncedFolder.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class QFile;

namespace renaming {

// One file of a recorded run: the names it had before and after, and the file its new name
// held just after the run.
struct RecordedFile
{
    QByteArray oldName;
    QByteArray newName;
    // An empty fingerprint: told apart by inode and birth time, or recorded by an earlier version.
    platform::FileIdentity identity;
    bool back = false; // an undo gave it its earlier name again
    // The run wrote the track number into its tags: what they held before, for an undo.
    bool tagged = false;
    TrackTagBefore tagBefore;
};

struct RecordedRun
{
    enum class State : quint8
    {
        Done = 0,
        // An undo of the run was about to start: a recovery that settles the folder's journal
        // settles the undo, it records no new run.
        Undoing = 1,
        // Undone; its files that are not back are those the undo left alone.
        Undone = 2,
    };

    quint64 serial = 0;       // tells the run apart in its history, whatever else changed
    qint64 finishedMsecs = 0; // UTC, since 1970
    State state = State::Done;
    std::vector<RecordedFile> files;
    // Loaded for an undo, a run other than the one it takes back holds no files.
    bool filesUnread = false;

    size_t leftAlone() const;
};

// How a file found under a name compares with the one a record names.
enum class FileMatch
{
    Same,        // the same file, untouched
    SameChanged, // the same file, edited since (the volume can tell)
    SameBytes,   // another file with the same bytes
    CannotTell,  // other bytes, and the volume cannot tell an edited file from a replaced one
    Other,       // another file
};
FileMatch compareFiles(const platform::FileIdentity& recorded, const platform::FileIdentity& now);

// The rename runs of one folder, oldest first, kept in the user's data folder (never in the
// music folder) so that a run can be taken back later, after a restart too. One file per
// folder, named after the folder's volume and its path inside the volume (links resolved), so
// the folder is found through a link and on a volume mounted again elsewhere. It holds the
// folder's own identity where the volume keeps one (inode and birth time): a folder deleted
// and made again under the same path has no history. Where the volume cannot tell, the history
// is the folder's only when a file it records is still found there.
//
// Every change is read, made and written under a lock on a file beside the history, so that
// two processes never lose each other's changes; the file is replaced durably as a whole. Read
// back, it is untrusted: bounded in size and in runs, every name one plain name inside the
// folder that is not a temporary name of a run, and a checksum over the whole, so a damaged
// history is refused rather than acted on. Histories of the earlier format are read too, and
// written again in the new one at their next change. A new run is appended to the file (see
// RunHistoryFormat.cpp), so that recording it costs what the run did.
class RunHistory
{
public:
    enum class Load
    {
        Ok,
        Missing, // nothing recorded for this folder
        Damaged,
    };

    // What a damaged history is refused for.
    enum class Damage
    {
        None,
        TooLarge,
        Unreadable,    // cut off, altered, or not a history at all
        BadName,       // a name that is not one name inside the folder
        TemporaryName, // a name of the kind a run gives for a moment only
        TooManyRuns,   // more runs than the program keeps
    };

    // The runs a history keeps at least (undone runs go first when it grows), and at most.
    static constexpr int kKeptRuns = 20;
    static constexpr int kMaxRuns = 2 * kKeptRuns;
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    explicit RunHistory(const QByteArray& folderPath);

    static QString historyDir();
    // Why the folder's key could not be told (it cannot be opened); 0 when it could.
    int keyError() const { return m_keyError; }
    // The file that holds the folder's history (it may not exist).
    QString filePath() const;
    // The file whose lock a rename run or an undo of the folder holds.
    QString runLockPath() const;
    // Where an earlier version kept the history of the folder at this path.
    QString earlierFilePath() const;

    Load load();
    // As load(), but only the files of the newest run not undone are kept: what an undo needs.
    // Where the file allows, only its first block and its newest blocks down to the one that
    // adds that run are read, each checked whole; a damaged block the undo does not read is
    // left for the next whole read. Changes other than to that run's state and files back,
    // and to the other runs' states, read the history whole again.
    Load loadForUndo();
    Damage damage() const { return m_damage; }

    // A change made through update() alters runs' states and marks files back; anything else
    // goes through the calls below.
    std::vector<RecordedRun>& runs() { return m_runs; }
    const std::vector<RecordedRun>& runs() const { return m_runs; }
    // The newest run that is not undone, -1 when there is none.
    int lastUndoable() const;
    int indexOf(quint64 serial) const;
    // Adds a run as the newest. Beyond the runs kept at most it drops runs, undone ones
    // first, down to those kept at least, so that runs can be appended for a while again.
    void add(RecordedRun run);
    // Gives run `index` other files.
    void replaceFiles(int index, std::vector<RecordedFile> files);
    // The files of a run about to be added, as their new names hold them now: a file the
    // history records under a name one of them left is still in the folder, under its new name.
    // Without them a run that moves every file of the last one elsewhere would find none of
    // them, take the history for another folder's, and drop it.
    void confirmThrough(std::vector<RecordedFile> moved) { m_moved = std::move(moved); }
    // Records `run` as the newest by appending it to the history file, with the lock held,
    // when that is all it takes: the file is this folder's, ends with a whole block, no undo
    // is under way and it keeps fewer runs than it may. `appended` tells whether it was; when
    // not, update() must record it. 0 or the system's error.
    int append(const RecordedRun& run, bool* appended);

    // Reads the history again under its lock, lets `change` alter it (it gets how the history
    // loaded, and returns false to leave the file as it is) and writes it: 0 or the system's
    // error, TooLarge when even the newest run alone would outgrow the limit.
    int update(const std::function<bool(RunHistory&, Load)>& change);
    // Renames a damaged history beside itself so a new one can begin; 0 or the system's error.
    int setAside(QString* asidePath);

    // Called by update() and append() between reading the history and writing it, with the
    // lock held: lets tests hold one process there while another one runs.
    static void setUpdateHook(std::function<void()> hook);

private:
    static void meetUpdateHook();
    Load read();
    int save();
    struct BlockEnd
    {
        qint64 end = 0;
        QByteArray close;
    };
    // The whole file, and where its blocks end.
    QByteArray encode(std::vector<BlockEnd>* ends) const;
    // About what a run takes in the file.
    static qint64 recordBytes(const RecordedRun& run);
    static bool isBinary(const QByteArray& bytes);
    Damage parseBinary(const QByteArray& bytes, bool* ours);
    // For an undo, when the file allows: the first block, and the newest blocks down to the one
    // that adds the run an undo takes back, each checked whole; the runs of the blocks between
    // hold only their serials. False when the file must be read whole.
    bool readNewest(QFile& file, bool* ours);
    // The blocks that take the file as loaded to the history held now, when blocks can say it:
    // the runs loaded, in their order, then new ones.
    bool changesSinceLoad(QByteArray* payload) const;
    // Appends the changes since the load to the file when it can; `appended` tells.
    int appendChanges(const platform::SyncedFolder& dir, bool* appended);
    // The runs held are what the file held as `size` bytes in `blocks` blocks: changes can be
    // appended to it (unless it holds too many blocks).
    void rememberLoaded(qint64 size, int blocks);
    void forgetLoaded();
    bool fileUnchanged() const;
    Damage parse(const QByteArray& bytes, bool* ours);
    Damage parseSecond(const QByteArray& bytes, bool* ours);
    Damage parseEarlier(const QByteArray& bytes, bool* ours);
    struct StoredFile
    {
        QString path; // empty when the folder has no history
        bool earlierFormat = false;
    };
    // The file the folder's history is read from: in the data folder, else in the data folder
    // of an earlier version; in the current format, else in the earlier one.
    StoredFile storedFile() const;
    bool isThisFolder(platform::IdentityKind kind, quint64 inode, qint64 birthNsec);
    bool filesConfirmFolder() const;

    QByteArray m_folderPath;
    platform::FolderKey m_key;
    int m_keyError = 0;
    QByteArray m_fileName;
    QString m_earlierLoaded; // the earlier version's file the runs came from
    std::vector<RecordedRun> m_runs;
    Damage m_damage = Damage::None;
    bool m_confirmedByFiles = false;
    std::vector<RecordedFile> m_moved;
    // The runs as the file held them when it was loaded, when changes can be appended to it.
    struct LoadedRun
    {
        quint64 serial = 0;
        RecordedRun::State state = RecordedRun::State::Done;
        std::vector<bool> back;
    };
    std::vector<LoadedRun> m_loaded;
    qint64 m_loadedSize = -1;
    int m_loadedBlocks = 0;
    // Files of runs other than the newest not undone are left unread.
    bool m_skim = false;
    // Where the file's blocks end and their closing parts, when the runs held are what it holds
    // (read or written by this object); else empty.
    std::vector<BlockEnd> m_blockEnds;
};

// The damage of a recorded pair of names, None when both are plain names of the folder.
RunHistory::Damage recordedNameDamage(QByteArrayView oldName, QByteArrayView newName);

} // namespace renaming
