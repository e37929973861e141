#pragma once

#include <QByteArray>

// Byte-exact edits of the track number of an MP3 file's tags: the ID3v2 TRCK frame and the
// ID3v1.1 track byte. The new ID3v2 tag is the old one with only the TRCK frame replaced,
// added or removed, every other byte of it kept (the version, the other frames, the extended
// header), and the padding shrunk or grown by the difference so that the whole tag keeps its
// size whenever the padding allows: then the tag can be written over the old one in place and
// the audio never moves. Nothing here reads or writes a file.
namespace tags {

enum class TagRefusal
{
    None,
    // Version 2.2 keeps three-letter frames; it is left alone rather than converted.
    Version22,
    UnknownVersion,
    // An unsynchronised or checksummed tag would need other bytes changed than the frame's.
    Unsynchronised,
    Checksummed,
    // Frames that do not fit the tag, unknown flags, garbage where padding should be.
    Damaged,
};

// The size of the ID3v2 tag at the start of a file, header and footer included, from the first
// ten bytes (fewer are enough to tell there is none); 0 when the file has no ID3v2 tag.
// `refusal` tells why a tag that is there cannot be edited (its size is still given when known).
qint64 id3v2TagSize(const QByteArray& head, TagRefusal* refusal);

// A text frame of the given tag version holding `text` in ISO-8859-1, the form players read
// most widely for digits and a slash.
QByteArray textFrame(int version, const char id[4], const QByteArray& text);

struct FrameEdit
{
    TagRefusal refusal = TagRefusal::None;
    // The whole new tag, header to padding (and footer).
    QByteArray tag;
    // The old tag's TRCK frame, header included, byte for byte; empty when it had none.
    QByteArray oldFrame;
    // Whether `tag` is exactly as long as the old one.
    bool sameSize = false;
};

// Replaces the TRCK frame of the whole ID3v2 tag `oldTag` (as id3v2TagSize() measured it) by
// `frame` (a whole frame from textFrame(), or empty to remove it); a tag without one gets it
// after its last frame. When the frames outgrow the tag, the new tag gets `paddingWhenGrown`
// bytes of padding.
FrameEdit replaceTrackFrame(const QByteArray& oldTag, const QByteArray& frame,
                            int paddingWhenGrown = 1024);

// A new ID3v2.3 tag holding `frame` alone, with `padding` bytes of padding, for a file without.
QByteArray newTagWith(const QByteArray& frame, int padding = 1024);

// The version of a tag whose size id3v2TagSize() gave (2, 3 or 4).
int id3v2Version(const QByteArray& tag);

// An ID3v1 tag is the file's last 128 bytes, beginning with "TAG"; version 1.1 keeps the track
// number in byte 126 behind a zero byte 125.
inline constexpr int kId3v1Size = 128;
bool isId3v1(const QByteArray& last128);
bool isId3v11(const QByteArray& last128);
// The ID3v1.1 block with its track byte set, or the block unchanged when it is no ID3v1.1 tag
// or the track does not fit a byte (1 to 255).
QByteArray withId3v1Track(const QByteArray& last128, int track);

// Whether `bytes` start with an MPEG audio frame header (the frame sync and a valid version,
// layer, bit rate and sample rate): what follows the tag of an MP3 stream.
bool startsWithMpegFrame(const QByteArray& bytes);

} // namespace tags
