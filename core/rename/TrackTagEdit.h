#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {
class InPlaceFile;
}

namespace renaming {

// Why a file's track number could not be written into its tags.
enum class TagProblem : quint8
{
    None,
    ReadOnly,   // its permissions or its volume forbid writing
    NotAFile,   // a link, a folder, a FIFO, a device, or a file with other names
    NotMpeg,    // what follows its tag is no MP3 stream
    Damaged,    // its tag cannot be read as one this program edits byte for byte
    Version22,  // an ID3v2.2 tag, left alone
    Changed,    // it is not the file the run found (someone else changed it meanwhile)
    SystemError // reading or writing failed: the system's error tells
};

// What a file's tags said of its track before a run wrote them: what puts them back.
struct TrackTagBefore
{
    bool hadTag = false; // an ID3v2 tag at all
    QByteArray oldFrame; // its TRCK frame, header included; empty when it had none
    int oldV1Track = -1; // the ID3v1.1 track byte; -1 without an ID3v1.1 tag
};

// What a file's tags are to become.
struct TrackTarget
{
    // The TRCK text ("3/12"), made a frame of the tag's own version; or, when `frame` is set,
    // that whole frame as it is. Both empty: no TRCK frame.
    QByteArray text;
    QByteArray frame;
    // The ID3v1.1 track byte (1 to 255); -1 leaves it.
    int v1Track = -1;
    // No ID3v2 tag at all (the tags of a file that had none, put back).
    bool dropTag = false;

    static TrackTarget numbered(int position, int count);
    static TrackTarget restoring(const TrackTagBefore& before);
};

// A file's tags, old and new: its ID3v2 tag whole and its ID3v1 block.
struct TrackTagEdit
{
    TagProblem problem = TagProblem::None;
    int sysError = 0;
    qint64 fileSize = 0;
    quint64 inode = 0;
    QByteArray oldHead; // the whole ID3v2 tag, empty when none
    QByteArray newHead;
    QByteArray oldTail; // the ID3v1 block, empty when none
    QByteArray newTail;
    TrackTagBefore before;

    bool changes() const { return oldHead != newHead || oldTail != newTail; }
    // The new tag fits exactly where the old one is: it can be written in place.
    bool inPlace() const { return oldHead.size() == newHead.size(); }
};

// Reads the tags of the open file and works out their new bytes; only the TRCK frame, the
// padding and the ID3v1.1 byte change. A file without an ID3v2 tag gets a version 2.3 one.
TrackTagEdit planTrackTagEdit(const platform::InPlaceFile& file, const TrackTarget& target);

// Whether the tags of `edit` (as read) already hold what `target` asks.
bool holdsTarget(const TrackTagEdit& edit, const TrackTarget& target);

} // namespace renaming
