#pragma once

#include "core/rename/TagWritePhase.h"

#include <QByteArray>

#include <vector>

namespace platform {
class SyncedFolder;
}

namespace renaming {

class RenameJournal;

// Gives every file whose tags an interrupted run (or an interrupted recovery) was writing either
// its old tags or its new ones, whole, from the journal's tag records. A file has one record per
// write: a recovery takes back the later ones (written by earlier recoveries), newest first, and
// then takes the run's own record back (rolling back) or carries it out (finishing). A record
// written in place is taken back or carried out by writing its old or new bytes; a copy by first
// putting the whole file back under its name and then writing the tags it needs, journalled as
// the run writes them. A file that is no longer the one recorded is left alone.
class TagRecovery
{
public:
    TagRecovery(const platform::SyncedFolder& folder, RenameJournal& journal);

    // Every file a copy was taking the place of back under its name (a volume without swaps
    // leaves the name free for a moment), before anything else is worked out from the names.
    void putFilesBack();
    // Every recorded file back to its old tags.
    void rollBack();
    // Every recorded file to its new tags; then `notReached` (files of the run whose tags were
    // never begun) get theirs as the run would have written them.
    void finish(const std::vector<TagWritePhase::Item>& notReached);

    // A file may still be half-written or under a temporary name: the journal must stay.
    bool settled() const { return m_settled; }
    // Per plan row: what became of its tags (not tried when the journal held nothing of it).
    const std::vector<TagWritePhase::Outcome>& outcomes() const { return m_outcomes; }

private:
    void recover(bool finishing);
    void takeBack(const TagRecord& record, TagWritePhase::Outcome* outcome);
    void carryOut(const TagRecord& record, TagWritePhase::Outcome* outcome);
    bool writeInPlace(const TagRecord& record, bool newBytes, TagWritePhase::Outcome* outcome);
    bool putFileBack(const TagRecord& record, TagWritePhase::Outcome* outcome);
    void writeTarget(const TagRecord& record, const TrackTarget& target,
                     TagWritePhase::Outcome* outcome);

    const platform::SyncedFolder& m_folder;
    RenameJournal& m_journal;
    QByteArray m_tempBase;
    std::vector<TagWritePhase::Outcome> m_outcomes;
    bool m_settled = true;
};

} // namespace renaming
