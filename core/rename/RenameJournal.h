#pragma once

#include "core/rename/RenamePlan.h"
#include "core/rename/TagRecord.h"
#include "platform/SyncedFile.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace platform {
class SyncedFolder;
}

namespace renaming {

// The record of one rename run, kept as a hidden file in the folder being renamed from before
// the first rename until after the last. Creating it exclusively is what locks the folder
// against a second run. It holds the whole plan, written and made durable once, followed by
// small fixed-size progress records, each made durable before the rename it guards:
// - a cycle's mark, appended before the cycle's closing rename (Closing) or before its
//   renames are undone (Reverting), which tells the two states a cycle's names cannot tell
//   apart (every file under its old name, or every one under its new name);
// - a rename's intent, appended before a placeholder is made under its target on a file
//   system without no-replace renames, so that an empty file left by a crash is known;
// - the groups of swaps about to be carried out, appended before the first of them: a recovery
//   judges each such group by the inodes found at its names, and knows the groups after the
//   last such record untouched; and, should the volume refuse a swap, the group from which on
//   the temporary names are used instead;
// - when the run ended, appended before the run is recorded in the folder's history, where it
//   is kept with the run: a recovery after a kill finds the run there and does not record it
//   twice;
// - when the run writes track numbers into the tags, a record of that with the plan, and, for
//   each file before its tags are written, a record (TagRecord) of the bytes that change;
// - the end of a phase, appended once the folder is durable and itself made durable: every
//   group before the given one is settled (done, or stopped where its failure left it) and
//   its records are on the disk.
// Where every other group stands is read from the folder itself: each state of a group leaves
// exactly one of its names free.
//
// A journal found in a folder is untrusted: it is read only when it is a regular file no
// larger than the limit the writer keeps to, and its plan only when every name in it is one
// name inside the folder and every temporary name is the run's own.
class RenameJournal
{
public:
    enum class Mark : quint8
    {
        None = 0,
        Closing = 1,
        Reverting = 2,
    };

    enum class Load
    {
        Ok,
        Missing,    // no journal in the folder
        Busy,       // a running process holds it
        Incomplete, // cut off before its plan was complete: no rename was made
        Damaged,    // unreadable, altered or not a journal: nothing may be done from it
    };

    // A rename about to be made onto a placeholder: the row and the places it goes between.
    struct Intent
    {
        int row = -1;
        RenamePlan::Place from = RenamePlan::Place::Old;
        RenamePlan::Place to = RenamePlan::Place::New;
    };

    // The largest journal this program writes or reads.
    static constexpr qint64 kMaxBytes = qint64(256) << 20;

    explicit RenameJournal(qint64 maxBytes = kMaxBytes);

    static QByteArray fileName();
    // True when `name` can stand in a journal's plan: one name inside the folder.
    static bool isPlainName(QByteArrayView name);
    // True when `name` is a temporary name a run of this program gives.
    static bool isTemporaryName(const QByteArray& name);
    // The run's part of a temporary name (empty when `name` is none).
    static QByteArray runPrefixOf(const QByteArray& name);
    // True when a running process holds the folder's journal: a run is going on there now.
    static bool isHeld(const platform::SyncedFolder& folder);

    // Writes the plan into a new journal and makes it and its folder entry durable; an error
    // of kind Exists when the folder has a journal already, TooLarge when the run's journal
    // could outgrow the limit (nothing is written then).
    // A plan moved in is kept without a copy (and left as it was when nothing is written).
    int create(const platform::SyncedFolder& folder, RenamePlan&& plan);
    int create(const platform::SyncedFolder& folder, const RenamePlan& plan);
    // Before create(): what the run writes into the tags (nothing when empty).
    void setTagTargets(TagTargets targets) { m_tagTargets = std::move(targets); }
    const TagTargets& tagTargets() const { return m_tagTargets; }
    // Opens and reads the folder's journal for recovery; `detail` gets what is wrong when the
    // journal cannot be used.
    Load open(const platform::SyncedFolder& folder, QString* detail = nullptr);

    int mark(int group, Mark mark);
    // The same mark for several groups, made durable at once.
    int markAll(const std::vector<int>& groups, Mark mark);
    int recordIntent(const Intent& intent);
    // Groups firstGroup to firstGroup + count - 1 (at most 65,535) may now be swapped.
    int recordExchanges(int firstGroup, int count);
    // The volume refused a swap: group `group` and those after it go through their temporary
    // names (none of them has begun).
    int refuseExchangesFrom(int group);
    // Every group before `groupsDone` is settled and the folder has been made durable.
    int endPhase(int groupsDone);
    // The run ended at `msecs` (UTC, since 1970) and is about to be recorded so in the history.
    int recordRunEnd(qint64 msecs);
    // The files whose tags are about to be written, made durable at once.
    int recordTags(const std::vector<TagRecord>& records);
    const std::vector<TagRecord>& tagRecords() const { return m_tagRecords; }
    // The start of the run's temporary names; empty while none was given.
    const QByteArray& runPrefix() const { return m_runPrefix; }
    // Deletes the journal and makes the deletion durable.
    int remove(const platform::SyncedFolder& folder);

    const RenamePlan& plan() const { return m_plan; }
    // Lets the plan go once every file of the run has its place: the file keeps it for a
    // recovery, and the memory goes before the run is recorded.
    void dropPlan() { m_plan = RenamePlan(); }
    // The plan's checksum, as its journal holds it (empty when no whole plan was read).
    const QByteArray& planDigest() const { return m_planDigest; }
    // For a journal whose plan could not be used: the old and new names of the rows that could
    // still be read from it, in the plan's order.
    const std::vector<std::pair<QByteArray, QByteArray>>& readableRows() const
    {
        return m_readableRows;
    }
    Mark lastMark(int group) const { return m_marks[size_t(group)]; }
    int groupsDone() const { return m_groupsDone; }
    // The end of the last range of groups recorded as about to be swapped (0: none).
    int exchangesEnd() const { return m_exchangesEnd; }
    // The last rename recorded before a placeholder was made, if any.
    bool lastIntent(Intent* intent) const;
    // True when progress records after the plan were unreadable: the marks after them are
    // lost, so a cycle whose names cannot tell its state must be left alone.
    bool recordsDamaged() const { return m_recordsDamaged; }
    // When the run ended, as recorded by recordRunEnd(); 0 when the run was not being recorded.
    qint64 runEnd() const { return m_runEnd; }

private:
    int appendRecord(quint8 type, quint8 mark, quint8 extra, quint32 value, bool durable);
    Load parse(const QByteArray& bytes, QString* detail);
    void readRecords(const QByteArray& bytes, qint64 from);
    bool readTagTargets(const QByteArray& bytes, qint64 at, quint32 length);
    bool readTagRecord(const QByteArray& bytes, qint64 at, quint32 length, QByteArray* runPrefix);

    qint64 m_maxBytes;
    platform::SyncedFile m_file;
    RenamePlan m_plan;
    QByteArray m_runPrefix;
    std::vector<TagRecord> m_tagRecords;
    QByteArray m_planDigest;
    std::vector<std::pair<QByteArray, QByteArray>> m_readableRows;
    std::vector<Mark> m_marks;
    Intent m_lastIntent;
    int m_groupsDone = 0;
    int m_exchangesEnd = 0;
    qint64 m_runEnd = 0;
    bool m_recordsDamaged = false;
    TagTargets m_tagTargets;
};

} // namespace renaming
