#include "core/rename/RunHistory.h"
#include "core/rename/RunHistoryBlocks.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

// Reads the binary history (see RunHistoryBinary.cpp for its format): every block checked, and
// for an undo the files of the runs it does not take back only checked, not kept.

namespace renaming {

using namespace historyblocks;

namespace {

using platform::IdentityKind;

bool readFolderPart(Reader& in, platform::FolderKey* key)
{
    quint32 size = 0;
    quint8 kind = 0;
    if (!in.u32(&size) || !in.bytes(size, &key->volume) || !in.u32(&size) ||
        !in.bytes(size, &key->pathInVolume) || !in.u8(&kind) ||
        kind < quint8(IdentityKind::BirthTime) || kind > quint8(IdentityKind::Contents) ||
        !in.u64(&key->inode) || !in.i64(&key->birthNsec))
        return false;
    key->kind = IdentityKind(kind);
    return true;
}

// Where the records of a run left unread are, so that it can be read later from the same
// bytes; and the files its changes marked back.
struct Unread
{
    const char* files = nullptr; // null: the run was read whole
    const char* filesEnd = nullptr;
    // Each tags record of the run: where it begins and ends.
    std::vector<std::pair<const char*, const char*>> tags;
    quint32 count = 0;
    std::vector<quint32> back;
};

// The number of files run `index` has, read or not.
size_t fileCount(const std::vector<RecordedRun>& runs, const std::vector<Unread>& unread,
                 size_t index)
{
    return unread[index].files ? unread[index].count : runs[index].files.size();
}

// The tags of the run just read (for a run left unread, only checked).
RunHistory::Damage readTags(Reader& in, std::vector<RecordedRun>* runs, std::vector<Unread>* unread)
{
    quint64 serial = 0;
    quint32 count = 0;
    const char* at = in.position();
    if (!in.u64(&serial) || runs->empty() || runs->back().serial != serial || !in.u32(&count))
        return RunHistory::Damage::Unreadable;
    const size_t files = fileCount(*runs, *unread, runs->size() - 1);
    const bool skipped = unread->back().files != nullptr;
    if (count > files)
        return RunHistory::Damage::Unreadable;
    for (quint32 i = 0; i < count; ++i) {
        quint32 f = 0;
        quint8 hadTag = 0;
        quint16 v1 = 0;
        QByteArrayView frame;
        if (!in.u32(&f) || f >= files || !in.u8(&hadTag) || hadTag > 1 || !in.u16(&v1) ||
            v1 > 256 || !in.name(&frame) || (hadTag == 0 && !frame.isEmpty()))
            return RunHistory::Damage::Unreadable;
        if (skipped)
            continue;
        RecordedFile& file = runs->back().files[f];
        file.tagged = true;
        file.tagBefore.hadTag = hadTag == 1;
        file.tagBefore.oldV1Track = int(v1) - 1;
        file.tagBefore.oldFrame = frame.toByteArray();
    }
    if (skipped)
        unread->back().tags.emplace_back(at, in.position());
    return RunHistory::Damage::None;
}

// The bytes of a file record at the least: its two name sizes, its flags and numbers.
constexpr qint64 kLeastFileBytes = 2 + 2 + 1 + 1 + 5 * 8 + 1;

// One file record, checked; kept in `file` unless it is null.
RunHistory::Damage readFile(Reader& in, RecordedFile* file)
{
    QByteArrayView oldName;
    QByteArrayView newName;
    quint8 back = 0;
    quint8 kind = 0;
    platform::FileIdentity id;
    quint64 size = 0;
    quint8 fingerprint = 0;
    QByteArrayView print;
    if (!in.name(&oldName) || !in.name(&newName) || !in.u8(&back) || back > 1 || !in.u8(&kind) ||
        kind < quint8(IdentityKind::BirthTime) || kind > quint8(IdentityKind::Contents) ||
        !in.u64(&id.inode) || !in.i64(&id.birthNsec) || !in.u64(&id.generation) || !in.u64(&size) ||
        size > quint64(std::numeric_limits<qint64>::max()) || !in.i64(&id.mtimeNsec) ||
        !in.u8(&fingerprint) || fingerprint > kMaxFingerprint || fingerprint > in.left())
        return RunHistory::Damage::Unreadable;
    print = QByteArrayView(in.position(), fingerprint);
    in.skip(fingerprint);
    if (const RunHistory::Damage damage = recordedNameDamage(oldName, newName);
        damage != RunHistory::Damage::None)
        return damage;
    if (!file)
        return RunHistory::Damage::None;
    file->oldName = oldName.toByteArray();
    file->newName = newName.toByteArray();
    file->back = back == 1;
    id.kind = IdentityKind(kind);
    id.size = qint64(size);
    id.fingerprint = print.toByteArray();
    file->identity = std::move(id);
    return RunHistory::Damage::None;
}

// A run's file records; with `skip`, only checked, and where they are is kept in `unread`.
RunHistory::Damage readRun(Reader& in, std::vector<RecordedRun>* runs, std::vector<Unread>* unread,
                           bool skip)
{
    RecordedRun run;
    quint8 state = 0;
    quint32 count = 0;
    if (!in.u64(&run.serial) || (!runs->empty() && run.serial <= runs->back().serial) ||
        !in.i64(&run.finishedMsecs) || !in.u8(&state) ||
        state > quint8(RecordedRun::State::Undone) || !in.u32(&count) ||
        qint64(count) > in.left() / kLeastFileBytes)
        return RunHistory::Damage::Unreadable;
    if (runs->size() >= size_t(RunHistory::kMaxRuns))
        return RunHistory::Damage::TooManyRuns;
    run.state = RecordedRun::State(state);
    Unread where;
    if (skip) {
        where.files = in.position();
        where.count = count;
    } else {
        run.files.resize(count);
    }
    for (quint32 f = 0; f < count; ++f) {
        if (const RunHistory::Damage damage = readFile(in, skip ? nullptr : &run.files[f]);
            damage != RunHistory::Damage::None)
            return damage;
    }
    where.filesEnd = in.position();
    run.filesUnread = skip && count > 0;
    if (!run.filesUnread)
        where = Unread();
    runs->push_back(std::move(run));
    unread->push_back(std::move(where));
    return RunHistory::Damage::None;
}

// Reads the files of run `index`, left unread, from where they were found (checked then: these
// reads cannot fail).
void readUnread(std::vector<RecordedRun>* runs, std::vector<Unread>* unread, size_t index)
{
    Unread where = std::move((*unread)[index]);
    (*unread)[index] = Unread();
    RecordedRun& run = (*runs)[index];
    if (!where.files)
        return;
    Reader files(where.files, qint64(where.filesEnd - where.files));
    run.files.resize(where.count);
    for (RecordedFile& file : run.files)
        readFile(files, &file);
    for (const quint32 f : where.back)
        run.files[f].back = true;
    run.filesUnread = false;
    if (where.tags.empty())
        return;
    std::vector<RecordedRun> one;
    one.push_back(std::move(run));
    std::vector<Unread> read(1);
    for (const auto& [begin, end] : where.tags) {
        Reader tags(begin, qint64(end - begin));
        readTags(tags, &one, &read);
    }
    run = std::move(one.back());
}

RunHistory::Damage readChange(Reader& in, std::vector<RecordedRun>* runs,
                              std::vector<Unread>* unread)
{
    quint64 serial = 0;
    quint8 state = 0;
    quint32 count = 0;
    if (!in.u64(&serial) || !in.u8(&state) || state > quint8(RecordedRun::State::Undone) ||
        !in.u32(&count))
        return RunHistory::Damage::Unreadable;
    const auto run = std::find_if(runs->begin(), runs->end(),
                                  [serial](const RecordedRun& r) { return r.serial == serial; });
    const size_t index = size_t(run - runs->begin());
    if (run == runs->end() || size_t(count) > fileCount(*runs, *unread, index))
        return RunHistory::Damage::Unreadable;
    run->state = RecordedRun::State(state);
    for (quint32 i = 0; i < count; ++i) {
        quint32 f = 0;
        if (!in.u32(&f) || f >= fileCount(*runs, *unread, index))
            return RunHistory::Damage::Unreadable;
        if ((*unread)[index].files)
            (*unread)[index].back.push_back(f);
        else
            run->files[f].back = true;
    }
    return RunHistory::Damage::None;
}

// The whole block of `size` bytes at `at`, checked, read into `runs`; the first block also names
// the folder.
RunHistory::Damage readBlock(const char* at, qint64 size, bool first, bool skim,
                             platform::FolderKey* key, std::vector<RecordedRun>* runs,
                             std::vector<Unread>* unread)
{
    Close close;
    const char* payload = nullptr;
    qint64 payloadBytes = 0;
    if (!openBlock(at, size, &close, &payload, &payloadBytes))
        return RunHistory::Damage::Unreadable;
    Reader in(payload, payloadBytes);
    if (first && !readFolderPart(in, key))
        return RunHistory::Damage::Unreadable;
    while (!in.atEnd()) {
        quint8 tag = 0;
        if (!in.u8(&tag) ||
            (tag != quint8(kRunTag) && tag != quint8(kChangeTag) && tag != quint8(kTagsTag)))
            return RunHistory::Damage::Unreadable;
        const RunHistory::Damage damage = tag == quint8(kRunTag) ? readRun(in, runs, unread, skim)
                                          : tag == quint8(kTagsTag) ? readTags(in, runs, unread)
                                                                    : readChange(in, runs, unread);
        if (damage != RunHistory::Damage::None)
            return damage;
    }
    const Close now = closeOf(*runs);
    if (close.runs != now.runs || close.lastSerial != now.lastSerial ||
        close.undoing != now.undoing)
        return RunHistory::Damage::Unreadable;
    return RunHistory::Damage::None;
}

// Where a block of the file begins and ends, and its closing part as read from the file.
struct Span
{
    qint64 begin = 0;
    qint64 end = 0;
    Close close;
    QByteArray closeBytes;
};

// Every block of the file, found from its end through their closing parts alone (unchecked:
// they only say where to read); false when the file does not end with a whole block or the
// blocks do not meet.
bool spansFromEnd(QFile& file, std::vector<Span>* spans)
{
    const qint64 first = kFileTag.size();
    qint64 at = file.size();
    while (at > first) {
        if (spans->size() > size_t(kMaxBlocks) || at - first < kSizeBytes + kCloseBytes ||
            !file.seek(at - kCloseBytes))
            return false;
        Span span;
        span.end = at;
        span.closeBytes = file.read(kCloseBytes);
        Reader in(span.closeBytes.constData(), span.closeBytes.size());
        quint64 payloadSize = 0;
        quint8 undoing = 0;
        if (span.closeBytes.size() != kCloseBytes || !span.closeBytes.endsWith(kEndTag) ||
            !in.u64(&payloadSize) || !in.u64(&span.close.lastSerial) || !in.u64(&span.close.runs) ||
            !in.u8(&undoing) || undoing > 1 ||
            payloadSize > quint64(at - first - kSizeBytes - kCloseBytes))
            return false;
        span.close.undoing = undoing == 1;
        span.begin = at - qint64(payloadSize) - kSizeBytes - kCloseBytes;
        at = span.begin;
        spans->push_back(std::move(span));
    }
    std::reverse(spans->begin(), spans->end());
    return at == first;
}

// The runs blocks 1 to `end` - 1 add, as their closing parts tell them: their serials, no files
// and no state read (held as done). False when the closing parts cannot tell them.
bool addUnreadRuns(const std::vector<Span>& spans, size_t end, std::vector<RecordedRun>* runs,
                   std::vector<Unread>* unread)
{
    for (size_t b = 1; b < end; ++b) {
        const Close& was = spans[b - 1].close;
        const Close& now = spans[b].close;
        if (now.runs < was.runs || now.runs > quint64(RunHistory::kMaxRuns) ||
            now.lastSerial < was.lastSerial)
            return false;
        const quint64 added = now.runs - was.runs;
        const quint64 serials = now.lastSerial - was.lastSerial;
        // Runs added together have serials one after the other; a block of one run written
        // whole follows runs dropped, so its serial may jump.
        if (serials < added || (added == 0 && serials != 0) || (added > 1 && serials != added))
            return false;
        for (quint64 i = 0; i < added; ++i) {
            RecordedRun run;
            run.serial = now.lastSerial - added + 1 + i;
            run.filesUnread = true;
            runs->push_back(std::move(run));
            unread->push_back(Unread());
        }
    }
    return true;
}

QByteArray readSpan(QFile& file, const Span& span, qint64 from)
{
    const qint64 size = span.end - from;
    QByteArray bytes;
    if (file.seek(from))
        bytes = file.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

} // namespace

RunHistory::Damage RunHistory::parseBinary(const QByteArray& bytes, bool* ours)
{
    platform::FolderKey key;
    qint64 at = kFileTag.size();
    int blocks = 0;
    bool whole = true;
    std::vector<Unread> unread;
    std::vector<BlockEnd> ends;
    while (at < bytes.size()) {
        Reader sizeReader(bytes.constData() + at, bytes.size() - at);
        quint64 payloadSize = 0;
        const qint64 left = bytes.size() - at;
        const bool fits = left >= kSizeBytes + kCloseBytes && sizeReader.u64(&payloadSize) &&
                          payloadSize <= quint64(left - kSizeBytes - kCloseBytes);
        const qint64 size = fits ? qint64(payloadSize) + kSizeBytes + kCloseBytes : 0;
        const bool ended = fits && std::memcmp(bytes.constData() + at + size - kEndTag.size(),
                                               kEndTag.constData(), size_t(kEndTag.size())) == 0;
        // An append cut off (the first block is written whole or not at all): nothing but
        // zeros may follow where it says it ends. A block without its end tag before others is
        // damage, not an append cut off.
        if (!ended && blocks > 0) {
            const qint64 after = fits ? at + size : bytes.size();
            if (std::any_of(bytes.constData() + after, bytes.constData() + bytes.size(),
                            [](char byte) { return byte != '\0'; }))
                return Damage::Unreadable;
            whole = false;
            break;
        }
        if (!ended)
            return Damage::Unreadable;
        if (const Damage damage = readBlock(bytes.constData() + at, size, blocks == 0, m_skim, &key,
                                            &m_runs, &unread);
            damage != Damage::None)
            return damage;
        at += size;
        ++blocks;
        ends.push_back({at, bytes.mid(at - kCloseBytes, kCloseBytes)});
    }
    if (blocks == 0)
        return Damage::Unreadable;
    // The run an undo takes back is read whole; so is every run when the folder is told by its
    // files rather than by its birth.
    const bool byBirth =
        key.kind == IdentityKind::BirthTime && m_key.kind == IdentityKind::BirthTime;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (!byBirth || int(i) == lastUndoable())
            readUnread(&m_runs, &unread, i);
    }
    *ours = key.volume == m_key.volume && key.pathInVolume == m_key.pathInVolume &&
            isThisFolder(key.kind, key.inode, key.birthNsec);
    // Changes are appended only to a file that ends with a whole block.
    m_blockEnds = std::move(ends);
    if (*ours && whole)
        rememberLoaded(bytes.size(), blocks);
    else
        forgetLoaded();
    return Damage::None;
}

bool RunHistory::readNewest(QFile& file, bool* ours)
{
    std::vector<Span> spans;
    if (m_key.kind != IdentityKind::BirthTime || !spansFromEnd(file, &spans) || spans.size() < 3 ||
        spans.back().close.undoing)
        return false;
    const QByteArray head = readSpan(file, spans.front(), 0);
    platform::FolderKey key;
    std::vector<RecordedRun> firstRuns;
    std::vector<Unread> firstUnread;
    if (!head.startsWith(kFileTag) ||
        readBlock(head.constData() + kFileTag.size(), head.size() - kFileTag.size(), true, true,
                  &key, &firstRuns, &firstUnread) != Damage::None ||
        key.kind != IdentityKind::BirthTime)
        return false;
    // Newest blocks first, down to the one that adds the run an undo takes back; each block read
    // is checked whole. The blocks in between are known by their closing parts alone.
    std::vector<QByteArray> newest;
    for (size_t from = spans.size() - 1; from >= 2; --from) {
        newest.push_back(readSpan(file, spans[from], spans[from].begin));
        if (newest.back().isEmpty())
            return false;
        std::vector<RecordedRun> runs = firstRuns;
        std::vector<Unread> unread = firstUnread;
        if (!addUnreadRuns(spans, from, &runs, &unread))
            return false;
        const size_t unreadEnd = runs.size();
        for (size_t b = from; b < spans.size(); ++b) {
            const QByteArray& bytes = newest[spans.size() - 1 - b];
            // A change to a run left unread needs its files: the whole history is read then.
            if (readBlock(bytes.constData(), bytes.size(), false, true, &key, &runs, &unread) !=
                Damage::None)
                return false;
        }
        m_runs = std::move(runs);
        const int last = lastUndoable();
        if (last < 0 || size_t(last) < unreadEnd) {
            m_runs.clear();
            continue;
        }
        readUnread(&m_runs, &unread, size_t(last));
        *ours = key.volume == m_key.volume && key.pathInVolume == m_key.pathInVolume &&
                isThisFolder(key.kind, key.inode, key.birthNsec);
        for (const Span& span : spans)
            m_blockEnds.push_back({span.end, span.closeBytes});
        if (*ours)
            rememberLoaded(spans.back().end, int(spans.size()));
        else
            forgetLoaded();
        return true;
    }
    return false;
}

} // namespace renaming
