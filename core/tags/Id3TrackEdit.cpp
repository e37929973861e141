/*
 * Reads and rebuilds ID3v2 tags byte for byte. id3v2TagSize measures a tag from its header and
 * says why it cannot be edited. replaceTrackFrame walks the frames from the end of the extended
 * header to the first zero byte, demands zero padding after them, splices the new frame in, sets
 * the padding and header size again, and refreshes the version 2.3 padding field and any footer.
 * Small helpers read and write synchsafe and big-endian four-byte integers. The ID3v1 helpers and
 * the MPEG frame check only look at bytes given to them.
 */
#include "core/tags/Id3TrackEdit.h"

#include <algorithm>

namespace tags {

namespace {

constexpr int kHeaderSize = 10;
constexpr int kFrameHeaderSize = 10;
// Bits of the header's flag byte, byte 5.
constexpr quint8 kUnsynchronised = 0x80;
constexpr quint8 kExtendedHeader = 0x40;
constexpr quint8 kFooter = 0x10;
// Largest body a four-byte synchsafe integer holds.
constexpr qint64 kMaxBody = (qint64(1) << 28) - 1;

// Unsigned, so that bit tests and shifts on high bytes are not sign-extended.
quint8 byteAt(const QByteArray& bytes, qsizetype at)
{
    return quint8(bytes.at(at));
}

// Seven bits a byte, the high bit clear: -1 when a byte has it set.
qint64 synchsafe(const QByteArray& bytes, qsizetype at)
{
    // For example, bytes 00 00 02 01 give (2 << 7) | 1 = 257.
    qint64 value = 0;
    for (int i = 0; i < 4; ++i) {
        const quint8 b = byteAt(bytes, at + i);
        if (b & 0x80)
            return -1;
        value = (value << 7) | b;
    }
    return value;
}

qint64 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    qint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | byteAt(bytes, at + i);
    return value;
}

// Keeps only seven bits per byte, so a value above kMaxBody would lose its high bits;
// replaceTrackFrame refuses such bodies first. For example, 257 gives 00 00 02 01.
QByteArray synchsafeBytes(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7f);
    return bytes;
}

QByteArray bigEndianBytes(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

// Frame IDs are capital letters or digits; any other byte where an ID should start makes the tag
// Damaged.
bool isFrameIdByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool allZero(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (bytes.at(i) != '\0')
            return false;
    }
    return true;
}

FrameEdit refused(TagRefusal why)
{
    FrameEdit edit;
    edit.refusal = why;
    return edit;
}

// Where the extended header ends and whether it can be kept as it is; the version 2.3 one
// records the padding size, at `paddingField` (-1 when there is no such field).
struct ExtendedHeader
{
    TagRefusal refusal = TagRefusal::None;
    qsizetype end = kHeaderSize;
    qsizetype paddingField = -1;
};

// The check bodyEnd >= 16 makes sure the bytes read below exist. The version 2.3 size excludes its
// own four bytes and must be 6 or 10, and its padding field is at tag bytes 16 to 19. The version
// 2.4 size is synchsafe and includes itself, its byte 14 must be 1, and bit 0x20 of byte 15 marks
// a checksum.
ExtendedHeader extendedHeader(const QByteArray& tag, int version, qsizetype bodyEnd)
{
    ExtendedHeader ext;
    if (!(byteAt(tag, 5) & kExtendedHeader))
        return ext;
    if (bodyEnd < kHeaderSize + 6) {
        ext.refusal = TagRefusal::Damaged;
        return ext;
    }
    if (version == 3) {
        const qint64 size = bigEndian32(tag, kHeaderSize);
        const bool crc = byteAt(tag, kHeaderSize + 4) & 0x80;
        if (size != 6 && size != 10)
            ext.refusal = TagRefusal::Damaged;
        else if (crc)
            ext.refusal = TagRefusal::Checksummed;
        ext.end = kHeaderSize + 4 + size;
        ext.paddingField = kHeaderSize + 6;
    } else {
        const qint64 size = synchsafe(tag, kHeaderSize);
        if (size < 6 || byteAt(tag, kHeaderSize + 4) != 1)
            ext.refusal = TagRefusal::Damaged;
        else if (byteAt(tag, kHeaderSize + 5) & 0x20)
            ext.refusal = TagRefusal::Checksummed;
        // A size of -1 from a bad byte is already refused, but the clamp keeps `end` no smaller
        // than the header.
        ext.end = kHeaderSize + std::max<qint64>(size, 0);
    }
    if (ext.end > bodyEnd)
        ext.refusal = TagRefusal::Damaged;
    return ext;
}

} // namespace

// A head not starting with "ID3" gives 0 with no refusal. For version and flag refusals the size
// is still returned. For example, size bytes 00 00 02 01 without a footer give 10 + 257 = 267.
qint64 id3v2TagSize(const QByteArray& head, TagRefusal* refusal)
{
    *refusal = TagRefusal::None;
    if (!head.startsWith("ID3"))
        return 0;
    if (head.size() < kHeaderSize) {
        *refusal = TagRefusal::Damaged;
        return 0;
    }
    const int version = byteAt(head, 3);
    const quint8 flags = byteAt(head, 5);
    const qint64 body = synchsafe(head, 6);
    if (body < 0 || version == 0xff || byteAt(head, 4) == 0xff) {
        *refusal = TagRefusal::Damaged;
        return 0;
    }
    // Only version 2.4 has a footer, which adds ten bytes.
    const bool footer = version == 4 && (flags & kFooter);
    const qint64 size = kHeaderSize + body + (footer ? kHeaderSize : 0);
    if (version == 2)
        *refusal = TagRefusal::Version22;
    else if (version != 3 && version != 4)
        *refusal = TagRefusal::UnknownVersion;
    else if (flags & (version == 3 ? 0x1f : 0x0f))
        *refusal = TagRefusal::Damaged;
    else if (flags & kUnsynchronised)
        *refusal = TagRefusal::Unsynchronised;
    return size;
}

int id3v2Version(const QByteArray& tag)
{
    // Gives 0 for a byte array too short to hold a version.
    return tag.size() > 3 ? byteAt(tag, 3) : 0;
}

// The body is an encoding byte 0 followed by the text, with no terminator, and the flags are two
// zero bytes. For example, "3/12" gives a five-byte body and a fifteen-byte frame.
QByteArray textFrame(int version, const char id[4], const QByteArray& text)
{
    const QByteArray body = '\0' + text;
    return QByteArray(id, 4) +
           (version == 4 ? synchsafeBytes(body.size()) : bigEndianBytes(body.size())) +
           QByteArray(2, '\0') + body;
}

FrameEdit replaceTrackFrame(const QByteArray& oldTag, const QByteArray& frame, int paddingWhenGrown)
{
    TagRefusal why = TagRefusal::None;
    const qint64 total = id3v2TagSize(oldTag, &why);
    if (why != TagRefusal::None)
        return refused(why);
    if (total == 0 || total != oldTag.size())
        return refused(TagRefusal::Damaged);
    const int version = id3v2Version(oldTag);
    const bool footer = version == 4 && (byteAt(oldTag, 5) & kFooter);
    const qsizetype bodyEnd = total - (footer ? kHeaderSize : 0);
    const ExtendedHeader ext = extendedHeader(oldTag, version, bodyEnd);
    if (ext.refusal != TagRefusal::None)
        return refused(ext.refusal);

    FrameEdit edit;
    qsizetype trackAt = -1;
    qsizetype trackEnd = -1;
    qsizetype at = ext.end;
    // A zero byte where a frame ID would start ends the frames: the padding begins there.
    while (at < bodyEnd && oldTag.at(at) != '\0') {
        if (at + kFrameHeaderSize > bodyEnd)
            return refused(TagRefusal::Damaged);
        for (int i = 0; i < 4; ++i) {
            if (!isFrameIdByte(oldTag.at(at + i)))
                return refused(TagRefusal::Damaged);
        }
        const qint64 size = version == 4 ? synchsafe(oldTag, at + 4) : bigEndian32(oldTag, at + 4);
        if (size < 0 || at + kFrameHeaderSize + size > bodyEnd)
            return refused(TagRefusal::Damaged);
        const qsizetype end = at + kFrameHeaderSize + size;
        if (oldTag.mid(at, 4) == "TRCK") {
            // Two track numbers: which one a player reads is anyone's guess.
            if (trackAt >= 0)
                return refused(TagRefusal::Damaged);
            trackAt = at;
            trackEnd = end;
        }
        at = end;
    }
    const qsizetype framesEnd = at;
    // Anything other than zeros between the last frame and the body's end is refused.
    if (!allZero(oldTag, framesEnd, bodyEnd))
        return refused(TagRefusal::Damaged);

    QByteArray frames;
    if (trackAt >= 0) {
        edit.oldFrame = oldTag.mid(trackAt, trackEnd - trackAt);
        // An existing TRCK is replaced where it stood; without one, the frame goes after the last
        // frame.
        frames = oldTag.mid(ext.end, trackAt - ext.end) + frame +
                 oldTag.mid(trackEnd, framesEnd - trackEnd);
    } else {
        frames = oldTag.mid(ext.end, framesEnd - ext.end) + frame;
    }
    // For example, a tag of 2058 bytes with ext.end 10 and 100 bytes of frames has 1948 bytes of
    // padding. A frame five bytes longer leaves 1943, and the tag keeps 2058 bytes. If the frames
    // outgrow the tag, the padding becomes paddingWhenGrown. A tag with a footer gets no padding,
    // so it changes size whenever the frames do.
    const qint64 needed = ext.end + frames.size() + (footer ? kHeaderSize : 0);
    // A tag with a footer has no padding.
    qint64 padding = 0;
    if (!footer)
        padding = needed <= total ? total - needed : paddingWhenGrown;
    const qint64 body = ext.end - kHeaderSize + frames.size() + padding;
    if (body > kMaxBody)
        return refused(TagRefusal::Damaged);

    // Keeps "ID3", the version, the revision and the flags, and writes the new body size.
    QByteArray tag = oldTag.left(6) + synchsafeBytes(body);
    QByteArray extBytes = oldTag.mid(kHeaderSize, ext.end - kHeaderSize);
    // The version 2.3 padding field is rewritten big-endian to match the new padding.
    if (ext.paddingField >= 0)
        extBytes.replace(ext.paddingField - kHeaderSize, 4, bigEndianBytes(padding));
    tag += extBytes + frames + QByteArray(padding, '\0');
    if (footer)
        tag += "3DI" + tag.mid(3, 7);
    edit.tag = tag;
    // Callers use sameSize to tell whether the tag can be written over the old one in place.
    edit.sameSize = tag.size() == oldTag.size();
    return edit;
}

// A version 2.3 header with zero flags, whose synchsafe body size covers the frame and the
// padding.
QByteArray newTagWith(const QByteArray& frame, int padding)
{
    return QByteArray("ID3\x03\x00\x00", 6) + synchsafeBytes(frame.size() + padding) + frame +
           QByteArray(padding, '\0');
}

bool isId3v1(const QByteArray& last128)
{
    return last128.size() == kId3v1Size && last128.startsWith("TAG");
}

bool isId3v11(const QByteArray& last128)
{
    // A zero byte 125 ends a version 1.0 comment early too: the track byte is then free.
    return isId3v1(last128) && last128.at(125) == '\0';
}

// For example, track 3 on a v1.1 block sets byte 126 to 3 and leaves the other 127 bytes
// unchanged.
QByteArray withId3v1Track(const QByteArray& last128, int track)
{
    if (!isId3v11(last128) || track < 1 || track > 255)
        return last128;
    QByteArray block = last128;
    block[126] = char(track);
    return block;
}

// Needs the eleven sync bits set. It turns away the reserved version and layer values, bit-rate
// index 15 and sample-rate index 3.
bool startsWithMpegFrame(const QByteArray& bytes)
{
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xff || (byteAt(bytes, 1) & 0xe0) != 0xe0)
        return false;
    const int version = (byteAt(bytes, 1) >> 3) & 3;
    const int layer = (byteAt(bytes, 1) >> 1) & 3;
    const int bitRate = byteAt(bytes, 2) >> 4;
    const int sampleRate = (byteAt(bytes, 2) >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 15 && sampleRate != 3;
}

} // namespace tags
