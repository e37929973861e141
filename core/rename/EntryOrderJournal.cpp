/*
 * Keeps a journal file inside the folder holding a plan, made of a staging entry name and the
 * entry names of a run, followed by fixed-size progress records, so that a run cut short can be
 * read back. create() writes the checksummed plan. After it, recordIntent(), voidIntent() and
 * recordAllOut() append and sync one record each, and they update m_lastIntent or m_allOut only
 * once the write succeeded. open() reads an existing journal through parse(), which rebuilds that
 * same state, and remove() deletes the file and syncs the folder.
 */
#include "core/rename/EntryOrderJournal.h"

#include "core/rename/JournalOpen.h"
#include "core/rename/RenameJournal.h"
#include "platform/SyncedFolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <unordered_set>

namespace renaming {

namespace {

// Plain characters, not objects: the staging name is asked for while other files' statics are
// still being made.
constexpr char kMagic[] = "ORVENEO1";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr char kStagingPrefix[] = ".orven-tmp-";
constexpr qsizetype kPrefixSize = sizeof(kStagingPrefix) - 1;
constexpr char kStagingSuffix[] = "-order";
constexpr qsizetype kSuffixSize = sizeof(kStagingSuffix) - 1;
constexpr int kLengthSize = 4;
constexpr int kDigestSize = 16;
// A record is 12 bytes: the type at offset 0, the extra at 2, the big-endian value at 4 and its
// check at 8, with bytes 1 and 3 left zero.
constexpr int kRecordSize = 12;
// A cap of 256 MiB, applied when reading and when create() counts room for the records.
constexpr qint64 kMaxBytes = qint64(256) << 20;
constexpr quint8 kAllOutRecord = 1;
constexpr quint8 kIntentRecord = 2;
constexpr quint8 kIntentVoidRecord = 3;

// Zeros, the usual remains of a write cut off by a power loss, never pass.
quint32 recordCheck(quint8 type, quint8 extra, quint32 value)
{
    return ((quint32(type) << 24) | (quint32(extra) << 8)) ^ (value * 0x85EBCA6Bu) ^ 0x3C6EF372u;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

QByteArray encodeRecord(quint8 type, quint8 extra, quint32 value)
{
    char record[kRecordSize] = {};
    record[0] = char(type);
    record[2] = char(extra);
    qToBigEndian(value, record + 4);
    qToBigEndian(recordCheck(type, extra, value), record + 8);
    return QByteArray(record, kRecordSize);
}

} // namespace

QByteArray EntryOrderJournal::fileName()
{
    return QByteArrayLiteral(".orven-order-journal");
}

// Lower-case hex without leading zeros, 1 to 8 digits for a 32-bit run: run 255 gives
// ".orven-tmp-ff-order", which isStagingName() accepts, while an upper-case form would fail its
// digit test.
QByteArray EntryOrderJournal::stagingNameFor(quint32 run)
{
    return QByteArray(kStagingPrefix) + QByteArray::number(run, 16) + kStagingSuffix;
}

bool EntryOrderJournal::isStagingName(const QByteArray& name)
{
    if (!name.startsWith(kStagingPrefix) || !name.endsWith(kStagingSuffix))
        return false;
    const qsizetype digits = name.size() - kPrefixSize - kSuffixSize;
    if (digits < 1 || digits > 8)
        return false;
    for (qsizetype k = kPrefixSize; k < kPrefixSize + digits; ++k) {
        if (!isHexDigit(name[k]))
            return false;
    }
    return true;
}

// Checked both before writing and after reading. Every name must be plain, must be neither the
// journal nor the staging entry, and must not appear twice.
bool EntryOrderJournal::planFits(const EntryOrderPlan& plan)
{
    if (!isStagingName(plan.stagingName) || plan.names.size() > size_t(kMaxEntries))
        return false;
    std::unordered_set<std::string> seen;
    seen.reserve(plan.names.size());
    for (const QByteArray& name : plan.names) {
        if (!RenameJournal::isPlainName(name) || name == fileName() || name == plan.stagingName ||
            !seen.insert(name.toStdString()).second)
            return false;
    }
    return true;
}

bool EntryOrderJournal::isHeld(const platform::SyncedFolder& folder)
{
    platform::SyncedFile file;
    // Only a Busy lock counts as held; a missing journal or any other open error reads as not
    // held.
    return platform::fileErrorOf(file.openLocked(folder, fileName())) == platform::FileError::Busy;
}

int EntryOrderJournal::create(const platform::SyncedFolder& folder, const EntryOrderPlan& plan)
{
    if (!planFits(plan))
        return platform::errorNumber(platform::FileError::Invalid);
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << plan.stagingName << qint32(plan.names.size());
        for (const QByteArray& name : plan.names)
            out << name;
    }
    QByteArray bytes(kMagic, kMagicSize);
    bytes.resize(kMagicSize + kLengthSize);
    qToBigEndian(quint32(payload.size()), bytes.data() + kMagicSize);
    bytes += payload;
    bytes += QCryptographicHash::hash(payload, QCryptographicHash::Md5);
    // Counts room for two records per name plus eight more against kMaxBytes up front: 1,000 names
    // count 2,008 records, or 24,096 bytes.
    if (bytes.size() + (2 * qint64(plan.names.size()) + 8) * kRecordSize > kMaxBytes)
        return platform::errorNumber(platform::FileError::TooLarge);

    if (const int e = writeJournalFile(m_file, folder, fileName(), bytes); e != 0)
        return e;
    // The in-memory state changes only after the file is written, so a failed create() leaves the
    // previous plan in place.
    m_plan = plan;
    m_lastIntent = Intent();
    m_allOut = false;
    return 0;
}

EntryOrderJournal::Load EntryOrderJournal::open(const platform::SyncedFolder& folder,
                                                QString* detail)
{
    return openJournal<Load>(
        m_file, folder, fileName(), kMaxBytes, detail,
        [this](const QByteArray& bytes, QString* problem) { return parse(bytes, problem); });
}

EntryOrderJournal::Load EntryOrderJournal::parse(const QByteArray& bytes, QString* detail)
{
    const QByteArray magic(kMagic, kMagicSize);
    const qsizetype headerSize = kMagicSize + kLengthSize;
    // A file shorter than the header whose bytes begin the magic, such as "ORV", was cut off while
    // being written; any other short start is not a journal.
    if (bytes.size() < headerSize)
        return magic.startsWith(bytes.left(kMagicSize)) ? Load::Incomplete : Load::Damaged;
    if (!bytes.startsWith(magic))
        return Load::Damaged;
    const qint64 payloadSize = qFromBigEndian<quint32>(bytes.constData() + kMagicSize);
    const qint64 planEnd = headerSize + payloadSize + kDigestSize;
    if (bytes.size() < planEnd)
        return Load::Incomplete;
    const QByteArray payload = bytes.mid(headerSize, payloadSize);
    if (QCryptographicHash::hash(payload, QCryptographicHash::Md5) !=
        bytes.mid(headerSize + payloadSize, kDigestSize)) {
        *detail = QStringLiteral("its plan does not match its checksum");
        return Load::Damaged;
    }
    EntryOrderPlan plan;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 count = 0;
    in >> plan.stagingName >> count;
    // The count is checked before any name is read, so a corrupt count cannot make resize()
    // allocate beyond kMaxEntries.
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxEntries) {
        *detail = QStringLiteral("its plan holds names this program never writes");
        return Load::Damaged;
    }
    plan.names.resize(size_t(count));
    for (QByteArray& name : plan.names)
        in >> name;
    // Trailing bytes in the payload, or a plan that planFits() rejects, also count as damage.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !planFits(plan)) {
        *detail = QStringLiteral("its plan holds names this program never writes");
        return Load::Damaged;
    }
    m_plan = std::move(plan);
    m_allOut = false;
    m_lastIntent = Intent();
    // Records are read up to the first that does not check: only the one being written when
    // the power went may be garbage, and the names in the two folders tell the rest.
    for (qint64 at = planEnd; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const char* record = bytes.constData() + at;
        const quint8 type = quint8(record[0]);
        const quint8 extra = quint8(record[2]);
        const quint32 value = qFromBigEndian<quint32>(record + 4);
        if (qFromBigEndian<quint32>(record + 8) != recordCheck(type, extra, value))
            break;
        // A trailing fragment shorter than 12 bytes is never read. The last valid intent wins and
        // a void record clears it; an all-out record counts only when its value equals the plan's
        // name count.
        if (type == kAllOutRecord && value == quint32(count))
            m_allOut = true;
        else if (type == kIntentRecord && value < quint32(count) &&
                 (extra == quint8(Direction::Out) || extra == quint8(Direction::Back)))
            m_lastIntent = {int(value), Direction(extra)};
        else if (type == kIntentVoidRecord && value == 0)
            m_lastIntent = Intent();
        else
            break;
    }
    return Load::Ok;
}

int EntryOrderJournal::append(quint8 type, quint8 extra, quint32 value)
{
    // Returns the first error, from the append or from the sync, so a record reported as written
    // has also been synced.
    const int e = m_file.append(encodeRecord(type, extra, value));
    return e == 0 ? m_file.sync() : e;
}

int EntryOrderJournal::recordAllOut()
{
    const int e = append(kAllOutRecord, 0, quint32(m_plan.names.size()));
    if (e == 0)
        m_allOut = true;
    return e;
}

int EntryOrderJournal::recordIntent(const Intent& intent)
{
    const int e = append(kIntentRecord, quint8(intent.direction), quint32(intent.entry));
    if (e == 0)
        m_lastIntent = intent;
    return e;
}

int EntryOrderJournal::voidIntent()
{
    const int e = append(kIntentVoidRecord, 0, 0);
    if (e == 0)
        m_lastIntent = Intent();
    return e;
}

bool EntryOrderJournal::lastIntent(Intent* intent) const
{
    // Returns false, leaving *intent untouched, when the stored entry is negative.
    if (m_lastIntent.entry < 0)
        return false;
    *intent = m_lastIntent;
    return true;
}

int EntryOrderJournal::remove(const platform::SyncedFolder& folder)
{
    const int e = m_file.removeAndClose(folder, fileName());
    // A journal that is already gone counts as removed; the folder sync then makes the removal
    // itself durable.
    if (e != 0 && platform::fileErrorOf(e) != platform::FileError::NotFound)
        return e;
    return folder.sync();
}

} // namespace renaming
