/*
 * Builds MP3 bytes from scratch. frames() repeats one fixed frame header padded to a frame's
 * length. id3v2() and id3v1() lay out tags field by field, helped by functions for big-endian
 * sizes, synchsafe sizes and the text-encoding byte. taggedFile() puts a tag and frames together.
 */
#include "tests/support/Mp3Files.h"

namespace mp3files {

namespace {

// 144 × 128000 / 44100 = 417.96, rounded down: the length of a 128 kbit/s, 44.1 kHz Layer III
// frame without padding.
constexpr int FrameBytes = 417;

// Most significant byte first: bigEndian(0x1234, 3) gives 00 12 34.
QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// Seven bits a byte, as ID3v2 writes the tag's size (and ID3v2.4 its frames' sizes).
QByteArray synchsafe(quint32 value)
{
    // For example 200 = 1 × 128 + 72 becomes 00 00 01 48; only the low 28 bits fit.
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[i] = char(value & 0x7f);
        value >>= 7;
    }
    return out;
}

QByteArray encoded(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Latin1:
        // The first byte is the ID3 text encoding: 0 for Latin-1, 1 for UTF-16 with a byte-order
        // mark, 3 for UTF-8. The UTF-16 case writes each code unit low byte first, after the ff fe
        // mark.
        return QByteArray(1, '\0') + text.toLatin1();
    case TextEncoding::Utf16: {
        QByteArray bytes("\x01\xff\xfe", 3);
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    case TextEncoding::Utf8:
        return QByteArray(1, '\x03') + text.toUtf8();
    }
    return QByteArray();
}

} // namespace

QByteArray frames(int count)
{
    // MPEG-1 Layer III, no CRC; 128 kbit/s, 44.1 kHz, no padding; mono.
    QByteArray frame("\xff\xfb\x90\xc4", 4);
    frame.append(QByteArray(FrameBytes - frame.size(), '\0'));
    return frame.repeated(count);
}

QByteArray id3v2(int version, const QList<TextFrame>& textFrames, int padding,
                 TextEncoding encoding)
{
    QByteArray body;
    for (const TextFrame& frame : textFrames) {
        const QByteArray data = encoded(frame.second, encoding);
        body.append(frame.first);
        // ID3v2.2 frames have a 3-byte id, a 3-byte size and no flags, so the caller must pass
        // 3-letter ids for version 2.
        if (version == 2) {
            body.append(bigEndian(quint32(data.size()), 3));
        } else {
            body.append(version == 4 ? synchsafe(quint32(data.size()))
                                     : bigEndian(quint32(data.size()), 4));
            body.append(2, '\0');
        }
        body.append(data);
    }
    body.append(QByteArray(padding, '\0'));
    QByteArray tag("ID3");
    tag.append(char(version));
    tag.append(2, '\0');
    // The size counts the frames and the padding, not the 10-byte header.
    tag.append(synchsafe(quint32(body.size())));
    return tag + body;
}

QByteArray id3v1(const QByteArray& title, int track)
{
    QByteArray tag("TAG");
    tag.append(title.left(30).leftJustified(30, '\0'));
    tag.append(QByteArray(30 + 30 + 4, '\0')); // artist, album, year
    tag.append(QByteArray(28, '\0'));          // comment
    tag.append('\0');
    tag.append(char(track));
    tag.append(char(12)); // genre
    return tag;
}

QByteArray taggedFile(int track, int disc, const QString& title)
{
    QList<TextFrame> textFrames{{"TRCK", QStringLiteral("%1/12").arg(track)}};
    if (disc > 0)
        textFrames.append({"TPOS", QStringLiteral("%1/2").arg(disc)});
    if (!title.isEmpty())
        textFrames.append({"TIT2", title});
    return id3v2(3, textFrames, 64) + frames(4);
}

} // namespace mp3files
