/*
 * Tests the ID3 track-number edits: replaceTrackFrame swapping or adding a TRCK frame in an ID3v2
 * tag, the refusals it gives for tags it cannot edit exactly, its behaviour on randomly damaged
 * tags, and withId3v1Track on a 128-byte ID3v1 block. Expected tags come from the local helpers
 * frame and build, which assemble bytes apart from the code under test, so each comparison checks
 * the editor against a separate construction. One test writes edited tags ahead of an MPEG audio
 * frame into files and has tagfiles::readBack read them, and it is skipped when that reader is
 * unavailable.
 */
#include "core/tags/Id3TrackEdit.h"
#include "tests/support/TagFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using tags::TagRefusal;

Q_DECLARE_METATYPE(TagRefusal)

namespace {

// Seven bits per byte, most significant byte first, as ID3v2 sizes are stored; bits above 28 are
// dropped. Example: 200 = 1×128 + 72 gives 00 00 01 48.
QByteArray synchsafe(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7f);
    return bytes;
}

// Eight bits per byte, high byte first, as v2.3 frame sizes and the extended header's padding size
// are stored. Example: 64 gives 00 00 00 40.
QByteArray bigEndian(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

// A frame as taggers write them: a text frame keeps its trailing NUL, which must survive.
QByteArray frame(int version, const QByteArray& id, const QByteArray& text)
{
    // Encoding byte 0 (ISO-8859-1), the text, then the NUL; the size counts all three, so "7"
    // makes a 3-byte body and a 13-byte frame.
    const QByteArray body = '\0' + text + '\0';
    // Frame header: the four-letter id, the body size (synchsafe in v2.4, plain big-endian
    // otherwise), then two zero flag bytes.
    return id + (version == 4 ? synchsafe(body.size()) : bigEndian(body.size())) +
           QByteArray(2, '\0') + body;
}

// A tag built here, apart from the code under test, so the expected result is independent.
QByteArray build(int version, const QByteArrayList& frames, int padding, quint8 flags = 0,
                 const QByteArray& extended = QByteArray())
{
    // Body order: extended header, frames, then zero padding; the header's size counts all of it.
    QByteArray body = extended + frames.join() + QByteArray(padding, '\0');
    // Header: "ID3", major version, revision 0, flags, then the synchsafe body size, which
    // excludes these 10 bytes and any footer.
    QByteArray tag = "ID3" + QByteArray(1, char(version)) + '\0' + QByteArray(1, char(flags)) +
                     synchsafe(body.size()) + body;
    // Flag 0x10 adds a footer: "3DI" followed by header bytes 3 to 9, so it repeats the version,
    // flags and size.
    if (flags & 0x10)
        tag += "3DI" + tag.mid(3, 7);
    return tag;
}

// A frame header of MPEG-1 layer III at 128 kbit/s and 44.1 kHz, then silence.
QByteArray audio()
{
    // One whole frame: 144 × 128000 / 44100 rounds down to 417 bytes, the 4 header bytes plus 413.
    return QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(413, '\0');
}

QByteArray title(int version)
{
    // 0xe9 is é in ISO-8859-1, the encoding byte frame writes, which is why the reader test
    // expects "Café Noir".
    return frame(version, "TIT2", "Caf\xe9 Noir");
}

} // namespace

class TestId3TrackEdit : public QObject
{
    Q_OBJECT

private slots:
    void replacesOnlyTheTrackFrame_data();
    void replacesOnlyTheTrackFrame();
    void refusesWhatItCannotEditExactly_data();
    void refusesWhatItCannotEditExactly();
    void aReaderOfItsOwnReadsTheResult();
    void randomDamageIsRefusedOrEditedWithinTheTag();
    void id3v1TrackByte_data();
    void id3v1TrackByte();
};

void TestId3TrackEdit::replacesOnlyTheTrackFrame_data()
{
    QTest::addColumn<QByteArray>("oldTag");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("oldFrame");

    // Replacements come from textFrame itself; the expected paddings below imply its "3/12" frame
    // is 15 bytes (no trailing NUL), against 13 for the helper's "7".
    const auto track3 = [](const QByteArray& text) { return tags::textFrame(3, "TRCK", text); };
    const auto track4 = [](const QByteArray& text) { return tags::textFrame(4, "TRCK", text); };
    const QByteArray old3 = frame(3, "TRCK", "7");
    const QByteArray old4 = frame(4, "TRCK", "2");
    const QByteArray comment = frame(3, "COMM", QByteArray("eng\0note", 8));
    // v2.3 extended header: size 6 counting the bytes after itself, two zero flag bytes; each row
    // appends the four-byte padding size.
    const QByteArray ext3 = QByteArray("\0\0\0\x06\0\0", 6);
    // v2.4 extended header: synchsafe size 6 including itself, one flag byte, set to zero.
    const QByteArray ext4 = synchsafe(6) + QByteArray("\x01\x00", 2);

    // 13-byte old frame out, 15-byte frame in: padding 2048 absorbs the 2 extra bytes and the tag
    // keeps its size.
    QTest::newRow("v2.3/replaced-padding-shrinks")
        << build(3, {title(3), old3, comment}, 2048) << QByteArray("3/12")
        << build(3, {title(3), track3("3/12"), comment}, 2048 - 2) << old3;
    // No TRCK: the 15-byte frame goes after the last frame, padding 100 becomes 85, and oldFrame
    // is empty.
    QTest::newRow("v2.3/added-after-last-frame")
        << build(3, {title(3), comment}, 100) << QByteArray("3/12")
        << build(3, {title(3), comment, track3("3/12")}, 100 - 15) << QByteArray();
    // "12/12" with NUL is 17 bytes, the new frame 15, so padding grows by 2.
    QTest::newRow("v2.4/replaced-padding-grows")
        << build(4, {title(4), frame(4, "TRCK", "12/12")}, 512) << QByteArray("1/12")
        << build(4, {title(4), track4("1/12")}, 512 + 2) << frame(4, "TRCK", "12/12");
    // With no padding to take 2 bytes the tag grows, and the expected result then carries 1024
    // bytes of padding.
    QTest::newRow("v2.3/no-padding-tag-grows")
        << build(3, {title(3), old3}, 0) << QByteArray("3/12")
        << build(3, {title(3), track3("3/12")}, 1024) << old3;
    QTest::newRow("v2.3/padding-exactly-enough")
        << build(3, {title(3), old3}, 2) << QByteArray("3/12")
        << build(3, {title(3), track3("3/12")}, 0) << old3;
    // The extended header's padding-size field must follow the change: 64 becomes 62.
    QTest::newRow("v2.3/extended-header-records-padding")
        << build(3, {old3}, 64, 0x40, ext3 + bigEndian(64)) << QByteArray("3/12")
        << build(3, {track3("3/12")}, 62, 0x40, ext3 + bigEndian(62)) << old3;
    // With a footer the tag grows by the 2 bytes and still has no padding.
    QTest::newRow("v2.4/footer-has-no-padding")
        << build(4, {title(4), old4}, 0, 0x10) << QByteArray("3/12")
        << build(4, {title(4), track4("3/12")}, 0, 0x10) << old4;
    QTest::newRow("v2.4/extended-header-kept")
        << build(4, {old4}, 32, 0x40, ext4) << QByteArray("3/12")
        << build(4, {track4("3/12")}, 30, 0x40, ext4) << old4;
}

void TestId3TrackEdit::replacesOnlyTheTrackFrame()
{
    QFETCH(QByteArray, oldTag);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, oldFrame);

    const tags::FrameEdit edit =
        tags::replaceTrackFrame(oldTag, tags::textFrame(tags::id3v2Version(oldTag), "TRCK", text));
    QCOMPARE(edit.refusal, TagRefusal::None);
    QCOMPARE(edit.tag, expected);
    QCOMPARE(edit.oldFrame, oldFrame);
    // sameSize is true exactly when the tag length is unchanged, which the swap-back check below
    // relies on.
    QCOMPARE(edit.sameSize, expected.size() == oldTag.size());

    // Putting the old frame back gives the old tag whenever the padding took the difference.
    if (!oldFrame.isEmpty() && edit.sameSize)
        QCOMPARE(tags::replaceTrackFrame(edit.tag, oldFrame).tag, oldTag);
}

void TestId3TrackEdit::refusesWhatItCannotEditExactly_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<TagRefusal>("refusal");

    const QByteArray track = frame(3, "TRCK", "1");
    // v2.2 frame: three-letter id, three-byte size 3, no flags; build writes major version 2.
    QTest::newRow("v2.2") << build(2,
                                   {QByteArray("TRK\0\0\x03\0"
                                               "1\0",
                                               9)},
                                   10)
                          << TagRefusal::Version22;
    QTest::newRow("v2.5") << build(5, {track}, 10) << TagRefusal::UnknownVersion;
    QTest::newRow("unsynchronised") << build(3, {track}, 10, 0x80) << TagRefusal::Unsynchronised;
    // Bit 0x01 is no defined header flag.
    QTest::newRow("unknown-flag") << build(3, {track}, 10, 0x01) << TagRefusal::Damaged;
    // v2.3 extended header of size 10, flag 0x8000 (CRC present), padding size 10, then the
    // four-byte CRC.
    QTest::newRow("v2.3/crc") << build(3, {track}, 10, 0x40,
                                       QByteArray("\0\0\0\x0a\x80\0\0\0\0\x0a", 10) + bigEndian(7))
                              << TagRefusal::Checksummed;
    // v2.4 extended header: synchsafe size 11, one flag byte with 0x20 (CRC), then five CRC bytes.
    QTest::newRow("v2.4/crc") << build(4, {track}, 10, 0x40,
                                       synchsafe(11) + QByteArray("\x01\x20", 2) +
                                           QByteArray(5, '\x01'))
                              << TagRefusal::Checksummed;
    QByteArray beyond = build(3, {track}, 0);
    // Byte 17 is the last byte of the frame's size field (header 10, id 4 bytes), so the frame
    // claims 127 body bytes, past the tag's end.
    beyond[10 + 7] = 0x7f;
    QTest::newRow("frame-beyond-the-tag") << beyond << TagRefusal::Damaged;
    // Bytes after the last frame must be all zero; these start with zeros then hold "xyz".
    QTest::newRow("garbage-in-padding")
        << build(3, {track, QByteArray("\0\0xyz", 5)}, 10) << TagRefusal::Damaged;
    QTest::newRow("bad-frame-id") << build(3, {frame(3, "Trck", "1")}, 10) << TagRefusal::Damaged;
    // Two TRCK frames leave no single frame to replace.
    QTest::newRow("two-track-frames") << build(3, {track, track}, 10) << TagRefusal::Damaged;
    // Size byte 0x80 has its top bit set, which a synchsafe size never does.
    QTest::newRow("size-not-synchsafe")
        << QByteArray("ID3\x03\0\0\0\0\x80\0", 10) << TagRefusal::Damaged;
    // The header declares more bytes than the 40 given.
    QTest::newRow("cut-short") << build(3, {title(3), track}, 100).left(40) << TagRefusal::Damaged;
    QTest::newRow("header-only") << QByteArray("ID3\x03\0", 5) << TagRefusal::Damaged;
}

void TestId3TrackEdit::refusesWhatItCannotEditExactly()
{
    QFETCH(QByteArray, tag);
    QFETCH(TagRefusal, refusal);

    // A refusal leaves the tag empty whatever frame was offered.
    const tags::FrameEdit edit = tags::replaceTrackFrame(tag, tags::textFrame(3, "TRCK", "3/12"));
    QCOMPARE(edit.refusal, refusal);
    QVERIFY(edit.tag.isEmpty());
}

void TestId3TrackEdit::aReaderOfItsOwnReadsTheResult()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const struct
    {
        const char* name;
        QByteArray tag;
    } files[] = {
        {"v23.mp3", build(3, {title(3), frame(3, "TRCK", "7")}, 256)},
        {"v24.mp3", build(4, {title(4)}, 256)},
        {"v24-footer.mp3", build(4, {title(4), frame(4, "TRCK", "9")}, 0, 0x10)},
        {"none.mp3", QByteArray()},
    };
    QStringList paths;
    for (const auto& file : files) {
        // A file with no tag gets a new one holding only the track frame.
        QByteArray tag = tags::newTagWith(tags::textFrame(3, "TRCK", "3/12"));
        if (!file.tag.isEmpty()) {
            const tags::FrameEdit edit = tags::replaceTrackFrame(
                file.tag, tags::textFrame(tags::id3v2Version(file.tag), "TRCK", "3/12"));
            QCOMPARE(edit.refusal, TagRefusal::None);
            tag = edit.tag;
        }
        QFile out(dir.filePath(QString::fromLatin1(file.name)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The audio frame follows the tag so the reader takes the file as MPEG audio.
        out.write(tag + audio());
        out.close();
        paths << out.fileName();
    }
    bool available = false;
    const QString read = tagfiles::readBack(paths, &available);
    if (!available)
        QSKIP("Debian's python3-mutagen is not installed");
    // One line per file, "track title", "None" for the untitled file; the last empty entry follows
    // the final newline.
    QCOMPARE(read.split(u'\n'), (QStringList{QStringLiteral("3/12 Caf\u00e9 Noir"),
                                             QStringLiteral("3/12 Caf\u00e9 Noir"),
                                             QStringLiteral("3/12 Caf\u00e9 Noir"),
                                             QStringLiteral("3/12 None"), QString()}));
}

void TestId3TrackEdit::randomDamageIsRefusedOrEditedWithinTheTag()
{
    // The seed is printed so a failing round can be repeated with it.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    const QByteArray good = build(4, {title(4), frame(4, "TRCK", "2"), frame(4, "TALB", "x")}, 64);
    for (int round = 0; round < 20000; ++round) {
        QByteArray tag = good;
        // One to three bytes overwritten per round (the upper bound 4 is excluded); a write may
        // hit the same position or value twice.
        for (int flips = random.bounded(1, 4); flips > 0; --flips)
            tag[random.bounded(int(tag.size()))] = char(random.bounded(256));
        TagRefusal why = TagRefusal::None;
        const qint64 size = tags::id3v2TagSize(tag, &why);
        // Rounds whose damaged header yields no usable size are skipped; only the declared tag is
        // passed on.
        if (size <= 0 || size > tag.size())
            continue;
        const tags::FrameEdit edit =
            tags::replaceTrackFrame(tag.left(size), tags::textFrame(4, "TRCK", "3/12"));
        // A refusal is an accepted outcome for damaged input.
        if (edit.refusal != TagRefusal::None)
            continue;
        // What it does edit starts as a tag and says its own size right.
        QCOMPARE(tags::id3v2TagSize(edit.tag, &why), qint64(edit.tag.size()));
        QVERIFY2(edit.tag.contains(tags::textFrame(4, "TRCK", "3/12")), "seed printed above");
    }
}

void TestId3TrackEdit::id3v1TrackByte_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("byte126");

    // 128 bytes with byte 125 zero, the v1.1 form where byte 126 holds the track, here 4.
    QByteArray v11 = "TAG" + QByteArray(125, '\0');
    v11[126] = 4;
    // Byte 125 is non-zero, so the comment runs to byte 126 and there is no track byte.
    QByteArray v10 = "TAG" + QByteArray(125, 'c');
    QTest::newRow("v1.1") << v11 << 9 << 9;
    // 256 does not fit one byte, so the old track 4 stays.
    QTest::newRow("v1.1/track-too-large") << v11 << 256 << 4;
    QTest::newRow("v1.0-comment-kept") << v10 << 9 << int('c');
    // Without "TAG" the block is not a tag and stays untouched.
    QTest::newRow("not-a-tag") << QByteArray(128, 'T') << 9 << int('T');
}

void TestId3TrackEdit::id3v1TrackByte()
{
    QFETCH(QByteArray, block);
    QFETCH(int, track);
    QFETCH(int, byte126);

    const QByteArray edited = tags::withId3v1Track(block, track);
    QCOMPARE(int(quint8(edited.at(126))), byte126);
    // Every byte except 126 must stay as it was.
    QCOMPARE(edited.left(126), block.left(126));
    QCOMPARE(edited.mid(127), block.mid(127));
}

QTEST_GUILESS_MAIN(TestId3TrackEdit)
#include "tst_id3trackedit.moc"
