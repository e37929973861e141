#include "core/rename/RenameJournal.h"

#include "core/rename/JournalNames.h"
#include "core/rename/JournalOpen.h"
#include "core/rename/TagRecord.h"
#include "platform/SyncedFolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace renaming {

namespace {

// Version 2 adds each file's inode and the groups of swaps; a journal of version 1, left by an
// earlier version of the program, is still read.
const QByteArray kMagic = QByteArrayLiteral("ORVENRJ2");
const QByteArray kMagicVersion1 = QByteArrayLiteral("ORVENRJ1");
constexpr int kLengthSize = 4;
constexpr int kDigestSize = 16;
constexpr int kRecordSize = 12;
constexpr quint8 kMarkRecord = 1;
constexpr quint8 kPhaseRecord = 2;
constexpr quint8 kIntentRecord = 3;
constexpr quint8 kExchangeRecord = 4;
constexpr quint8 kExchangesRefusedRecord = 5;
// Its time in 48 bits: the top 16 in the mark and extra bytes.
constexpr quint8 kRunEndRecord = 6;
// What the run writes into the tags (TagTargets), written with the plan; its value is the length
// of the encoded targets that follow, themselves followed by their checksum.
constexpr quint8 kTagTargetsRecord = 7;
// A file's tags about to be written: its value is the length of the encoded TagRecord that
// follows, itself followed by its checksum.
constexpr quint8 kTagRecord = 8;
constexpr int kMaxRows = 10000000;

// Zeros, the usual remains of a write cut off by a power loss, never pass.
quint32 recordCheck(quint8 type, quint8 mark, quint8 extra, quint32 value)
{
    return ((quint32(type) << 24) | (quint32(mark) << 16) | (quint32(extra) << 8)) ^
           (value * 0x9E3779B1u) ^ 0xA5C3E1F7u;
}

bool isPlace(quint8 value)
{
    return value <= quint8(RenamePlan::Place::New);
}

// What a plan may hold, the one rule its writer keeps to and its reader checks: a row that is
// renamed has one name inside the folder for its old and its new name, and a temporary name only
// of the run's own; a row that is not renamed needs its old name alone (its new name, which may
// be what made it fail, is written empty; journals of earlier versions hold it, and it is never
// acted on).
bool rowFits(const RenamePlanRow& row, bool renamed, QByteArray* runPrefix)
{
    if (!RenameJournal::isPlainName(row.oldName))
        return false;
    if (!renamed)
        return row.tempName.isEmpty();
    if (!RenameJournal::isPlainName(row.newName))
        return false;
    if (row.tempName.isEmpty())
        return true;
    // Checked in place: every cycle of a run has a temporary name.
    const QByteArrayView prefix =
        QByteArrayView(row.tempName).first(journalnames::temporaryPrefixLength(row.tempName));
    if (prefix.isEmpty() || row.tempName.size() > journalnames::MaxNameBytes ||
        (!runPrefix->isEmpty() && prefix != *runPrefix))
        return false;
    if (runPrefix->isEmpty())
        *runPrefix = prefix.toByteArray();
    return true;
}

// Writes what QDataStream reads back, big-endian, into a buffer sized beforehand: a plan of
// many thousand rows costs a stream call, or an append, per field otherwise.
class PlanWriter
{
public:
    explicit PlanWriter(char* at) : m_at(at) {}

    template <typename T> void number(T value)
    {
        qToBigEndian(value, m_at);
        m_at += sizeof(T);
    }
    // A null array is told from an empty one, as the stream tells them.
    void bytes(const QByteArray& value)
    {
        number(value.isNull() ? quint32(0xFFFFFFFF) : quint32(value.size()));
        if (!value.isEmpty())
            std::memcpy(m_at, value.constData(), size_t(value.size()));
        m_at += value.size();
    }

private:
    char* m_at;
};

constexpr qsizetype kRowNumbersSize = 3 * 4 + 8 + 8 + 1 + 8;

QByteArray newNameOf(const RenamePlanRow& row)
{
    return row.group >= 0 ? row.newName : QByteArray();
}

void writeRow(PlanWriter& out, const RenamePlanRow& row)
{
    out.bytes(row.oldName);
    out.bytes(newNameOf(row));
    out.bytes(row.tempName);
    out.number(row.size);
    out.number(row.mtimeNsec);
    out.number(quint8(row.status));
    out.number(row.inode);
}

// The plan's bytes; empty when a row breaks the rule the reader checks.
// The plan's bytes after `head` bytes left for the caller, with room for its checksum after them:
// the journal is written from this one buffer, never a copy of a plan of many thousand rows.
QByteArray encodePlan(const RenamePlan& plan, QByteArray* runPrefix, qsizetype head)
{
    qsizetype size = 4 + 4;
    for (const RenamePlanRow& row : plan.rows()) {
        if (!rowFits(row, row.group >= 0, runPrefix))
            return QByteArray();
        size += kRowNumbersSize + row.oldName.size() + newNameOf(row).size() + row.tempName.size();
    }
    for (const RenameGroup& group : plan.groups())
        size += 1 + 1 + 4 + 4 * qsizetype(group.rows.size());
    QByteArray payload;
    payload.reserve(head + size + kDigestSize);
    payload.resize(head + size);
    PlanWriter out(payload.data() + head);
    out.number(qint32(plan.rows().size()));
    for (const RenamePlanRow& row : plan.rows())
        writeRow(out, row);
    out.number(qint32(plan.groups().size()));
    for (const RenameGroup& group : plan.groups()) {
        out.number(quint8(group.cycle));
        out.number(quint8(group.exchange));
        out.number(qint32(group.rows.size()));
        for (const int r : group.rows)
            out.number(qint32(r));
    }
    return payload;
}

// The old and new names of the rows that can still be read from a plan cut short or altered,
// up to the first row that cannot.
std::vector<std::pair<QByteArray, QByteArray>> namesStillReadable(const QByteArray& payload,
                                                                  bool version1)
{
    std::vector<std::pair<QByteArray, QByteArray>> names;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 rowCount = 0;
    in >> rowCount;
    for (qint32 r = 0; r < rowCount && r < kMaxRows; ++r) {
        RenamePlanRow row;
        quint8 status = 0;
        in >> row.oldName >> row.newName >> row.tempName >> row.size >> row.mtimeNsec >> status;
        if (!version1)
            in >> row.inode;
        if (in.status() != QDataStream::Ok || !RenameJournal::isPlainName(row.oldName))
            break;
        if (RenameJournal::isPlainName(row.newName))
            names.emplace_back(row.oldName, row.newName);
    }
    return names;
}

// Reads a plan back, refusing anything a plan this program wrote could not hold.
bool decodePlan(const QByteArray& payload, bool version1, RenamePlan* plan, QByteArray* runPrefix)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 rowCount = 0;
    in >> rowCount;
    if (rowCount < 0 || rowCount > kMaxRows)
        return false;
    std::vector<RenamePlanRow> rows(static_cast<size_t>(rowCount));
    for (RenamePlanRow& row : rows) {
        quint8 status = 0;
        in >> row.oldName >> row.newName >> row.tempName >> row.size >> row.mtimeNsec >> status;
        if (!version1)
            in >> row.inode;
        if (status > quint8(RenameStatus::Misplaced))
            return false;
        row.status = RenameStatus(status);
    }
    if (in.status() != QDataStream::Ok)
        return false;
    qint32 groupCount = 0;
    in >> groupCount;
    if (in.status() != QDataStream::Ok || groupCount < 0 || groupCount > rowCount)
        return false;
    std::vector<RenameGroup> groups(static_cast<size_t>(groupCount));
    std::vector<bool> used(rows.size(), false);
    for (RenameGroup& group : groups) {
        qint32 count = 0;
        in >> group.cycle;
        if (!version1)
            in >> group.exchange;
        in >> count;
        if (in.status() != QDataStream::Ok || count <= 0 || count > rowCount ||
            (group.exchange && (!group.cycle || count < 2)))
            return false;
        for (qint32 k = 0; k < count; ++k) {
            qint32 r = -1;
            in >> r;
            if (in.status() != QDataStream::Ok || r < 0 || r >= rowCount || used[size_t(r)])
                return false;
            used[size_t(r)] = true;
            group.rows.push_back(r);
        }
        if (group.cycle && rows[size_t(group.rows[0])].tempName.isEmpty())
            return false;
        // A swap is judged by the inodes found at the names: every file must have one.
        if (group.exchange && std::any_of(group.rows.begin(), group.rows.end(),
                                          [&rows](int r) { return rows[size_t(r)].inode == 0; }))
            return false;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    runPrefix->clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rowFits(rows[r], used[r], runPrefix))
            return false;
    }
    *plan = RenamePlan(std::move(rows), std::move(groups));
    return true;
}

QByteArray encodeRecord(quint8 type, quint8 mark, quint8 extra, quint32 value)
{
    char record[kRecordSize] = {};
    record[0] = char(type);
    record[1] = char(mark);
    record[2] = char(extra);
    qToBigEndian(value, record + 4);
    qToBigEndian(recordCheck(type, mark, extra, value), record + 8);
    return QByteArray(record, kRecordSize);
}

} // namespace

RenameJournal::RenameJournal(qint64 maxBytes) : m_maxBytes(maxBytes) {}

QByteArray RenameJournal::fileName()
{
    return QByteArrayLiteral(".orven-rename-journal");
}

bool RenameJournal::isPlainName(QByteArrayView name)
{
    return journalnames::isPlainName(name, fileName());
}

bool RenameJournal::isTemporaryName(const QByteArray& name)
{
    return journalnames::temporaryPrefixLength(name) > 0;
}

QByteArray RenameJournal::runPrefixOf(const QByteArray& name)
{
    return name.left(journalnames::temporaryPrefixLength(name));
}

bool RenameJournal::isHeld(const platform::SyncedFolder& folder)
{
    platform::SyncedFile file;
    return platform::fileErrorOf(file.openLocked(folder, fileName())) == platform::FileError::Busy;
}

int RenameJournal::create(const platform::SyncedFolder& folder, const RenamePlan& plan)
{
    return create(folder, RenamePlan(plan));
}

int RenameJournal::create(const platform::SyncedFolder& folder, RenamePlan&& plan)
{
    QByteArray runPrefix;
    const qsizetype head = kMagic.size() + kLengthSize;
    QByteArray bytes = encodePlan(plan, &runPrefix, head);
    // A plan its reader would refuse is never written: a recovery could not use it.
    if (bytes.isEmpty())
        return platform::errorNumber(platform::FileError::Invalid);
    std::memcpy(bytes.data(), kMagic.constData(), size_t(kMagic.size()));
    qToBigEndian(quint32(bytes.size() - head), bytes.data() + kMagic.size());
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes).sliced(head), QCryptographicHash::Md5);
    bytes += digest;
    if (!m_tagTargets.empty()) {
        if (!tagTargetsFit(m_tagTargets, plan))
            return platform::errorNumber(platform::FileError::Invalid);
        const QByteArray targets = encodeTagTargets(m_tagTargets);
        bytes += encodeRecord(kTagTargetsRecord, 0, 0, quint32(targets.size()));
        bytes += targets;
        bytes += QCryptographicHash::hash(targets, QCryptographicHash::Md5);
    }

    // Room for every record the run and a recovery after it can append: an intent per rename
    // both ways, two marks per group and the phase ends.
    const qint64 records = 2 * qint64(plan.totalSteps()) + 2 * qint64(plan.groups().size()) + 64;
    if (bytes.size() + records * kRecordSize > m_maxBytes)
        return platform::errorNumber(platform::FileError::TooLarge);

    if (const int e = writeJournalFile(m_file, folder, fileName(), bytes); e != 0)
        return e;
    m_plan = std::move(plan);
    m_runPrefix = runPrefix;
    m_tagRecords.clear();
    m_planDigest = digest;
    m_readableRows.clear();
    m_marks.assign(m_plan.groups().size(), Mark::None);
    m_lastIntent = Intent();
    m_exchangesEnd = 0;
    m_groupsDone = 0;
    m_runEnd = 0;
    m_recordsDamaged = false;
    return 0;
}

RenameJournal::Load RenameJournal::open(const platform::SyncedFolder& folder, QString* detail)
{
    return openJournal<Load>(
        m_file, folder, fileName(), m_maxBytes, detail,
        [this](const QByteArray& bytes, QString* problem) { return parse(bytes, problem); });
}

RenameJournal::Load RenameJournal::parse(const QByteArray& bytes, QString* detail)
{
    m_planDigest.clear();
    m_readableRows.clear();
    const int headerSize = kMagic.size() + kLengthSize;
    if (bytes.size() < kMagic.size())
        return kMagic.startsWith(bytes) || kMagicVersion1.startsWith(bytes) ? Load::Incomplete
                                                                            : Load::Damaged;
    const bool version1 = bytes.startsWith(kMagicVersion1);
    if (!bytes.startsWith(kMagic) && !version1)
        return Load::Damaged;
    if (bytes.size() < headerSize)
        return Load::Incomplete;
    const qint64 payloadSize = qFromBigEndian<quint32>(bytes.constData() + kMagic.size());
    const qint64 planEnd = headerSize + payloadSize + kDigestSize;
    if (bytes.size() < planEnd) {
        m_readableRows = namesStillReadable(bytes.mid(headerSize), version1);
        return Load::Incomplete;
    }
    const QByteArray payload = bytes.mid(headerSize, payloadSize);
    const QByteArray digest = QCryptographicHash::hash(payload, QCryptographicHash::Md5);
    if (digest != bytes.mid(headerSize + payloadSize, kDigestSize)) {
        m_readableRows = namesStillReadable(payload, version1);
        return Load::Damaged;
    }
    if (!decodePlan(payload, version1, &m_plan, &m_runPrefix)) {
        m_readableRows = namesStillReadable(payload, version1);
        *detail = QStringLiteral("its plan holds names this program never writes");
        return Load::Damaged;
    }
    m_planDigest = digest;
    readRecords(bytes, planEnd);
    return Load::Ok;
}

// The plan is whole; the records after it are read up to the first that does not check, so
// that a journal whose tail was damaged can still be finished or rolled back.
void RenameJournal::readRecords(const QByteArray& bytes, qint64 from)
{
    const int groupCount = int(m_plan.groups().size());
    const int rowCount = int(m_plan.rows().size());
    m_marks.assign(size_t(groupCount), Mark::None);
    m_lastIntent = Intent();
    m_exchangesEnd = 0;
    m_groupsDone = 0;
    m_runEnd = 0;
    m_recordsDamaged = false;
    m_tagTargets.clear();
    m_tagRecords.clear();
    QByteArray runPrefix = m_runPrefix;
    for (qint64 at = from, step = kRecordSize; at + kRecordSize <= bytes.size(); at += step) {
        step = kRecordSize;
        const char* record = bytes.constData() + at;
        const quint8 type = quint8(record[0]);
        const quint8 mark = quint8(record[1]);
        const quint8 extra = quint8(record[2]);
        const quint32 value = qFromBigEndian<quint32>(record + 4);
        const bool last = at + 2 * kRecordSize > bytes.size();
        const bool checks =
            qFromBigEndian<quint32>(record + 8) == recordCheck(type, mark, extra, value);
        if (checks && type == kMarkRecord && value < quint32(groupCount) &&
            (mark == quint8(Mark::Closing) || mark == quint8(Mark::Reverting))) {
            m_marks[value] = Mark(mark);
        } else if (checks && type == kPhaseRecord && value <= quint32(groupCount)) {
            m_groupsDone = qMax(m_groupsDone, int(value));
        } else if (checks && type == kIntentRecord && value < quint32(rowCount) &&
                   m_plan.rows()[value].group >= 0 && isPlace(mark) && isPlace(extra) &&
                   mark != extra) {
            m_lastIntent = {int(value), RenamePlan::Place(mark), RenamePlan::Place(extra)};
        } else if (checks && type == kExchangeRecord &&
                   qint64(value) + ((mark << 8) | extra) <= groupCount) {
            m_exchangesEnd = qMax(m_exchangesEnd, int(value) + ((mark << 8) | extra));
        } else if (checks && type == kExchangesRefusedRecord && value < quint32(groupCount)) {
            m_plan.dropExchangesFrom(int(value));
        } else if (checks && type == kRunEndRecord) {
            m_runEnd = (qint64(mark) << 40) | (qint64(extra) << 32) | qint64(value);
        } else if (checks && type == kTagTargetsRecord && at == from &&
                   readTagTargets(bytes, at + kRecordSize, value)) {
            step = kRecordSize + qint64(value) + kDigestSize;
        } else if (checks && type == kTagRecord &&
                   readTagRecord(bytes, at + kRecordSize, value, &runPrefix)) {
            step = kRecordSize + qint64(value) + kDigestSize;
        } else if (checks && (type == kTagRecord || type == kTagTargetsRecord)) {
            // A tag record cut off or altered counts as the one written when the power went
            // only when nothing follows it.
            m_recordsDamaged = at + kRecordSize + qint64(value) + kDigestSize < bytes.size();
            return;
        } else {
            // Only the record being written when the power went may be garbage.
            m_recordsDamaged = !last;
            return;
        }
    }
}

bool RenameJournal::readTagRecord(const QByteArray& bytes, qint64 at, quint32 length,
                                  QByteArray* runPrefix)
{
    if (at + qint64(length) + kDigestSize > bytes.size())
        return false;
    const QByteArray payload = bytes.mid(at, length);
    if (QCryptographicHash::hash(payload, QCryptographicHash::Md5) !=
        bytes.mid(at + length, kDigestSize))
        return false;
    TagRecord record;
    if (!decodeTagRecord(payload, &record) || !tagRecordFits(record, m_plan, runPrefix))
        return false;
    m_tagRecords.push_back(std::move(record));
    return true;
}

bool RenameJournal::readTagTargets(const QByteArray& bytes, qint64 at, quint32 length)
{
    if (at + qint64(length) + kDigestSize > bytes.size())
        return false;
    const QByteArray payload = bytes.mid(at, length);
    return QCryptographicHash::hash(payload, QCryptographicHash::Md5) ==
               bytes.mid(at + length, kDigestSize) &&
           decodeTagTargets(payload, &m_tagTargets) && tagTargetsFit(m_tagTargets, m_plan);
}

int RenameJournal::recordTags(const std::vector<TagRecord>& records)
{
    QByteArray bytes;
    QByteArray runPrefix = m_runPrefix;
    for (const TagRecord& record : records) {
        // A record its reader would refuse is never written: a recovery could not use it.
        if (!tagRecordFits(record, m_plan, &runPrefix))
            return platform::errorNumber(platform::FileError::Invalid);
        const QByteArray payload = encodeTagRecord(record);
        bytes += encodeRecord(kTagRecord, 0, 0, quint32(payload.size()));
        bytes += payload;
        bytes += QCryptographicHash::hash(payload, QCryptographicHash::Md5);
    }
    if (bytes.isEmpty())
        return 0;
    if (m_file.size() + bytes.size() > m_maxBytes)
        return platform::errorNumber(platform::FileError::TooLarge);
    int e = m_file.append(bytes);
    if (e == 0)
        e = m_file.sync();
    if (e != 0)
        return e;
    m_runPrefix = runPrefix;
    m_tagRecords.insert(m_tagRecords.end(), records.begin(), records.end());
    return 0;
}

bool RenameJournal::lastIntent(Intent* intent) const
{
    if (m_lastIntent.row < 0)
        return false;
    *intent = m_lastIntent;
    return true;
}

int RenameJournal::appendRecord(quint8 type, quint8 mark, quint8 extra, quint32 value, bool durable)
{
    const int e = m_file.append(encodeRecord(type, mark, extra, value));
    return e == 0 && durable ? m_file.sync() : e;
}

int RenameJournal::markAll(const std::vector<int>& groups, Mark mark)
{
    QByteArray records;
    records.reserve(qsizetype(groups.size()) * kRecordSize);
    for (const int g : groups)
        records += encodeRecord(kMarkRecord, quint8(mark), 0, quint32(g));
    int e = m_file.append(records);
    if (e == 0)
        e = m_file.sync();
    if (e != 0)
        return e;
    for (const int g : groups)
        m_marks[size_t(g)] = mark;
    return 0;
}

int RenameJournal::mark(int group, Mark mark)
{
    const int e = appendRecord(kMarkRecord, quint8(mark), 0, quint32(group), true);
    if (e == 0)
        m_marks[size_t(group)] = mark;
    return e;
}

int RenameJournal::recordIntent(const Intent& intent)
{
    const int e = appendRecord(kIntentRecord, quint8(intent.from), quint8(intent.to),
                               quint32(intent.row), true);
    if (e == 0)
        m_lastIntent = intent;
    return e;
}

int RenameJournal::recordExchanges(int firstGroup, int count)
{
    const int e = appendRecord(kExchangeRecord, quint8(count >> 8), quint8(count & 0xFF),
                               quint32(firstGroup), true);
    if (e == 0)
        m_exchangesEnd = qMax(m_exchangesEnd, firstGroup + count);
    return e;
}

int RenameJournal::refuseExchangesFrom(int group)
{
    const int e = appendRecord(kExchangesRefusedRecord, 0, 0, quint32(group), true);
    if (e == 0)
        m_plan.dropExchangesFrom(group);
    return e;
}

int RenameJournal::endPhase(int groupsDone)
{
    const int e = appendRecord(kPhaseRecord, 0, 0, quint32(groupsDone), true);
    if (e != 0)
        return e;
    m_groupsDone = groupsDone;
    return 0;
}

int RenameJournal::recordRunEnd(qint64 msecs)
{
    const int e =
        appendRecord(kRunEndRecord, quint8(msecs >> 40), quint8(msecs >> 32), quint32(msecs), true);
    if (e == 0)
        m_runEnd = msecs;
    return e;
}

int RenameJournal::remove(const platform::SyncedFolder& folder)
{
    const int e = m_file.removeAndClose(folder, fileName());
    if (e != 0 && platform::fileErrorOf(e) != platform::FileError::NotFound)
        return e;
    return folder.sync();
}

} // namespace renaming
