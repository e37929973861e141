/*
 * Turns tag records and tag targets into journal bytes and back, and checks a decoded record or
 * target list against the run's plan before a recovery acts on it. Each encoder and its decoder
 * stream the same fields in the same order at one fixed QDataStream version, so a field added to
 * one must go into the other at the same place. Decoders refuse stream errors and trailing bytes.
 * The fit checks bound every size, require rows the plan holds, and make the temporary names of
 * all copy records share one run prefix, carried from call to call through `runPrefix`.
 */
#include "core/rename/TagRecord.h"

#include "core/rename/RenameJournal.h"
#include "core/rename/RenamePlan.h"

#include <QDataStream>
#include <QIODevice>

namespace renaming {

namespace {

// An ID3v1 block is the last 128 bytes of the file.
constexpr int kId3v1Size = 128;
// Larger than any tag this program edits.
constexpr qint64 kMaxChangedBytes = qint64(64) << 20;
constexpr int kMaxTextBytes = 64;

// Either the ID3v1 block is left alone (both tails empty) or both tails are one whole block; one
// empty and one full is refused.
bool tailsFit(const TagRecord& record)
{
    if (record.oldTail.isEmpty() && record.newTail.isEmpty())
        return true;
    return record.oldTail.size() == kId3v1Size && record.newTail.size() == kId3v1Size;
}

// The ID3v1 track is checked to lie in -1 to 255, and the frame and the text are checked against
// their byte limits.
bool targetFits(const TrackTarget& target)
{
    return target.v1Track >= -1 && target.v1Track <= 255 &&
           target.frame.size() <= kMaxChangedBytes && target.text.size() <= kMaxTextBytes;
}

// The first name seen fixes `runPrefix`; every later one must carry the same prefix. For example,
// with an empty `runPrefix`, a copy name with prefix P sets it to P, and a displaced name with any
// other prefix is then refused.
bool temporaryNameFits(const QByteArray& name, QByteArray* runPrefix)
{
    const QByteArray prefix = RenameJournal::runPrefixOf(name);
    if (prefix.isEmpty() || !RenameJournal::isPlainName(name) ||
        (!runPrefix->isEmpty() && prefix != *runPrefix))
        return false;
    *runPrefix = prefix;
    return true;
}

} // namespace

QByteArray encodeTagRecord(const TagRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pinned so that the byte layout does not follow the Qt default; the decoder pins the same
    // version.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(record.method) << qint32(record.row) << record.name << record.inode
        << record.fileSize << record.offset << record.oldBytes << record.newBytes << record.oldTail
        << record.newTail << record.copyName << record.displacedName << record.target.text
        << record.target.frame << qint32(record.target.v1Track) << record.target.dropTag
        << record.before.hadTag << record.before.oldFrame << qint32(record.before.oldV1Track);
    return bytes;
}

bool decodeTagRecord(const QByteArray& bytes, TagRecord* record)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    // The enum and the ints are read into fixed-width locals first; the enum is checked before it
    // is cast.
    quint8 method = 0;
    qint32 row = -1;
    qint32 oldV1Track = -1;
    qint32 v1Track = -1;
    in >> method >> row >> record->name >> record->inode >> record->fileSize >> record->offset >>
        record->oldBytes >> record->newBytes >> record->oldTail >> record->newTail >>
        record->copyName >> record->displacedName >> record->target.text >> record->target.frame >>
        v1Track >> record->target.dropTag >> record->before.hadTag >> record->before.oldFrame >>
        oldV1Track;
    // A short input shows as a stream error and extra bytes as not at end; either way `record` may
    // be left partly filled.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    // A byte of 0, or of 3 and above, is no method this writes.
    if (method != quint8(TagRecord::Method::InPlace) && method != quint8(TagRecord::Method::Copy))
        return false;
    record->method = TagRecord::Method(method);
    record->row = row;
    record->before.oldV1Track = oldV1Track;
    record->target.v1Track = v1Track;
    return true;
}

bool tagRecordFits(const TagRecord& record, const RenamePlan& plan, QByteArray* runPrefix)
{
    if (record.row < 0 || record.row >= int(plan.rows().size()))
        return false;
    const RenamePlanRow& row = plan.rows()[size_t(record.row)];
    // A row in a group has been renamed by the time its tags are written, so its file is under the
    // new name; any other row keeps its old one.
    const QByteArray& name = row.group >= 0 ? row.newName : row.oldName;
    if (record.name != name || !RenameJournal::isPlainName(record.name))
        return false;
    if (record.before.oldV1Track < -1 || record.before.oldV1Track > 255 ||
        record.before.oldFrame.size() > kMaxChangedBytes || !targetFits(record.target))
        return false;
    // A copy record carries no byte spans, only two temporary names, which must differ and belong
    // to the run.
    if (record.method == TagRecord::Method::Copy) {
        return record.copyName != record.displacedName &&
               temporaryNameFits(record.copyName, runPrefix) &&
               temporaryNameFits(record.displacedName, runPrefix);
    }
    if (!tailsFit(record) || record.oldBytes.size() != record.newBytes.size() ||
        record.oldBytes.size() > kMaxChangedBytes || record.offset < 0 || record.fileSize < 0)
        return false;
    // An in-place record that changes neither the tag nor the ID3v1 block is refused.
    if (record.oldBytes.isEmpty() && record.oldTail.isEmpty())
        return false;
    // With a tail, the changed span must end before the last 128 bytes. For example, fileSize 1000
    // gives tailStart 872, so offset 10 with 900 bytes (ending at 910) is refused; `tailStart >=
    // 0` refuses a tail on a file shorter than 128 bytes.
    const qint64 tailStart =
        record.oldTail.isEmpty() ? record.fileSize : record.fileSize - kId3v1Size;
    return record.offset + record.oldBytes.size() <= tailStart && tailStart >= 0;
}

QByteArray encodeTagTargets(const TagTargets& targets)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << qint32(targets.size());
    for (const auto& [row, target] : targets)
        out << qint32(row) << target.text << target.frame << qint32(target.v1Track)
            << target.dropTag;
    return bytes;
}

bool decodeTagTargets(const QByteArray& bytes, TagTargets* targets)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    qint32 count = 0;
    in >> count;
    // Each takes a dozen bytes at the least: a count beyond the bytes is no count this wrote.
    if (in.status() != QDataStream::Ok || count < 0 || count > bytes.size() / 12)
        return false;
    // Default pairs are made first and then overwritten one by one in stream order.
    targets->assign(size_t(count), {});
    for (auto& [row, target] : *targets) {
        qint32 r = -1;
        qint32 v1Track = -1;
        in >> r >> target.text >> target.frame >> v1Track >> target.dropTag;
        row = r;
        target.v1Track = v1Track;
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

bool tagTargetsFit(const TagTargets& targets, const RenamePlan& plan)
{
    // Starting at -1 makes rows strictly ascending and not negative: rows 2 and 2 fail on the
    // second, and a row of -1 fails at once.
    int last = -1;
    for (const auto& [row, target] : targets) {
        if (row <= last || row >= int(plan.rows().size()) || !targetFits(target))
            return false;
        last = row;
    }
    return true;
}

} // namespace renaming
