#pragma once

#include "core/rename/TrackTagEdit.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace renaming {

class RenamePlan;

// What a rename run's journal holds of one file whose tags it is about to write, so that a
// recovery can give the file either its old tags or its new ones, whole:
// - written in place (the new tag is as long as the old one): the bytes that change, old and
//   new, at their offset, and the ID3v1 block old and new, with the file's inode and size;
// - written as a copy put in place of the file (the tag's size changes): the names the copy and
//   the file it displaces take meanwhile, the new track text and what the old tags held; the
//   copy and the file are each whole at every moment, so the tags tell which one a name holds.
struct TagRecord
{
    enum class Method : quint8
    {
        InPlace = 1,
        Copy = 2,
    };

    Method method = Method::InPlace;
    int row = -1;
    QByteArray name;
    quint64 inode = 0;
    qint64 fileSize = 0;
    qint64 offset = 0;
    QByteArray oldBytes;
    QByteArray newBytes;
    QByteArray oldTail;
    QByteArray newTail;
    QByteArray copyName;
    QByteArray displacedName;
    TrackTarget target;
    TrackTagBefore before;
};

QByteArray encodeTagRecord(const TagRecord& record);
// False when the bytes are no record this program writes.
bool decodeTagRecord(const QByteArray& bytes, TagRecord* record);

// The rule the journal's writer keeps to and its reader checks: the record's row is one the plan
// holds, its name is the one that row's file has once its rename is done, the bytes it changes
// lie inside the file, and its temporary names are the run's own (`runPrefix`, taken from the
// first that has one when empty).
bool tagRecordFits(const TagRecord& record, const RenamePlan& plan, QByteArray* runPrefix);

// What a run writes into the tags: the rows of its plan whose files get tags, in ascending
// order, each with what its tags are to hold. Journalled with the plan, so that a recovery that
// finishes the run writes the tags the run had not reached.
using TagTargets = std::vector<std::pair<int, TrackTarget>>;
QByteArray encodeTagTargets(const TagTargets& targets);
bool decodeTagTargets(const QByteArray& bytes, TagTargets* targets);
// The rule for both: rows of the plan, ascending, each once, targets of bounded size.
bool tagTargetsFit(const TagTargets& targets, const RenamePlan& plan);

} // namespace renaming
