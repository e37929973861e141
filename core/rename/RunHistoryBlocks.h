#pragma once

#include "core/rename/RunHistory.h"

#include <QByteArray>
#include <QtEndian>

#include <vector>

// The blocks of the binary history file, shared by its writer (RunHistoryBinary.cpp) and its
// reader (RunHistoryRecords.cpp); the format is told in RunHistoryBinary.cpp.

namespace renaming::historyblocks {

inline const QByteArray kFileTag = QByteArrayLiteral("ORVENRH4");
inline const QByteArray kEndTag = QByteArrayLiteral("ORVENRE4");
inline const QByteArray kSuffix = QByteArrayLiteral(".history");
inline const QByteArray kOwnPrefix = QByteArrayLiteral(".orven-");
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
QByteArray block(const QByteArray& payload, const Close& close);
// The same block made in `bytes`, which holds kSizeBytes of room for the size and then the
// payload: a large run's payload is never copied into a second buffer.
void closeBlock(QByteArray* bytes, const Close& close);
// The payload of a whole block of `size` bytes at `at`, with what its closing part says: false
// when the checksum or the sizes do not match.
bool openBlock(const char* at, qint64 size, Close* close, const char** payload,
               qint64* payloadSize);
QByteArray folderPart(const platform::FolderKey& key);
// What the closing part of a block after `runs` says.
Close closeOf(const std::vector<RecordedRun>& runs);

} // namespace renaming::historyblocks
