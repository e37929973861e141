/*
 * Works out the tag bytes that set a file's track number or put an old one back. planTrackTagEdit
 * reads the ten-byte ID3v2 header, then the whole tag plus four bytes of what follows it, then the
 * last 128 bytes, and asks the tags functions for the new ID3v2 head and ID3v1 tail. It also
 * records in `before` what the tags held, so that TrackTarget::restoring can later undo the
 * change. Each read error stops the plan with the system's error, and each parser refusal becomes
 * a TagProblem. holdsTarget tells whether the planned bytes leave the file as it is.
 */
#include "core/rename/TrackTagEdit.h"

#include "core/tags/Id3TrackEdit.h"
#include "platform/InPlaceWrite.h"

namespace renaming {

namespace {

// The first read takes exactly these ten header bytes, which is all id3v2TagSize needs to give the
// size.
constexpr int kId3HeaderSize = 10;
// A tag larger than this is no track list's: it is left alone as damaged.
constexpr qint64 kMaxTagBytes = qint64(64) << 20;
// Room a new or grown tag gets, so that the next edit fits in place.
constexpr int kNewPadding = 1024;
// Enough of the stream to see a frame header.
constexpr int kFrameHeaderBytes = 4;

// Only Version22 keeps a problem of its own; UnknownVersion, Unsynchronised, Checksummed and
// Damaged all become Damaged.
TagProblem problemOf(tags::TagRefusal refusal)
{
    switch (refusal) {
    case tags::TagRefusal::None:
        return TagProblem::None;
    case tags::TagRefusal::Version22:
        return TagProblem::Version22;
    default:
        return TagProblem::Damaged;
    }
}

// The returned edit has empty heads and tails, so callers must check `problem` before they use any
// bytes.
TrackTagEdit failed(TagProblem problem, int sysError = 0)
{
    TrackTagEdit edit;
    edit.problem = problem;
    edit.sysError = sysError;
    return edit;
}

// A whole frame from a restore wins over the text and is used as it is. With both empty the result
// is empty, which replaceTrackFrame takes as removing TRCK.
QByteArray frameFor(const TrackTarget& target, int version)
{
    if (!target.frame.isEmpty())
        return target.frame;
    if (target.text.isEmpty())
        return QByteArray();
    return tags::textFrame(version, "TRCK", target.text);
}

} // namespace

TrackTarget TrackTarget::numbered(int position, int count)
{
    TrackTarget target;
    target.text = QByteArray::number(position) + '/' + QByteArray::number(count);
    // The ID3v1.1 byte holds at most 255. For example, numbered(3, 12) gives the text "3/12" and
    // v1Track 3, while numbered(300, 400) gives -1, which leaves the old byte alone.
    target.v1Track = position <= 255 ? position : -1;
    return target;
}

TrackTarget TrackTarget::restoring(const TrackTagBefore& before)
{
    TrackTarget target;
    target.frame = before.oldFrame;
    target.v1Track = before.oldV1Track;
    // A file that had no ID3v2 tag gets its tag removed whole, not an empty tag.
    target.dropTag = !before.hadTag;
    return target;
}

TrackTagEdit planTrackTagEdit(const platform::InPlaceFile& file, const TrackTarget& target)
{
    QByteArray head;
    int e = file.readAt(0, kId3HeaderSize, &head);
    if (e != 0)
        return failed(TagProblem::SystemError, e);
    tags::TagRefusal refusal = tags::TagRefusal::None;
    const qint64 tagSize = tags::id3v2TagSize(head, &refusal);
    if (refusal != tags::TagRefusal::None)
        return failed(problemOf(refusal));
    // A size beyond the file means the header claims more bytes than the file holds.
    if (tagSize > kMaxTagBytes || tagSize > file.size())
        return failed(TagProblem::Damaged);

    TrackTagEdit edit;
    edit.fileSize = file.size();
    edit.inode = file.inode();
    QByteArray bytes;
    // The four bytes past the tag let startsWithMpegFrame check that audio begins right where the
    // tag ends.
    e = file.readAt(0, tagSize + kFrameHeaderBytes, &bytes);
    if (e != 0)
        return failed(TagProblem::SystemError, e);
    if (!tags::startsWithMpegFrame(bytes.mid(tagSize)))
        return failed(TagProblem::NotMpeg);
    edit.oldHead = bytes.left(tagSize);

    // The ID3v1 block is looked for only when it can lie wholly after the ID3v2 tag, so the two
    // never overlap.
    if (edit.fileSize >= tagSize + tags::kId3v1Size) {
        QByteArray last;
        e = file.readAt(edit.fileSize - tags::kId3v1Size, tags::kId3v1Size, &last);
        if (e != 0)
            return failed(TagProblem::SystemError, e);
        if (tags::isId3v1(last)) {
            edit.oldTail = last;
            edit.newTail = last;
            if (tags::isId3v11(last))
                edit.before.oldV1Track = quint8(last.at(126));
            // 1 or more sets the byte. 0 comes only from restoring a v1.1 block whose byte 126 was
            // zero, and clears the byte again. -1 leaves the tail as read.
            if (target.v1Track >= 1)
                edit.newTail = tags::withId3v1Track(last, target.v1Track);
            else if (target.v1Track == 0 && tags::isId3v11(last))
                edit.newTail[126] = '\0'; // a file that had no track byte gets none back
        }
    }

    // This is recorded before the dropTag branch, so a restore plan also records what it removes.
    edit.before.hadTag = tagSize > 0;
    if (target.dropTag) {
        if (tagSize > 0) {
            // The replacement is run only as a probe, to check the tag and take its old TRCK
            // frame. Its new tag is thrown away and newHead stays empty, so the whole tag goes.
            const tags::FrameEdit probe = tags::replaceTrackFrame(edit.oldHead, QByteArray());
            if (probe.refusal != tags::TagRefusal::None)
                return failed(problemOf(probe.refusal));
            edit.before.oldFrame = probe.oldFrame;
        }
        return edit;
    }
    // Without a tag and without a frame to write, newHead stays empty and the file stays without
    // an ID3v2 tag.
    if (tagSize == 0) {
        const QByteArray frame = frameFor(target, 3);
        edit.newHead = frame.isEmpty() ? QByteArray() : tags::newTagWith(frame, kNewPadding);
        return edit;
    }
    // The frame is built in the old tag's own version, so its size field uses that version's
    // encoding.
    const tags::FrameEdit replaced = tags::replaceTrackFrame(
        edit.oldHead, frameFor(target, tags::id3v2Version(edit.oldHead)), kNewPadding);
    if (replaced.refusal != tags::TagRefusal::None)
        return failed(problemOf(replaced.refusal));
    edit.newHead = replaced.tag;
    edit.before.oldFrame = replaced.oldFrame;
    return edit;
}

// A plan with a problem never counts as holding the target, so a failed read is never taken for
// "nothing to write".
bool holdsTarget(const TrackTagEdit& edit, const TrackTarget& target)
{
    if (edit.problem != TagProblem::None)
        return false;
    return edit.oldHead == edit.newHead && edit.oldTail == edit.newTail &&
           (!target.dropTag || edit.oldHead.isEmpty());
}

} // namespace renaming
