#include "core/rename/RunHistory.h"
#include "core/rename/RunHistoryBlocks.h"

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
        Close close;
        const char* payload = nullptr;
        qint64 payloadBytes = 0;
        if (!ended || !openBlock(bytes.constData() + at, size, &close, &payload, &payloadBytes))
            return Damage::Unreadable;
        Reader in(payload, payloadBytes);
        if (blocks == 0 && !readFolderPart(in, &key))
            return Damage::Unreadable;
        while (!in.atEnd()) {
            quint8 tag = 0;
            if (!in.u8(&tag) ||
                (tag != quint8(kRunTag) && tag != quint8(kChangeTag) && tag != quint8(kTagsTag)))
                return Damage::Unreadable;
            const Damage damage = tag == quint8(kRunTag)    ? readRun(in, &m_runs, &unread, m_skim)
                                  : tag == quint8(kTagsTag) ? readTags(in, &m_runs, &unread)
                                                            : readChange(in, &m_runs, &unread);
            if (damage != Damage::None)
                return damage;
        }
        const Close now = closeOf(m_runs);
        if (close.runs != now.runs || close.lastSerial != now.lastSerial ||
            close.undoing != now.undoing)
            return Damage::Unreadable;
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

} // namespace renaming
