/*
 * Builds MP3 files of named tag kinds from Mp3Files and reads them back. The track text and ID3v1
 * byte are read through the program's own tag code, and audio() returns the bytes between the
 * tags. When python3 with mutagen is installed, readBack gives an independent reading of the tags.
 */
#include "tests/support/TagFiles.h"

#include "core/tags/Id3TrackEdit.h"
#include "tests/support/Mp3Files.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace tagfiles {

namespace {

// The title is non-ASCII, so its Latin-1, UTF-8 and UTF-16 encodings differ in their bytes.
const QString kTitle = QStringLiteral("Caf\u00e9 Noir");

qint64 tagSizeOf(const QByteArray& file)
{
    tags::TagRefusal why = tags::TagRefusal::None;
    return tags::id3v2TagSize(file.left(10), &why);
}

} // namespace

QByteArray fileOfKind(const QByteArray& kind, int frameCount)
{
    using mp3files::id3v2;
    const QByteArray audio = mp3files::frames(frameCount);
    const QList<mp3files::TextFrame> titled{{"TIT2", kTitle}, {"TRCK", QStringLiteral("7")}};
    if (kind == "v23-padded")
        return id3v2(3, titled, 4096) + audio;
    if (kind == "v24-padded")
        return id3v2(4, titled, 256, mp3files::TextEncoding::Utf8) + audio;
    if (kind == "v23-unpadded")
        return id3v2(3, {{"TIT2", kTitle}}, 0) + audio;
    if (kind == "untagged")
        return audio;
    if (kind == "v1-only")
        return audio + mp3files::id3v1("Noir", 9);
    if (kind == "v23-padded-v1")
        return id3v2(3, titled, 512) + audio + mp3files::id3v1("Noir", 7);
    if (kind == "v24-unpadded-v1")
        return id3v2(4, {{"TIT2", kTitle}}, 0) + audio + mp3files::id3v1("Noir", 0);
    if (kind == "v22")
        return id3v2(2, {{"TT2", kTitle}, {"TRK", QStringLiteral("7")}}, 64) + audio;
    if (kind == "damaged") {
        QByteArray tag = id3v2(3, titled, 64);
        // The 10-byte tag header and the first frame's 4-byte id come before its size, so byte 17
        // is the last byte of that size.
        tag[17] = '\x7f'; // the first frame's size runs past the tag
        return tag + audio;
    }
    if (kind == "not-mpeg")
        return id3v2(3, titled, 64) + QByteArray("RIFF----WAVEfmt ") + QByteArray(400, 'x');
    return QByteArray();
}

bool isRefusedKind(const QByteArray& kind)
{
    return kind == "v22" || kind == "damaged" || kind == "not-mpeg";
}

QByteArray trackText(const QByteArray& file)
{
    tags::TagRefusal why = tags::TagRefusal::None;
    const qint64 size = tags::id3v2TagSize(file.left(10), &why);
    if (why != tags::TagRefusal::None)
        return "?";
    // A zero size with no refusal means there is no ID3v2 tag, so the text is empty.
    if (size == 0)
        return QByteArray();
    // Only oldFrame, the existing TRCK frame, is used. Its 10 header bytes plus the encoding byte
    // make the 11 skipped below.
    const tags::FrameEdit edit = tags::replaceTrackFrame(file.left(size), QByteArray());
    if (edit.refusal != tags::TagRefusal::None)
        return "?";
    // Header, then the encoding byte (ISO-8859-1 or UTF-8 for digits), then the text.
    QByteArray text = edit.oldFrame.mid(11);
    while (text.endsWith('\0'))
        text.chop(1);
    return text;
}

int v1Track(const QByteArray& file)
{
    const QByteArray last = file.right(tags::kId3v1Size);
    if (file.size() < tags::kId3v1Size || !tags::isId3v11(last))
        return -1;
    // In the 128-byte block come "TAG" (3), the title (30), artist, album and year (64) and the
    // comment (28). Then comes a zero byte at 125 and the track byte at 126, as id3v1() writes it.
    return quint8(last.at(126));
}

bool hasId3v2(const QByteArray& file)
{
    return tagSizeOf(file) > 0;
}

QByteArray audio(const QByteArray& file)
{
    const qint64 head = tagSizeOf(file);
    const bool v1 = file.size() >= tags::kId3v1Size && tags::isId3v1(file.right(tags::kId3v1Size));
    // Any trailing block that isId3v1 accepts is cut off, along with the ID3v2 head.
    return file.mid(head, file.size() - head - (v1 ? tags::kId3v1Size : 0));
}

QString readBack(const QStringList& paths, bool* available)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")});
    *available = probe.waitForFinished() && probe.exitCode() == 0;
    // A failed import, or no python3 at that path, leaves available false and the result empty.
    if (!*available)
        return QString();
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This keeps the print of a title holding é from failing when the locale's encoding cannot
    // hold it.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    reader.setProcessEnvironment(environment);
    // A missing TIT2 prints as None, while a file without TRCK raises, which ends the script with
    // a traceback.
    reader.start(python,
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys, mutagen.id3\n"
                                            "for p in sys.argv[1:]:\n"
                                            "    t = mutagen.id3.ID3(p)\n"
                                            "    print(t['TRCK'].text[0], t.get('TIT2'))\n")} +
                     paths);
    if (!reader.waitForFinished())
        return QString();
    // Standard error is appended, so a traceback shows up in what the test compares.
    return QString::fromUtf8(reader.readAllStandardOutput()) +
           QString::fromUtf8(reader.readAllStandardError());
}

} // namespace tagfiles
