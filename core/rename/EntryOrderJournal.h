#pragma once

#include "platform/SyncedFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {
class SyncedFolder;
}

namespace renaming {

// What a run that writes a folder's entries in a wanted order moves: every entry, in the
// order they are to come back, through one hidden staging folder inside the folder.
struct EntryOrderPlan
{
    QByteArray stagingName;
    std::vector<QByteArray> names;
};

// The record of an entry-order run, a hidden file in the folder from before the staging
// folder is made until it is gone. It holds the plan, written and made durable once, then
// small fixed-size records, each made durable before the move it announces:
// - every entry is out (the staging folder made durable): from here a run only moves back;
// - a move about to be made onto a placeholder, on a volume without no-replace renames, so
//   that the empty file or folder a kill leaves under the target is known to be the run's;
//   and, when that move failed, that it left none (the target may be another's empty file).
// Where each entry stands is read from the two folders. Creating the file exclusively keeps a
// second run out; a running process holds its lock.
//
// A journal found in a folder is untrusted: it is read only when it is a regular file no
// larger than the writer's limit, and its plan only when every name is one name inside the
// folder, none twice, and the staging folder is the one name a run of this program gives it.
class EntryOrderJournal
{
public:
    enum class Load
    {
        Ok,
        Missing,
        Busy,
        Incomplete, // cut off before its plan was whole: nothing was moved
        Damaged,
    };

    enum class Direction : quint8
    {
        Out = 1,
        Back = 2,
    };

    struct Intent
    {
        int entry = -1;
        Direction direction = Direction::Out;
    };

    static constexpr int kMaxEntries = 1000000;

    static QByteArray fileName();
    // The staging folder's name for a run: "<run prefix>-order".
    static QByteArray stagingNameFor(quint32 run);
    static bool isStagingName(const QByteArray& name);
    // The one check the writer keeps to and the reader applies.
    static bool planFits(const EntryOrderPlan& plan);
    static bool isHeld(const platform::SyncedFolder& folder);

    // Writes the plan and makes it and the folder's entry durable; EEXIST when the folder has
    // such a journal already, EINVAL for a plan that does not fit (nothing written then).
    int create(const platform::SyncedFolder& folder, const EntryOrderPlan& plan);
    Load open(const platform::SyncedFolder& folder, QString* detail = nullptr);

    int recordAllOut();
    int recordIntent(const Intent& intent);
    // The move last announced failed and left no placeholder: whatever stands under its
    // target is someone else's.
    int voidIntent();
    int remove(const platform::SyncedFolder& folder);

    const EntryOrderPlan& plan() const { return m_plan; }
    bool allOut() const { return m_allOut; }
    bool lastIntent(Intent* intent) const;

private:
    int append(quint8 type, quint8 extra, quint32 value);
    Load parse(const QByteArray& bytes, QString* detail);

    platform::SyncedFile m_file;
    EntryOrderPlan m_plan;
    Intent m_lastIntent;
    bool m_allOut = false;
};

} // namespace renaming
