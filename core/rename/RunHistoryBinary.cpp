#include "core/rename/RunHistory.h"

#include "core/rename/RenameJournal.h"
#include "platform/FileLock.h"
#include "platform/SyncedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

// How a history is kept in its file, in binary: the file's tag, then blocks. A block is its
// payload's size, the payload, and a closing part: the payload's size again, the newest run's
// serial, the number of runs, whether an undo is under way, a checksum over the block up to
// there (Blake2b: several times as fast as SHA-256 over a history of many runs), and an end tag.
// The first block's payload names the folder and holds the runs; a later block holds new runs, or
// changes to runs already held (a new state, files gone back), so that recording a run or an undo
// costs what it did, not what the folder's past holds. Integers are little-endian; names are their
// bytes, counted. The closing part is read from the file's end to append without reading the whole.
// A kill during an append leaves a block that is not whole at the end (past the end, or without its
// end tag): it and what follows are no part of the history, and the next change writes the history
// again without them. A whole block whose checksum does not match is damage: the history is
// refused.

namespace renaming {

namespace {

using platform::IdentityKind;

const QByteArray kFileTag = QByteArrayLiteral("ORVENRH4");
const QByteArray kEndTag = QByteArrayLiteral("ORVENRE4");
const QByteArray kSuffix = QByteArrayLiteral(".history");
const QByteArray kOwnPrefix = QByteArrayLiteral(".orven-");
constexpr qint64 kSizeBytes = 8;
constexpr qint64 kHashBytes = 32;
// The payload's size, the serial, the runs, the undo flag, the checksum and the end tag.
constexpr qint64 kCloseBytes = 8 + 8 + 8 + 1 + kHashBytes + 8;
constexpr char kRunTag = 'R';
constexpr char kChangeTag = 'C';
// What the tags of a run's files held before the run wrote them, after the run's 'R'.
constexpr char kTagsTag = 'T';
// A TRCK frame larger than this is not recorded: the undo then leaves that file's tags.
constexpr int kMaxRecordedFrame = 0xFFFF;
constexpr int kMaxFingerprint = 64;
// Blocks appended before the history is written again as one: a bound on what reading costs.
constexpr int kMaxBlocks = 4 * RunHistory::kMaxRuns;

void putU8(QByteArray* out, quint8 value)
{
    out->append(char(value));
}

void putU16(QByteArray* out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out->append(bytes, 2);
}

void putU32(QByteArray* out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out->append(bytes, 4);
}

void putU64(QByteArray* out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out->append(bytes, 8);
}

void putName(QByteArray* out, const QByteArray& name)
{
    putU16(out, quint16(name.size()));
    out->append(name);
}

// Reads fields from untrusted bytes: every read checks what is left.
class Reader
{
public:
    Reader(const char* at, qint64 size) : m_at(at), m_end(at + size) {}

    bool atEnd() const { return m_at == m_end; }
    qint64 left() const { return qint64(m_end - m_at); }
    bool u8(quint8* value) { return fixed(value); }
    bool u16(quint16* value) { return fixed(value); }
    bool u32(quint32* value) { return fixed(value); }
    bool u64(quint64* value) { return fixed(value); }
    bool i64(qint64* value)
    {
        quint64 raw = 0;
        if (!fixed(&raw))
            return false;
        *value = qint64(raw);
        return true;
    }
    bool bytes(qint64 count, QByteArray* out)
    {
        if (count > left())
            return false;
        *out = QByteArray(m_at, count);
        m_at += count;
        return true;
    }
    bool name(QByteArray* out)
    {
        quint16 size = 0;
        return u16(&size) && bytes(size, out);
    }
    bool name(QByteArrayView* out)
    {
        quint16 size = 0;
        if (!u16(&size) || size > left())
            return false;
        *out = QByteArrayView(m_at, size);
        m_at += size;
        return true;
    }
    const char* position() const { return m_at; }
    void skip(qint64 count) { m_at += count; }

private:
    template <typename T> bool fixed(T* value)
    {
        if (qint64(sizeof(T)) > left())
            return false;
        *value = qFromLittleEndian<T>(m_at);
        m_at += sizeof(T);
        return true;
    }

    const char* m_at;
    const char* m_end;
};

struct Close
{
    quint64 lastSerial = 0;
    quint64 runs = 0;
    bool undoing = false;
};

// A whole block: its size, `payload` and its closing part.
QByteArray block(const QByteArray& payload, const Close& close)
{
    QByteArray bytes;
    bytes.reserve(payload.size() + kSizeBytes + kCloseBytes);
    putU64(&bytes, quint64(payload.size()));
    bytes.append(payload);
    putU64(&bytes, quint64(payload.size()));
    putU64(&bytes, close.lastSerial);
    putU64(&bytes, close.runs);
    putU8(&bytes, close.undoing ? 1 : 0);
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256));
    bytes.append(kEndTag);
    return bytes;
}

// The payload of a whole block that begins at `at` and ends at `end`, with what its closing
// part says: false when the checksum or the sizes do not match.
bool openBlock(const char* at, qint64 size, Close* close, const char** payload, qint64* payloadSize)
{
    if (size < kSizeBytes + kCloseBytes)
        return false;
    Reader head(at, kSizeBytes);
    Reader tail(at + size - kCloseBytes, kCloseBytes);
    quint64 first = 0;
    quint64 second = 0;
    quint8 undoing = 0;
    const qint64 hashedBytes = size - kHashBytes - qint64(kEndTag.size());
    if (!head.u64(&first) || first != quint64(size - kSizeBytes - kCloseBytes) ||
        !tail.u64(&second) || second != first || !tail.u64(&close->lastSerial) ||
        !tail.u64(&close->runs) || !tail.u8(&undoing) || undoing > 1 ||
        QByteArrayView(QCryptographicHash::hash(QByteArrayView(at, hashedBytes),
                                                QCryptographicHash::Blake2b_256)) !=
            QByteArrayView(at + hashedBytes, kHashBytes))
        return false;
    close->undoing = undoing == 1;
    *payload = at + kSizeBytes;
    *payloadSize = qint64(first);
    return true;
}

QByteArray folderPart(const platform::FolderKey& key)
{
    QByteArray bytes;
    putU32(&bytes, quint32(key.volume.size()));
    bytes.append(key.volume);
    putU32(&bytes, quint32(key.pathInVolume.size()));
    bytes.append(key.pathInVolume);
    putU8(&bytes, quint8(key.kind));
    putU64(&bytes, key.inode);
    putU64(&bytes, quint64(key.birthNsec));
    return bytes;
}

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

// `run` as the history holds it, with the serial and state given.
void putRun(QByteArray* out, const RecordedRun& run, quint64 serial, RecordedRun::State state)
{
    putU8(out, quint8(kRunTag));
    putU64(out, serial);
    putU64(out, quint64(run.finishedMsecs));
    putU8(out, quint8(state));
    putU32(out, quint32(run.files.size()));
    for (const RecordedFile& file : run.files) {
        const platform::FileIdentity& id = file.identity;
        putName(out, file.oldName);
        putName(out, file.newName);
        putU8(out, file.back ? 1 : 0);
        putU8(out, quint8(id.kind));
        putU64(out, id.inode);
        putU64(out, quint64(id.birthNsec));
        putU64(out, id.generation);
        putU64(out, quint64(id.size));
        putU64(out, quint64(id.mtimeNsec));
        putU8(out, quint8(id.fingerprint.size()));
        out->append(id.fingerprint);
    }
    std::vector<quint32> tagged;
    for (size_t f = 0; f < run.files.size(); ++f) {
        if (run.files[f].tagged && run.files[f].tagBefore.oldFrame.size() <= kMaxRecordedFrame)
            tagged.push_back(quint32(f));
    }
    if (tagged.empty())
        return;
    putU8(out, quint8(kTagsTag));
    putU64(out, serial);
    putU32(out, quint32(tagged.size()));
    for (const quint32 f : tagged) {
        const TrackTagBefore& before = run.files[f].tagBefore;
        putU32(out, f);
        putU8(out, before.hadTag ? 1 : 0);
        putU16(out, quint16(before.oldV1Track + 1));
        putName(out, before.oldFrame);
    }
}

void putRun(QByteArray* out, const RecordedRun& run)
{
    putRun(out, run, run.serial, run.state);
}

// Where the records of a run left unread are, so that it can be read later from the same
// bytes; and the files its changes marked back.
struct Unread
{
    const char* files = nullptr; // null: the run was read whole
    const char* filesEnd = nullptr;
    const char* tags = nullptr;
    const char* tagsEnd = nullptr;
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
    if (skipped)
        unread->back().tags = at;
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
        unread->back().tagsEnd = in.position();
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
    if (!where.tags)
        return;
    Reader tags(where.tags, qint64(where.tagsEnd - where.tags));
    std::vector<RecordedRun> one;
    one.push_back(std::move(run));
    std::vector<Unread> read(1);
    readTags(tags, &one, &read);
    run = std::move(one.back());
}

void putChange(QByteArray* out, const RecordedRun& run, const std::vector<quint32>& back)
{
    putU8(out, quint8(kChangeTag));
    putU64(out, run.serial);
    putU8(out, quint8(run.state));
    putU32(out, quint32(back.size()));
    for (const quint32 index : back)
        putU32(out, index);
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

bool isUndoing(const std::vector<RecordedRun>& runs)
{
    return std::any_of(runs.begin(), runs.end(), [](const RecordedRun& run) {
        return run.state == RecordedRun::State::Undoing;
    });
}

Close closeOf(const std::vector<RecordedRun>& runs)
{
    return {runs.empty() ? 0 : runs.back().serial, runs.size(), isUndoing(runs)};
}

} // namespace

RunHistory::Damage recordedNameDamage(QByteArrayView oldName, QByteArrayView newName)
{
    if (!RenameJournal::isPlainName(oldName) || !RenameJournal::isPlainName(newName))
        return RunHistory::Damage::BadName;
    // The program's own names (temporary names, the journal, journals set aside) all begin
    // so; no run gives a file such a name for longer than the run.
    if (oldName.startsWith(kOwnPrefix) || newName.startsWith(kOwnPrefix))
        return RunHistory::Damage::TemporaryName;
    return RunHistory::Damage::None;
}

bool RunHistory::isBinary(const QByteArray& bytes)
{
    return bytes.startsWith(kFileTag);
}

RunHistory::Damage RunHistory::parseBinary(const QByteArray& bytes, bool* ours)
{
    platform::FolderKey key;
    qint64 at = kFileTag.size();
    int blocks = 0;
    bool whole = true;
    std::vector<Unread> unread;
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
    if (*ours && whole)
        rememberLoaded(bytes.size(), blocks);
    return Damage::None;
}

void RunHistory::forgetLoaded()
{
    m_loaded.clear();
    m_loadedSize = -1;
    m_loadedBlocks = 0;
    m_fileBytes.clear();
}

void RunHistory::rememberLoaded(qint64 size, int blocks)
{
    const QByteArray bytes = m_fileBytes;
    forgetLoaded();
    if (blocks >= kMaxBlocks)
        return;
    m_fileBytes = bytes;
    m_loadedSize = size;
    m_loadedBlocks = blocks;
    m_loaded.reserve(m_runs.size());
    for (const RecordedRun& run : m_runs) {
        LoadedRun loaded{run.serial, run.state, {}};
        loaded.back.reserve(run.files.size());
        for (const RecordedFile& file : run.files)
            loaded.back.push_back(file.back);
        m_loaded.push_back(std::move(loaded));
    }
}

QByteArray RunHistory::encode() const
{
    QByteArray payload = folderPart(m_key);
    for (const RecordedRun& run : m_runs)
        putRun(&payload, run);
    return kFileTag + block(payload, closeOf(m_runs));
}

bool RunHistory::changesSinceLoad(QByteArray* payload) const
{
    if (m_loadedSize < 0 || m_runs.size() < m_loaded.size())
        return false;
    for (size_t i = 0; i < m_loaded.size(); ++i) {
        const LoadedRun& loaded = m_loaded[i];
        const RecordedRun& run = m_runs[i];
        if (run.serial != loaded.serial || run.files.size() != loaded.back.size())
            return false;
        std::vector<quint32> back;
        for (size_t f = 0; f < run.files.size(); ++f) {
            // A file is never recorded as not back again: that takes the whole history.
            if (loaded.back[f] && !run.files[f].back)
                return false;
            if (!loaded.back[f] && run.files[f].back)
                back.push_back(quint32(f));
        }
        if (run.state != loaded.state || !back.empty())
            putChange(payload, run, back);
    }
    for (size_t i = m_loaded.size(); i < m_runs.size(); ++i)
        putRun(payload, m_runs[i]);
    return true;
}

int RunHistory::appendChanges(const platform::SyncedFolder& dir, bool* appended)
{
    *appended = false;
    QByteArray payload;
    if (!changesSinceLoad(&payload))
        return 0;
    if (payload.isEmpty()) {
        *appended = true;
        return 0;
    }
    const QByteArray bytes = block(payload, closeOf(m_runs));
    platform::SyncedFile file;
    // The file must still be the one read, under the lock held since.
    if (m_loadedSize + bytes.size() > kMaxBytes ||
        file.openLocked(dir, m_fileName + kSuffix) != 0 || file.size() != m_loadedSize)
        return 0;
    if (const int e = file.append(bytes); e != 0)
        return e;
    if (const int e = file.sync(); e != 0)
        return e;
    *appended = true;
    // The runs held now are what the file holds: the next change follows on without reading it.
    if (m_fileBytes.isEmpty()) {
        forgetLoaded();
        return 0;
    }
    m_fileBytes.append(bytes);
    rememberLoaded(m_fileBytes.size(), m_loadedBlocks + 1);
    return 0;
}

int RunHistory::append(const RecordedRun& run, bool* appended)
{
    *appended = false;
    // Only a folder the volume tells by its birth is told from the history's first bytes.
    if (m_keyError != 0 || m_key.kind != IdentityKind::BirthTime)
        return 0;
    platform::FileLock lock;
    if (!QDir().mkpath(historyDir()) ||
        lock.lock(QFile::encodeName(filePath() + QStringLiteral(".lock")), true) != 0)
        return 0;
    const platform::SyncedFolder dir(QFile::encodeName(historyDir()));
    platform::SyncedFile file;
    if (!dir.isOpen() || file.openLocked(dir, m_fileName + kSuffix) != 0)
        return 0;
    const qint64 size = file.size();
    // The history must be this folder's, and end with a whole block.
    const QByteArray folder = folderPart(m_key);
    const qint64 headSize = kFileTag.size() + kSizeBytes + folder.size();
    QByteArray head;
    QByteArray tail;
    if (size < headSize + kCloseBytes || file.readAt(0, headSize, &head) != 0 ||
        !head.startsWith(kFileTag) || !head.endsWith(folder) ||
        file.readAt(size - kCloseBytes, kCloseBytes, &tail) != 0 || tail.size() != kCloseBytes)
        return 0;
    Reader tailReader(tail.constData(), tail.size());
    quint64 payloadSize = 0;
    if (!tailReader.u64(&payloadSize) ||
        payloadSize > quint64(size - kFileTag.size() - kSizeBytes - kCloseBytes))
        return 0;
    const qint64 blockSize = qint64(payloadSize) + kSizeBytes + kCloseBytes;
    QByteArray last;
    Close close;
    const char* payload = nullptr;
    qint64 payloadBytes = 0;
    if (file.readAt(size - blockSize, blockSize, &last) != 0 || last.size() != blockSize ||
        !last.endsWith(kEndTag) ||
        !openBlock(last.constData(), blockSize, &close, &payload, &payloadBytes) || close.undoing ||
        close.runs >= quint64(kMaxRuns))
        return 0;
    const quint64 serial = close.lastSerial + 1;
    QByteArray runPayload;
    // A file's record is its names and some 50 bytes.
    runPayload.reserve(qsizetype(run.files.size()) * 80 + 64);
    putRun(&runPayload, run, serial, RecordedRun::State::Done);
    const QByteArray bytes = block(runPayload, {serial, close.runs + 1, false});
    if (size + bytes.size() > kMaxBytes)
        return 0;
    meetUpdateHook();
    if (const int e = file.append(bytes); e != 0)
        return e;
    if (const int e = file.sync(); e != 0)
        return e;
    // The runs held here, if any, are no longer what the file holds.
    forgetLoaded();
    *appended = true;
    return 0;
}

} // namespace renaming
