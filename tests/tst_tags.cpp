// The tags' track numbers read from real files the test writes: every ID3 version, damaged
// tags, files that are not files, the order they give, the reading thread, and --order tag.
#include "platform/SyncedFolder.h"
#include "tags/TagReader.h"
#include "tags/TagScan.h"
#include "tags/TrackTag.h"
#include "tests/support/BatchRun.h"
#include "tests/support/Mp3Files.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtMath>

#include <sys/stat.h>
#include <unistd.h>

using mp3files::TextEncoding;
using mp3files::TextFrame;

namespace {

// Opens a SyncedFolder over the test folder for each read and reads one name relative to it.
tags::TrackTag readTag(const TestDir& dir, const QByteArray& name)
{
    const platform::SyncedFolder folder(dir.pathBytes());
    return tags::readTrackTag(folder, name);
}

// Joins disc, track and title with bars: disc 0, track 3, title Intro gives 0|3|Intro, so one
// comparison covers all three.
QString describe(const tags::TrackTag& tag)
{
    return QStringLiteral("%1|%2|%3").arg(tag.disc).arg(tag.track).arg(tag.title);
}

// A second of a 440 Hz tone as 16-bit mono samples, for lame.
QByteArray tone()
{
    // 44100 samples at 44.1 kHz make one second. Each sample is stored low byte first to match
    // lame's --little-endian, giving 88200 bytes.
    QByteArray samples;
    for (int i = 0; i < 44100; ++i) {
        // An amplitude of 8000 keeps every sample inside qint16. At i = 25 the phase is
        // 2π·440·25/44100 ≈ 1.567 rad, near the peak, so the sample is about 7999.
        const qint16 sample = qint16(8000 * qSin(2 * M_PI * 440 * i / 44100.0));
        samples.append(char(sample & 0xff));
        samples.append(char((sample >> 8) & 0xff));
    }
    return samples;
}

} // namespace

class TestTags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void numberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // numberOf takes a plain number, or n/total with spaces around it, up to 99999. Anything
        // else, zero included, gives 0, the value that means no number.
        QTest::newRow("plain") << u"7"_qs << 7;
        QTest::newRow("leading-zeros") << u"007"_qs << 7;
        QTest::newRow("of-total") << u"3/12"_qs << 3;
        QTest::newRow("spaces-around") << u" 3 / 12 "_qs << 3;
        QTest::newRow("largest") << u"99999"_qs << 99999;
        QTest::newRow("too-large") << u"100000"_qs << 0;
        // 4294967303 is 2^32 + 7, so a parser that wrapped at 32 bits would give 7 instead of 0.
        QTest::newRow("huge-does-not-wrap") << u"4294967303"_qs << 0;
        QTest::newRow("zero-is-none") << u"0"_qs << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("words") << u"7 of 12"_qs << 0;
        QTest::newRow("side-letter") << u"A1"_qs << 0;
        QTest::newRow("negative") << u"-3"_qs << 0;
        QTest::newRow("plus-sign") << u"+3"_qs << 0;
        QTest::newRow("total-missing") << u"3/"_qs << 0;
        QTest::newRow("total-not-a-number") << u"3/x"_qs << 0;
        // U+0663 is an Arabic-Indic digit; only ASCII digits count as a number.
        QTest::newRow("arabic-digits") << u"\u0663"_qs << 0;
    }
    void numberText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(tags::numberOf(text), number);
    }

    void readsTheTags_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected"); // disc|track|title
        const QByteArray audio = mp3files::frames(4);
        QTest::newRow("v2.3") << mp3files::id3v2(3, {{"TRCK", u"3/12"_qs}, {"TIT2", u"Intro"_qs}},
                                                 128) +
                                     audio
                              << u"0|3|Intro"_qs;
        QTest::newRow("v2.3-utf16") << mp3files::id3v2(3, {{"TRCK", u"04"_qs}, {"TIT2", u"Été"_qs}},
                                                       0, TextEncoding::Utf16) +
                                           audio
                                    << u"0|4|Été"_qs;
        QTest::newRow("v2.4-utf8-with-disc")
            << mp3files::id3v2(4, {{"TIT2", u"Ωmega"_qs}, {"TPOS", u"2/2"_qs}, {"TRCK", u"9"_qs}},
                               4096, TextEncoding::Utf8) +
                   audio
            << u"2|9|Ωmega"_qs;
        QTest::newRow("v2.2") << mp3files::id3v2(
                                     2,
                                     {{"TT2", u"Old"_qs}, {"TRK", u"5/7"_qs}, {"TPA", u"1/3"_qs}}) +
                                     audio
                              << u"1|5|Old"_qs;
        // ID3v1 sits after the audio. A track of 0 in it is written the way a v1.0 tag without a
        // track byte looks.
        QTest::newRow("v1.1-only")
            << audio + mp3files::id3v1("Only one", 11) << u"0|11|Only one"_qs;
        QTest::newRow("v1.0-has-no-track")
            << audio + mp3files::id3v1("Plain", 0) << u"0|0|Plain"_qs;
        // Fields are taken one by one: the v2 title stays, while the track that v2 lacks comes
        // from the v1 tag, giving 0|6|Both.
        QTest::newRow("v2-without-track-falls-back-to-v1")
            << mp3files::id3v2(3, {{"TIT2", u"Both"_qs}}) + audio + mp3files::id3v1("Other", 6)
            << u"0|6|Both"_qs;
        // With a v2 track, v1's 6 is ignored; v2 has no title and v1's title is empty, so the
        // title is empty.
        QTest::newRow("v2-track-wins-over-v1")
            << mp3files::id3v2(3, {{"TRCK", u"2"_qs}}) + audio + mp3files::id3v1("", 6)
            << u"0|2|"_qs;
        QTest::newRow("no-tag") << audio << u"0|0|"_qs;
        QTest::newRow("empty-file") << QByteArray() << u"0|0|"_qs;
        QTest::newRow("not-audio") << QByteArray(5000, 'x') << u"0|0|"_qs;
        // A control character inside the track text makes the whole text no number.
        QTest::newRow("garbled-track-text")
            << mp3files::id3v2(3, {{"TRCK", u"3\u0001x"_qs}}) + audio << u"0|0|"_qs;
        // Disc and track are read separately: TPOS 1 still counts although the track text is
        // words.
        QTest::newRow("free-text-track")
            << mp3files::id3v2(3, {{"TRCK", u"three"_qs}, {"TPOS", u"1"_qs}}) + audio << u"1|0|"_qs;
        // The tag says it is longer than the file: cut off when it was copied.
        const QByteArray whole = mp3files::id3v2(3, {{"TRCK", u"3"_qs}, {"TIT2", u"Cut"_qs}}, 600);
        // Forty bytes cut the tag partway through, and seven cut even its 10-byte header. Neither
        // gives a number, and neither counts as a read error.
        QTest::newRow("truncated-tag") << whole.left(40) << u"0|0|"_qs;
        QTest::newRow("truncated-tag-header") << whole.left(7) << u"0|0|"_qs;
        // A frame that claims more bytes than its tag holds.
        QByteArray overlong = mp3files::id3v2(3, {{"TRCK", u"3"_qs}}, 16) + audio;
        overlong[14] = '\x7f';
        QTest::newRow("frame-longer-than-tag") << overlong << u"0|0|"_qs;
        QByteArray garbledHeader = mp3files::id3v2(3, {{"TRCK", u"3"_qs}}) + audio;
        // Byte 3 of an ID3v2 header is the major version; 9 is not one the reader knows, so the
        // whole tag is ignored.
        garbledHeader[3] = '\x09';
        QTest::newRow("unknown-version") << garbledHeader << u"0|0|"_qs;
    }
    void readsTheTags()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("a.mp3"), bytes));
        const tags::TrackTag tag = readTag(dir, "a.mp3");
        QCOMPARE(describe(tag), expected);
        // Every row is a file that exists and opens, so even garbage gives readError 0; only files
        // that cannot be read set it.
        QCOMPARE(tag.readError, 0);
        // Reading never writes.
        QCOMPARE(dir.read(QStringLiteral("a.mp3")), bytes);
    }

    // What a real encoder writes: lame from a generated tone.
    void readsWhatAnEncoderWrites()
    {
        TestDir dir;
        QProcess lame;
        // Raw signed 16-bit little-endian mono at 44.1 kHz, read from standard input (the lone -),
        // which matches the bytes tone() produces. --tn and --tv put track 5/9 and TPOS 2/2 into
        // the tag.
        lame.start(QStringLiteral("lame"),
                   {u"--quiet"_qs, u"-r"_qs, u"-s"_qs, u"44.1"_qs, u"--bitwidth"_qs, u"16"_qs,
                    u"--signed"_qs, u"--little-endian"_qs, u"-m"_qs, u"m"_qs, u"--tt"_qs,
                    u"Tone"_qs, u"--tn"_qs, u"5/9"_qs, u"--tv"_qs, u"TPOS=2/2"_qs, u"-"_qs,
                    dir.filePath(u"tone.mp3"_qs)});
        QVERIFY2(lame.waitForStarted(),
                 "lame is one of the packages tools/install-deps.sh sets up");
        lame.write(tone());
        // Closing standard input is what lets lame reach the end of its input and exit.
        lame.closeWriteChannel();
        QVERIFY(lame.waitForFinished(60000));
        QCOMPARE(lame.exitCode(), 0);
        QCOMPARE(describe(readTag(dir, "tone.mp3")), u"2|5|Tone"_qs);
    }

    // Names that hold no regular file are never opened as one; a link is read as its target.
    void readsRegularFilesOnly()
    {
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("real.mp3"), mp3files::taggedFile(4, 1)));
        QVERIFY(dir.createDir(QStringLiteral("folder.mp3")));
        const QByteArray base = dir.pathBytes() + '/';
        // Opening a named pipe for reading waits for a writer, so a reader that opened it as a
        // file would hang here instead of reporting an error.
        QCOMPARE(::mkfifo((base + "fifo.mp3").constData(), 0600), 0);
        QCOMPARE(::symlink("real.mp3", (base + "link.mp3").constData()), 0);
        // Points at the endless zero device, which is no regular file even though the link itself
        // resolves.
        QCOMPARE(::symlink("/dev/zero", (base + "device.mp3").constData()), 0);
        // The dangling link and missing.mp3 both name nothing; each must give a nonzero readError
        // and no track.
        QCOMPARE(::symlink("gone.mp3", (base + "dangling.mp3").constData()), 0);

        // The link is read as real.mp3: disc 1, track 4.
        QCOMPARE(describe(readTag(dir, "link.mp3")), u"1|4|"_qs);
        for (const QByteArray name :
             {"fifo.mp3", "folder.mp3", "device.mp3", "dangling.mp3", "missing.mp3"}) {
            const tags::TrackTag tag = readTag(dir, name);
            QVERIFY2(tag.readError != 0, name.constData());
            QVERIFY(!tag.hasTrack());
        }
    }

    // Names are the file system's bytes, whatever they hold.
    void readsAnyName()
    {
        TestDir dir;
        // \xe9 and \xff are not valid UTF-8, so the name has to stay raw bytes all the way
        // through.
        const QByteArray notUtf8("caf\xe9 \xff.mp3");
        // 251 characters plus .mp3 make 255 bytes, the longest name common Linux file systems
        // allow.
        const QByteArray longest = QByteArray(251, 'n') + ".mp3";
        QVERIFY(dir.createRawFile(notUtf8, mp3files::taggedFile(6)));
        QVERIFY(dir.createRawFile(longest, mp3files::taggedFile(8, 2)));
        QCOMPARE(describe(readTag(dir, notUtf8)), u"0|6|"_qs);
        QCOMPARE(describe(readTag(dir, longest)), u"2|8|"_qs);
    }

    // A large file that is no MP3 (zeros: no tag, no audio frame anywhere) is not read whole,
    // which would take minutes here; a large tag still is.
    void largeFilesAreNotReadWhole()
    {
        TestDir dir;
        QFile zeros(dir.filePath(u"video.mp3"_qs));
        QVERIFY(zeros.open(QIODevice::WriteOnly));
        // 256 << 30 is 256 GiB. Resizing leaves holes where the file system supports them, so no
        // data is written to disk.
        if (!zeros.resize(qint64(256) << 30))
            QSKIP("The temporary folder's volume holds no file of 256 GiB, even with holes.");
        zeros.close();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(describe(readTag(dir, "video.mp3")), u"0|0|"_qs);
        // Twenty seconds is the bound for not scanning the whole file; the elapsed milliseconds
        // are printed on failure.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(dir.createFile(
            u"cover.mp3"_qs,
            mp3files::id3v2(3, {{"TIT2", QString(3 << 20, u'x')}, {"TRCK", u"4"_qs}}) +
                mp3files::frames(2)));
        QCOMPARE(readTag(dir, "cover.mp3").track, 4);
    }

    void unreadableFileSaysWhy()
    {
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("locked.mp3"), mp3files::taggedFile(2)));
        QFile locked(dir.filePath(QStringLiteral("locked.mp3")));
        QVERIFY(locked.setPermissions(QFileDevice::Permissions()));
        if (locked.open(QIODevice::ReadOnly))
            QSKIP("This user reads any file (root): nothing is unreadable.");
        const tags::TrackTag tag = readTag(dir, "locked.mp3");
        QVERIFY(tag.readError != 0);
        QVERIFY(!tag.hasTrack());
    }

    // Random bytes changed in a tagged file: whatever the reader makes of it, it ends, and what
    // it reports is in range. The seed replays a failure: ORVEN_TAG_SEED.
    void survivesFlippedBytes()
    {
        bool given = false;
        // given is set only when the variable parses as a number, so an unset or unreadable value
        // falls back to the clock.
        quint64 seed = qEnvironmentVariable("ORVEN_TAG_SEED").toULongLong(&given);
        if (!given)
            seed = quint64(QDateTime::currentMSecsSinceEpoch());
        qInfo("tag fuzz seed %llu (replay: ORVEN_TAG_SEED=%llu)", seed, seed);
        QRandomGenerator random(seed);

        const QList<QByteArray> originals = {
            mp3files::id3v2(3, {{"TRCK", u"3/12"_qs}, {"TPOS", u"1/2"_qs}, {"TIT2", u"Fuzz"_qs}},
                            32) +
                mp3files::frames(3) + mp3files::id3v1("Fuzz", 3),
            mp3files::id3v2(4, {{"TIT2", u"Ünï"_qs}, {"TRCK", u"12"_qs}}, 0, TextEncoding::Utf8) +
                mp3files::frames(3),
            mp3files::id3v2(2, {{"TRK", u"5"_qs}, {"TPA", u"2"_qs}}, 8) + mp3files::frames(3),
            mp3files::id3v2(3, {{"TRCK", u"7"_qs}}, 0, TextEncoding::Utf16) + mp3files::frames(3),
        };
        TestDir dir;
        const platform::SyncedFolder folder(dir.pathBytes());
        for (int round = 0; round < 600; ++round) {
            // The rounds cycle through the four originals, 150 rounds each over 600.
            QByteArray bytes = originals.at(round % originals.size());
            // One to eight byte changes per round.
            const int flips = 1 + int(random.bounded(8));
            for (int i = 0; i < flips; ++i) {
                // Mostly in the tags, where the reader parses.
                const bool inTagEnd = random.bounded(4) == 0;
                // One change in four lands in the last 128 bytes, where an ID3v1 tag sits. The
                // rest fall in the first 120 bytes, or the whole file if it is shorter, where the
                // ID3v2 tag starts.
                const int at = inTagEnd ? int(bytes.size()) - 1 - int(random.bounded(128))
                                        : int(random.bounded(qMin(int(bytes.size()), 120)));
                // The new byte can equal the old one, so a round may leave the file as it was.
                bytes[at] = char(random.bounded(256));
            }
            if (random.bounded(5) == 0)
                bytes.truncate(int(random.bounded(int(bytes.size()))));
            QVERIFY(dir.createFile(QStringLiteral("fuzz.mp3"), bytes));
            const tags::TrackTag tag = tags::readTrackTag(folder, "fuzz.mp3");
            // Only the range is checked: whatever the damage, disc and track stay within 0 to
            // MaxNumber, and since the file always opens, readError stays 0.
            QVERIFY2(tag.track >= 0 && tag.track <= tags::MaxNumber,
                     qPrintable(QStringLiteral("round %1").arg(round)));
            QVERIFY(tag.disc >= 0 && tag.disc <= tags::MaxNumber);
            QCOMPARE(tag.readError, 0);
        }
    }

    void order_data()
    {
        // Each row's tag as "disc-track", "track" or "" for none; the rows named by letter.
        QTest::addColumn<QStringList>("rowTags");
        QTest::addColumn<QString>("order");
        QTest::newRow("tracks") << QStringList{u"3"_qs, u"1"_qs, u"2"_qs} << u"bca"_qs;
        QTest::newRow("numbers-not-text") << QStringList{u"10"_qs, u"9"_qs, u"1"_qs} << u"cba"_qs;
        // a = 2-1, b = 1-2, c = 1-1, d = 2-2 sort as c, b, a, d: by disc first, then by track.
        QTest::newRow("disc-before-track")
            << QStringList{u"2-1"_qs, u"1-2"_qs, u"1-1"_qs, u"2-2"_qs} << u"cbad"_qs;
        // No disc counts as disc 0, so b (track 5, no disc) comes before a (disc 1, track 1).
        QTest::newRow("no-disc-before-disc-one")
            << QStringList{u"1-1"_qs, u"5"_qs, u"2-1"_qs} << u"bac"_qs;
        // Unnumbered rows go last in their first order: d (1), b (2), then a, c, e.
        QTest::newRow("unnumbered-after-in-their-order")
            << QStringList{QString(), u"2"_qs, QString(), u"1"_qs, QString()} << u"dbace"_qs;
        // Equal numbers keep their input order: b and d (1) come before a and c (2).
        QTest::newRow("equal-numbers-keep-their-order")
            << QStringList{u"2"_qs, u"1"_qs, u"2"_qs, u"1"_qs} << u"bdac"_qs;
        QTest::newRow("none-numbered") << QStringList{QString(), QString()} << u"ab"_qs;
        QTest::newRow("empty") << QStringList() << QString();
    }
    void order()
    {
        QFETCH(QStringList, rowTags);
        QFETCH(QString, order);
        std::vector<tags::TrackTag> parsed;
        for (const QString& text : rowTags) {
            tags::TrackTag tag;
            // Splitting an empty entry gives one empty part, which toInt turns into track 0 and
            // disc 0, the unnumbered case.
            const QStringList parts = text.split(u'-');
            tag.track = parts.constLast().toInt();
            tag.disc = parts.size() == 2 ? parts.constFirst().toInt() : 0;
            parsed.push_back(tag);
        }
        QString got;
        // tagOrder returns row indexes, which map to letters: 0 to a, 1 to b and so on.
        for (const int index : tags::tagOrder(parsed))
            got.append(QChar(u'a' + index));
        QCOMPARE(got, order);
    }

    // The thread hands every tag over once, in the names' order, and says when it is done.
    void scanReadsEveryName()
    {
        TestDir dir;
        QByteArrayList names;
        for (int i = 0; i < 300; ++i) {
            // Width 3 padded with 0 names the files 000.mp3 to 299.mp3, so name order is number
            // order.
            const QString name = QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
            // File i holds track i + 1 and disc i % 3, so disc 0 appears as well.
            QVERIFY(dir.createFile(name, mp3files::taggedFile(i + 1, i % 3)));
            names.append(name.toUtf8());
        }
        // A name with no file, placed last, still gets a tag in its slot, one carrying a read
        // error.
        names.append("missing.mp3");
        tags::TagScan scan;
        QVector<tags::TrackTag> got;
        connect(&scan, &tags::TagScan::read, this,
                [&got](int first, const QVector<tags::TrackTag>& batch) {
                    // first must equal the count received so far, so batches arrive in order with
                    // no gap or repeat.
                    QCOMPARE(first, int(got.size()));
                    got.append(batch);
                });
        QSignalSpy progress(&scan, &tags::TagScan::progress);
        QSignalSpy finished(&scan, &tags::TagScan::finished);
        scan.start(dir.pathBytes(), names);
        QVERIFY(scan.isRunning());
        QVERIFY(finished.wait(30000));
        QVERIFY(!scan.isRunning());
        // finished fires exactly once.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(got.size(), names.size());
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(got.at(i).track, i + 1);
            QCOMPARE(got.at(i).disc, i % 3);
        }
        QVERIFY(got.constLast().readError != 0);
        // The last progress reports 301 of 301: the 300 files plus the missing name.
        QCOMPARE(progress.constLast().at(0).toInt(), int(names.size()));
        QCOMPARE(progress.constLast().at(1).toInt(), int(names.size()));
        // readAll is the blocking form; it gives one tag per name, the missing one included.
        QCOMPARE(tags::TagScan::readAll(dir.pathBytes(), names).size(), names.size());
    }

    // After a cancel or a new start, nothing of the scan before arrives.
    void cancelledScanSaysNothingMore()
    {
        TestDir dir;
        QByteArrayList many;
        // 2000 files keep the first scan busy long enough to still be running when cancel is
        // called.
        for (int i = 0; i < 2000; ++i) {
            const QString name = QStringLiteral("%1.mp3").arg(i);
            QVERIFY(dir.createFile(name, mp3files::taggedFile(1)));
            many.append(name.toUtf8());
        }
        tags::TagScan scan;
        int oldBatches = 0;
        bool newScan = false;
        connect(&scan, &tags::TagScan::read, this, [&](int, const QVector<tags::TrackTag>& batch) {
            if (!newScan)
                ++oldBatches;
            else
                QCOMPARE(batch.size(), 1);
        });
        QSignalSpy finished(&scan, &tags::TagScan::finished);
        scan.start(dir.pathBytes(), many);
        scan.cancel();
        // cancel has already stopped the thread by the time it returns.
        QVERIFY(!scan.isRunning());
        newScan = true;
        // The second scan has a single name, so each of its batches holds one tag.
        scan.start(dir.pathBytes(), {"0.mp3"});
        QVERIFY(finished.wait(30000));
        // No batch may have come from the cancelled scan, and finished fires only for the second
        // scan.
        QCOMPARE(oldBatches, 0);
        QCOMPARE(finished.size(), 1);
        // A scan still running when its owner goes is stopped and waited for.
        auto* leaving = new tags::TagScan;
        leaving->start(dir.pathBytes(), many);
        // Deleting a running scan must return without a crash or a hang; no assertion follows.
        delete leaving;
    }

    // --order tag: disc then track, the unnumbered after in name order, each unread file named.
    void batchOrdersByTags()
    {
        TestDir dir;
        const QByteArray audio = mp3files::frames(3);
        QVERIFY(dir.createFile(u"a.mp3"_qs, audio));
        QVERIFY(dir.createFile(u"b.mp3"_qs, mp3files::taggedFile(2, 2)));
        QVERIFY(dir.createFile(u"c.mp3"_qs,
                               mp3files::id3v2(2, {{"TRK", u"1"_qs}, {"TPA", u"2"_qs}}) + audio));
        QVERIFY(dir.createFile(u"d.mp3"_qs, audio + mp3files::id3v1("v1", 3)));
        QVERIFY(dir.createFile(
            u"e.mp3"_qs, mp3files::id3v2(4, {{"TRCK", u"1"_qs}}, 0, TextEncoding::Utf8) + audio));
        // f keeps only the first 30 bytes of a tag, so it reads as unnumbered.
        QVERIFY(dir.createFile(u"f.mp3"_qs, mp3files::id3v2(3, {{"TRCK", u"9"_qs}}, 900).left(30)));
        QVERIFY(dir.createFile(u"g.mp3"_qs, mp3files::taggedFile(1, 1)));
        // Without a tag, so it comes last whether it can be read (as root) or not.
        QVERIFY(dir.createFile(u"h.mp3"_qs, audio));
        QFile locked(dir.filePath(u"h.mp3"_qs));
        QVERIFY(locked.setPermissions(QFileDevice::Permissions()));
        // Opening succeeds only for a user who reads any file, such as root, and that decides
        // which error output to expect.
        const bool unreadable = !locked.open(QIODevice::ReadOnly);

        const Outcome outcome = runBatch({"--preview", dir.pathBytes(), "--order", "tag"});
        QCOMPARE(outcome.code, 0);
        QStringList order;
        for (const QString& line : outcome.out.split(u'\n', Qt::SkipEmptyParts))
            order.append(line.split(u'\t').at(1));
        // Disc 0 comes first: e (1), d (3). Then disc 1: g. Then disc 2: c (1), b (2). Last come
        // the unnumbered a, f, h in name order.
        QCOMPARE(order, (QStringList{u"e"_qs, u"d"_qs, u"g"_qs, u"c"_qs, u"b"_qs, u"a"_qs, u"f"_qs,
                                     u"h"_qs}));
        if (unreadable) {
            QVERIFY2(outcome.err.contains(u"\"h.mp3\""_qs), qPrintable(outcome.err));
            // Exactly one error line, the one naming h.mp3; f's cut tag is not a read error.
            QCOMPARE(outcome.err.count(u'\n'), 1);
        } else {
            QCOMPARE(outcome.err, QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
