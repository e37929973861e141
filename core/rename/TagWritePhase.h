#pragma once

#include "core/rename/TagRecord.h"
#include "core/rename/TrackTagEdit.h"

#include <QByteArray>

#include <vector>

namespace platform {
class SyncedFolder;
}

namespace renaming {

class RenameJournal;

// Writes the track numbers into the tags of a run's files, journalled so that a kill at any
// point leaves each file whole with its old tags or its new ones. Files whose new tag is as long
// as the old one are written in place, in batches: the batch's records (old and new bytes) are
// made durable in the journal with one sync, then each file is written and made durable. A file
// whose tag changes size is copied beside itself with its new tag under a temporary name of the
// run, made durable, and swapped with the original (or, where the volume refuses swaps, the
// original steps aside to a second temporary name first); the original then goes. Only tag
// bytes ever change: the copy takes the audio byte for byte.
class TagWritePhase
{
public:
    struct Item
    {
        int row = -1;
        QByteArray name;
        TrackTarget target;
        // The size the run found the file with; -1 when not known.
        qint64 size = -1;
    };

    struct Outcome
    {
        // The file was among the items (the run writes no tags of a file it could not rename).
        bool tried = false;
        TagProblem problem = TagProblem::None;
        int sysError = 0;
        // The tags changed (false also when they already held the number).
        bool written = false;
        TrackTagBefore before;
        // The file as it is after its tags were written.
        quint64 inodeAfter = 0;
        qint64 sizeAfter = 0;
    };

    // `tempBase` starts the temporary names (the run's); `journal` is open for appending.
    TagWritePhase(const platform::SyncedFolder& folder, RenameJournal& journal,
                  const QByteArray& tempBase);

    // One outcome per item, in order.
    std::vector<Outcome> run(const std::vector<Item>& items);
    // A file may be left half-written or under a temporary name (the journal failed, or a
    // write failed and its old bytes could not be put back): the journal must stay.
    bool needsRecovery() const { return m_needsRecovery; }

    // Puts the copy `copyName`, holding the file's new bytes, in the place of `name`: a swap
    // where the volume allows, else `name` first steps aside to `displacedName`; the displaced
    // file then goes. 0 or the system's error (the names are then as the error left them).
    // `changed` tells that what came out of the name was not `original` (it is put back then).
    struct Original
    {
        qint64 size = 0;
        qint64 mtimeNsec = 0;
    };
    static int putCopyInPlace(const platform::SyncedFolder& folder, const QByteArray& name,
                              const QByteArray& copyName, const QByteArray& displacedName,
                              const Original& original, bool* changed);

private:
    void runBatch(const std::vector<Item>& items, size_t from, size_t to,
                  std::vector<Outcome>* outcomes);
    void writeInPlace(const std::vector<TagRecord>& records, const std::vector<size_t>& pending,
                      std::vector<Outcome>* outcomes);
    void writeCopy(const Item& item, const TrackTagEdit& edit, Outcome* outcome);
    QByteArray freeTemporaryName();

    const platform::SyncedFolder& m_folder;
    RenameJournal& m_journal;
    QByteArray m_tempBase;
    int m_nextTemp = 0;
    bool m_needsRecovery = false;
    bool m_journalBroken = false;
};

} // namespace renaming
