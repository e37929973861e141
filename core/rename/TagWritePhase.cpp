#include "core/rename/TagWritePhase.h"

#include "core/rename/RenameJournal.h"
#include "platform/InPlaceWrite.h"
#include "platform/SyncedFolder.h"

namespace renaming {

namespace {

// Files whose records are made durable with one sync of the journal: a sync per file would
// cost as much as the writes themselves.
constexpr size_t kBatch = 256;
// The temporary names of the tag copies start far above those of the cycles.
constexpr int kFirstTemporary = 1000000;
constexpr int kId3v1Size = 128;

TagProblem problemOf(const platform::InPlaceFile& file)
{
    switch (file.refusal()) {
    case platform::InPlaceFile::Refusal::ReadOnly:
        return TagProblem::ReadOnly;
    case platform::InPlaceFile::Refusal::NotRegular:
    case platform::InPlaceFile::Refusal::Linked:
        return TagProblem::NotAFile;
    case platform::InPlaceFile::Refusal::Missing:
        return TagProblem::Changed;
    default:
        return TagProblem::SystemError;
    }
}

// What every record of a file says, however its tag is written.
TagRecord recordOf(const TagWritePhase::Item& item, const TrackTagEdit& edit,
                   TagRecord::Method method)
{
    TagRecord record;
    record.method = method;
    record.row = item.row;
    record.name = item.name;
    record.inode = edit.inode;
    record.fileSize = edit.fileSize;
    record.target = item.target;
    record.before = edit.before;
    return record;
}

// The record of a file written in place: only the span of the tag that changes, and the ID3v1
// block when it changes.
TagRecord inPlaceRecord(const TagWritePhase::Item& item, const TrackTagEdit& edit)
{
    TagRecord record = recordOf(item, edit, TagRecord::Method::InPlace);
    qsizetype first = 0;
    while (first < edit.oldHead.size() && edit.oldHead[first] == edit.newHead[first])
        ++first;
    qsizetype end = edit.oldHead.size();
    while (end > first && edit.oldHead[end - 1] == edit.newHead[end - 1])
        --end;
    record.offset = first;
    record.oldBytes = edit.oldHead.mid(first, end - first);
    record.newBytes = edit.newHead.mid(first, end - first);
    if (edit.oldTail != edit.newTail) {
        record.oldTail = edit.oldTail;
        record.newTail = edit.newTail;
    }
    return record;
}

int writeRecorded(platform::InPlaceFile& file, const TagRecord& record, bool newBytes)
{
    int e = 0;
    if (!record.oldBytes.isEmpty())
        e = file.writeAt(record.offset, newBytes ? record.newBytes : record.oldBytes);
    if (e == 0 && !record.oldTail.isEmpty())
        e = file.writeAt(record.fileSize - kId3v1Size, newBytes ? record.newTail : record.oldTail);
    return e;
}

// Read through a descriptor of its own: a FAT volume through FUSE loses a write made through a
// descriptor that was read from first.
bool holdsRecorded(const platform::SyncedFolder& folder, const TagRecord& record)
{
    const platform::InPlaceFile file(folder, record.name, false);
    QByteArray now;
    if (!file.isOpen() || file.inode() != record.inode)
        return false;
    if (!record.oldBytes.isEmpty() &&
        (file.readAt(record.offset, record.oldBytes.size(), &now) != 0 || now != record.oldBytes))
        return false;
    return record.oldTail.isEmpty() ||
           (file.readAt(record.fileSize - kId3v1Size, kId3v1Size, &now) == 0 &&
            now == record.oldTail);
}

} // namespace

TagWritePhase::TagWritePhase(const platform::SyncedFolder& folder, RenameJournal& journal,
                             const QByteArray& tempBase)
    : m_folder(folder), m_journal(journal), m_tempBase(tempBase), m_nextTemp(kFirstTemporary)
{
}

std::vector<TagWritePhase::Outcome> TagWritePhase::run(const std::vector<Item>& items)
{
    std::vector<Outcome> outcomes(items.size());
    for (size_t from = 0; from < items.size(); from += kBatch)
        runBatch(items, from, qMin(items.size(), from + kBatch), &outcomes);
    return outcomes;
}

void TagWritePhase::runBatch(const std::vector<Item>& items, size_t from, size_t to,
                             std::vector<Outcome>* outcomes)
{
    std::vector<TagRecord> records;
    std::vector<size_t> pending;
    std::vector<std::pair<size_t, TrackTagEdit>> copies;
    for (size_t i = from; i < to; ++i) {
        const Item& item = items[i];
        Outcome& outcome = (*outcomes)[i];
        outcome.tried = true;
        if (m_journalBroken) {
            outcome.problem = TagProblem::SystemError;
            outcome.sysError = platform::errorNumber(platform::FileError::Other);
            continue;
        }
        const platform::InPlaceFile file(m_folder, item.name);
        if (!file.isOpen()) {
            outcome.problem = problemOf(file);
            outcome.sysError = file.error();
            continue;
        }
        if (item.size >= 0 && file.size() != item.size) {
            outcome.problem = TagProblem::Changed;
            continue;
        }
        const TrackTagEdit edit = planTrackTagEdit(file, item.target);
        outcome.problem = edit.problem;
        outcome.sysError = edit.sysError;
        outcome.before = edit.before;
        outcome.inodeAfter = file.inode();
        outcome.sizeAfter = file.size();
        if (edit.problem != TagProblem::None || !edit.changes())
            continue;
        if (!edit.inPlace()) {
            copies.emplace_back(i, edit);
            continue;
        }
        records.push_back(inPlaceRecord(item, edit));
        pending.push_back(i);
    }
    writeInPlace(records, pending, outcomes);
    for (const auto& [i, edit] : copies)
        writeCopy(items[i], edit, &(*outcomes)[i]);
}

// One file open at a time: a FAT volume through FUSE loses the writes to all but one of the
// files held open at once.
void TagWritePhase::writeInPlace(const std::vector<TagRecord>& records,
                                 const std::vector<size_t>& pending, std::vector<Outcome>* outcomes)
{
    if (pending.empty())
        return;
    int e = m_journal.recordTags(records);
    if (e != 0) {
        m_journalBroken = true;
        for (const size_t i : pending) {
            (*outcomes)[i].problem = TagProblem::SystemError;
            (*outcomes)[i].sysError = e;
        }
        return;
    }
    for (size_t k = 0; k < pending.size(); ++k) {
        const TagRecord& record = records[k];
        Outcome& outcome = (*outcomes)[pending[k]];
        // Between the look and the write someone may have put another file there, or changed
        // its tags: it gets the bytes only while it holds those they replace.
        const bool holds = holdsRecorded(m_folder, record);
        platform::InPlaceFile file(m_folder, record.name);
        if (!holds || !file.isOpen() || file.inode() != record.inode ||
            file.size() != record.fileSize) {
            outcome.problem = TagProblem::Changed;
            outcome.sysError = file.error();
            continue;
        }
        e = writeRecorded(file, record, true);
        // A file whose old bytes cannot be put back either is whole only through a recovery.
        if (e != 0 && writeRecorded(file, record, false) != 0)
            m_needsRecovery = true;
        if (e == 0) {
            e = file.sync();
            if (e != 0)
                m_needsRecovery = true;
        }
        outcome.written = e == 0;
        if (e != 0) {
            outcome.problem = TagProblem::SystemError;
            outcome.sysError = e;
        }
    }
}

void TagWritePhase::writeCopy(const Item& item, const TrackTagEdit& edit, Outcome* outcome)
{
    TagRecord record = recordOf(item, edit, TagRecord::Method::Copy);
    record.copyName = freeTemporaryName();
    record.displacedName = freeTemporaryName();
    int e = m_journal.recordTags({record});
    bool changed = false;
    if (e != 0) {
        m_journalBroken = true;
    } else {
        const platform::InPlaceFile file(m_folder, item.name, false);
        QByteArray head;
        e = file.isOpen() ? file.readAt(0, edit.oldHead.size(), &head) : file.error();
        // The copy starts from the tag that was read: a file changed since keeps its bytes.
        changed = e == 0 && (!file.isOpen() || file.inode() != edit.inode ||
                             file.size() != edit.fileSize || head != edit.oldHead);
        if (e == 0 && !changed)
            e = platform::writeCopyWithHead(m_folder, file, edit.oldHead.size(), edit.newHead,
                                            edit.newTail, record.copyName);
        if (e == 0 && !changed) {
            e = putCopyInPlace(m_folder, item.name, record.copyName, record.displacedName,
                               {file.size(), file.mtimeNsec()}, &changed);
            if (e != 0 && (m_folder.exists(record.displacedName) || !m_folder.exists(item.name)))
                m_needsRecovery = true;
            else if (e != 0 || changed)
                m_folder.remove(record.copyName);
        }
    }
    if (changed) {
        outcome->problem = TagProblem::Changed;
        return;
    }
    if (e != 0) {
        outcome->problem = TagProblem::SystemError;
        outcome->sysError = e;
        return;
    }
    outcome->written = true;
    outcome->inodeAfter = m_folder.inodeOf(item.name);
    outcome->sizeAfter = edit.fileSize - edit.oldHead.size() + edit.newHead.size();
}

int TagWritePhase::putCopyInPlace(const platform::SyncedFolder& folder, const QByteArray& name,
                                  const QByteArray& copyName, const QByteArray& displacedName,
                                  const Original& original, bool* changed)
{
    // What came out of the name must be the file the copy was made from, untouched since:
    // else it goes back, and the copy goes.
    const auto isOriginal = [&folder, &original](const QByteArray& at) {
        platform::FileStat st;
        // Not by its inode: a FAT volume through FUSE numbers a file anew when it is renamed.
        return folder.stat(at, &st) == 0 && st.size == original.size &&
               st.mtimeNsec == original.mtimeNsec;
    };
    *changed = false;
    int e = folder.exchange(copyName, name);
    if (e == 0 && !isOriginal(copyName)) {
        *changed = true;
        return folder.exchange(copyName, name);
    }
    if (e == 0)
        return folder.remove(copyName);
    if (platform::fileErrorOf(e) != platform::FileError::Invalid)
        return e;
    e = folder.rename(name, displacedName);
    if (e != 0)
        return e;
    if (!isOriginal(displacedName)) {
        *changed = true;
        return folder.rename(displacedName, name);
    }
    e = folder.rename(copyName, name);
    if (e != 0) {
        folder.rename(displacedName, name);
        return e;
    }
    return folder.remove(displacedName);
}

QByteArray TagWritePhase::freeTemporaryName()
{
    QByteArray name;
    do
        name = m_tempBase + QByteArray::number(m_nextTemp++);
    while (m_folder.exists(name));
    return name;
}

} // namespace renaming
