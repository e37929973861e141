#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// MP3 files made by the tests: a few MPEG audio frames (silent, 128 kbit/s, 44.1 kHz) behind ID3
// tags written byte by byte, so a test chooses every byte a reader sees, damage included.
namespace mp3files {

// `count` frames of 417 bytes.
QByteArray frames(int count);

// One text frame: its id ("TRCK", or "TRK" for ID3v2.2) and its text.
using TextFrame = QPair<QByteArray, QString>;

enum class TextEncoding
{
    Latin1,
    Utf16, // with a byte-order mark
    Utf8,  // ID3v2.4 only
};

// An ID3v2.`version` tag (2, 3 or 4) holding `frames`, followed by `padding` zero bytes.
QByteArray id3v2(int version, const QList<TextFrame>& frames, int padding = 0,
                 TextEncoding encoding = TextEncoding::Latin1);
// An ID3v1.1 tag: the title and the track byte (0: plain ID3v1, no track).
QByteArray id3v1(const QByteArray& title, int track);

// An ID3v2.3 tag with TRCK "track/12", TPOS "disc/2" when disc > 0, and TIT2 `title`,
// then 4 frames: a small tagged file.
QByteArray taggedFile(int track, int disc = 0, const QString& title = QString());

} // namespace mp3files
