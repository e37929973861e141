#include "core/rename/RunHistory.h"
#include "core/rename/RunHistoryBlocks.h"

#include "core/rename/RenameJournal.h"
#include "platform/FileLock.h"
#include "platform/SyncedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

using namespace historyblocks;

namespace {

using platform::IdentityKind;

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

// The bytes of one file's record.
qsizetype fileRecordSize(const RecordedFile& file)
{
    return 2 + file.oldName.size() + 2 + file.newName.size() + 2 + 5 * 8 + 1 +
           file.identity.fingerprint.size();
}

// One file's record, written in place: a run of many thousand files costs an append per field
// otherwise.
void putFile(QByteArray* out, const RecordedFile& file)
{
    const platform::FileIdentity& id = file.identity;
    const qsizetype at = out->size();
    out->resize(at + fileRecordSize(file));
    char* to = out->data() + at;
    const auto name = [&to](const QByteArray& bytes) {
        qToLittleEndian(quint16(bytes.size()), to);
        if (!bytes.isEmpty())
            std::memcpy(to + 2, bytes.constData(), size_t(bytes.size()));
        to += 2 + bytes.size();
    };
    const auto u64 = [&to](quint64 value) {
        qToLittleEndian(value, to);
        to += 8;
    };
    name(file.oldName);
    name(file.newName);
    *to++ = char(file.back ? 1 : 0);
    *to++ = char(id.kind);
    u64(id.inode);
    u64(quint64(id.birthNsec));
    u64(id.generation);
    u64(quint64(id.size));
    u64(quint64(id.mtimeNsec));
    *to++ = char(quint8(id.fingerprint.size()));
    if (!id.fingerprint.isEmpty())
        std::memcpy(to, id.fingerprint.constData(), size_t(id.fingerprint.size()));
}

} // namespace

namespace historyblocks {

// A whole block: its size, `payload` and its closing part.
QByteArray block(const QByteArray& payload, const Close& close)
{
    QByteArray bytes;
    bytes.reserve(payload.size() + kSizeBytes + kCloseBytes);
    bytes.resize(kSizeBytes);
    bytes.append(payload);
    closeBlock(&bytes, close);
    return bytes;
}

void closeBlock(QByteArray* bytes, const Close& close)
{
    const quint64 payloadSize = quint64(bytes->size() - kSizeBytes);
    qToLittleEndian(payloadSize, bytes->data());
    putU64(bytes, payloadSize);
    putU64(bytes, close.lastSerial);
    putU64(bytes, close.runs);
    putU8(bytes, close.undoing ? 1 : 0);
    bytes->append(QCryptographicHash::hash(*bytes, QCryptographicHash::Blake2b_256));
    bytes->append(kEndTag);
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

} // namespace historyblocks

namespace {

// `run` as the history holds it, with the serial and state given.
void putRun(QByteArray* out, const RecordedRun& run, quint64 serial, RecordedRun::State state)
{
    putU8(out, quint8(kRunTag));
    putU64(out, serial);
    putU64(out, quint64(run.finishedMsecs));
    putU8(out, quint8(state));
    putU32(out, quint32(run.files.size()));
    for (const RecordedFile& file : run.files)
        putFile(out, file);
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

void putChange(QByteArray* out, const RecordedRun& run, const std::vector<quint32>& back)
{
    putU8(out, quint8(kChangeTag));
    putU64(out, run.serial);
    putU8(out, quint8(run.state));
    putU32(out, quint32(back.size()));
    const qsizetype at = out->size();
    out->resize(at + 4 * qsizetype(back.size()));
    for (size_t i = 0; i < back.size(); ++i)
        qToLittleEndian(back[i], out->data() + at + 4 * qsizetype(i));
}

bool isUndoing(const std::vector<RecordedRun>& runs)
{
    return std::any_of(runs.begin(), runs.end(), [](const RecordedRun& run) {
        return run.state == RecordedRun::State::Undoing;
    });
}

} // namespace

namespace historyblocks {

Close closeOf(const std::vector<RecordedRun>& runs)
{
    return {runs.empty() ? 0 : runs.back().serial, runs.size(), isUndoing(runs)};
}

} // namespace historyblocks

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

void RunHistory::forgetLoaded()
{
    m_loaded.clear();
    m_loadedSize = -1;
    m_loadedBlocks = 0;
    m_blockEnds.clear();
}

void RunHistory::rememberLoaded(qint64 size, int blocks)
{
    std::vector<BlockEnd> ends = std::move(m_blockEnds);
    forgetLoaded();
    if (blocks >= kMaxBlocks)
        return;
    m_blockEnds = std::move(ends);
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

bool RunHistory::fileUnchanged() const
{
    if (m_blockEnds.empty())
        return false;
    // Each block's closing part holds the checksum of the block: the same closing parts where
    // the blocks end, in a file of the same size, are the same bytes.
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() != m_blockEnds.back().end)
        return false;
    return std::all_of(m_blockEnds.begin(), m_blockEnds.end(), [&file](const BlockEnd& block) {
        return file.seek(block.end - kCloseBytes) && file.read(kCloseBytes) == block.close;
    });
}

qint64 RunHistory::recordBytes(const RecordedRun& run)
{
    // The run's numbers, then each file's names, numbers and fingerprint, and its tags.
    qint64 bytes = 1 + 8 + 8 + 1 + 4 + 1 + 8 + 4;
    for (const RecordedFile& file : run.files) {
        bytes += 2 + file.oldName.size() + 2 + file.newName.size() + 2 + 5 * 8 + 1 +
                 file.identity.fingerprint.size();
        if (file.tagged)
            bytes += 4 + 1 + 2 + 2 + file.tagBefore.oldFrame.size();
    }
    return bytes;
}

QByteArray RunHistory::encode(std::vector<BlockEnd>* ends) const
{
    // A block a run, so that an append after it checks one run's block, not the whole file.
    QByteArray bytes = kFileTag;
    QByteArray payload = folderPart(m_key);
    Close close;
    ends->clear();
    for (const RecordedRun& run : m_runs) {
        putRun(&payload, run);
        close = {run.serial, close.runs + 1,
                 close.undoing || run.state == RecordedRun::State::Undoing};
        bytes += block(payload, close);
        ends->push_back({bytes.size(), bytes.right(kCloseBytes)});
        payload.clear();
    }
    if (m_runs.empty())
        bytes += block(payload, close);
    return bytes;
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
    if (m_blockEnds.empty()) {
        forgetLoaded();
        return 0;
    }
    const qint64 size = m_loadedSize + bytes.size();
    m_blockEnds.push_back({size, bytes.right(kCloseBytes)});
    rememberLoaded(size, m_loadedBlocks + 1);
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
    Close close;
    {
        // The last block is read whole to be checked, and let go before the new one is made.
        QByteArray last;
        const char* payload = nullptr;
        qint64 payloadBytes = 0;
        if (file.readAt(size - blockSize, blockSize, &last) != 0 || last.size() != blockSize ||
            !last.endsWith(kEndTag) ||
            !openBlock(last.constData(), blockSize, &close, &payload, &payloadBytes) ||
            close.undoing || close.runs >= quint64(kMaxRuns))
            return 0;
    }
    const quint64 serial = close.lastSerial + 1;
    // Room for the whole block at once (the tags a run wrote, rare, may make it grow).
    qsizetype recordBytes = 64;
    for (const RecordedFile& file : run.files)
        recordBytes += fileRecordSize(file);
    QByteArray bytes;
    bytes.reserve(recordBytes + kSizeBytes + kCloseBytes);
    bytes.resize(kSizeBytes);
    putRun(&bytes, run, serial, RecordedRun::State::Done);
    closeBlock(&bytes, {serial, close.runs + 1, false});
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
