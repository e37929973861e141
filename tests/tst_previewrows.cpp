// The preview's compact table against the track rows it stands in for: on a folder of a few
// thousand names, tricky ones among them, every order and numbering option must print the very
// bytes the track rows print.

#include "core/PreviewRows.h"
#include "core/TrackPipeline.h"
#include "core/rename/RenameRequests.h"
#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

using trackpipeline::Order;

// Registering Order as a metatype is what lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Order)

namespace {

// Numbering options given unchanged to both the track-row path and the compact-table path, so any
// difference in output comes from the paths themselves.
struct Numbering
{
    qint64 start = 1;
    qint64 increment = 1;
    bool drop = false;
    // Names to mark as left out. A name that matches no row makes either path return "missing "
    // plus that name instead of lines.
    QByteArrayList exclude;
};

trackrules::OldNumber oldNumber(const Numbering& numbering)
{
    return numbering.drop ? trackrules::OldNumber::Drop : trackrules::OldNumber::Keep;
}

// The lines as the track rows give them: the listing, its track rows in order, numbered.
QByteArray trackRowLines(const QByteArray& directory, Order order, const Numbering& numbering)
{
    QVector<ListingRow> listing;
    // A folder that cannot be read gives a short marker rather than lines, and it then fails the
    // line-count check in sameLinesAsTheTrackRows.
    if (!trackpipeline::readListing(directory, &listing))
        return "unread";
    QVector<TrackRow> rows = trackpipeline::orderedTracks(std::move(listing), order);
    // Each excluded name marks the first row whose bytes match exactly. The first name with no
    // match ends the function, so later names are not tried.
    for (const QByteArray& name : numbering.exclude) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&name](const TrackRow& row) {
            return row.nameBytes == name;
        });
        if (found == rows.end())
            return "missing " + name;
        found->leftOut = true;
    }
    // Numbering runs after the left-out marks are set, as the compact table's number() runs after
    // leaveOut().
    renamerequests::numberRows(&rows, numbering.start, numbering.increment, oldNumber(numbering));
    QString text;
    QTextStream out(&text);
    // The lines go into a QString and are encoded as UTF-8 only at the end, so names that are not
    // valid UTF-8 reach the comparison as the printer rendered them.
    printPreviewLines(rows, out);
    out.flush();
    return text.toUtf8();
}

// The same from the compact table, written to a stream on a device (`device`) or on a string.
QByteArray tableLines(const QByteArray& directory, Order order, const Numbering& numbering,
                      bool device)
{
    PreviewRows rows;
    if (!rows.read(directory))
        return "unread";
    rows.sort(order);
    // leaveOut returns the first name it could not find, or an empty array when every name was
    // found.
    if (const QByteArray missing = rows.leaveOut(numbering.exclude); !missing.isEmpty())
        return "missing " + missing;
    rows.number(numbering.start, numbering.increment, oldNumber(numbering));
    // The buffer is opened whether or not it is used, so the device and string runs differ only in
    // the stream's target.
    QBuffer buffer;
    QString text;
    buffer.open(QIODevice::WriteOnly);
    QTextStream out(&text);
    // setDevice replaces the string as the stream's target, so with a device the QString stays
    // empty and the result is read from the buffer instead.
    if (device)
        out.setDevice(&buffer);
    // Something already in the stream must stay before the lines.
    out << "head\n";
    rows.print(out);
    out.flush();
    // The "head\n" line written before the table is part of the result, which is why the
    // comparisons prepend it to the track-row lines.
    return device ? buffer.data() : text.toUtf8();
}

// Names that split, sort or print in unusual ways.
const QByteArrayList TrickyNames = {
    "00001 Same number.mp3",
    "00001 same number again.mp3",
    "00002 Song.MP3",
    "00002 song.mp3", // ties with the one above once upper-cased
    "\xff\xfe not UTF-8.mp3",
    "00003\xe9t\xe9 Latin-1.mp3",
    "00004" + QByteArray(" ") + QByteArray(245, 'x') + ".mp3", // 255 bytes
    ".00005 hidden.mp3",
    "..00006 two dots.mp3",
    ".mp3",
    "a\tb.mp3",
    "line\nbreak.mp3",
    "back\\slash.mp3",
    "00007\xf0\x9f\x98\x80"
    "emoji separator.mp3",
    "123456 six digits.mp3",
    "0001 - old number.mp3",
    "01 - old number.mp3",
    "2001 A Space Odyssey.mp3",
    "\xc4\xb1i \xc4\xb0I dotless.mp3",
    "\xc3\x9f sharp s.mp3",
    "$1F2 hex.mp3",
    "-0001 negative.mp3",
    "x.mp3.txt",
    "cover.jpg",
    "name.mp4",
    "mp3",
};

// The same seed gives the same folder, so a logged seed reproduces a failing run.
void makeFolder(TestDir& dir, quint32 seed)
{
    const QByteArray folder = dir.pathBytes() + '/';
    for (const QByteArray& name : TrickyNames)
        QVERIFY2(dir.createRawFile(name, QByteArray(int(name.size()) * 7, 'a')), name.constData());
    // A directory, a FIFO, a symlink to a real file and a dangling symlink, each with an .mp3
    // name, test how both paths treat entries that are not plain files.
    QVERIFY(dir.createDir(QStringLiteral("folder.mp3")));
    QCOMPARE(::mkfifo((folder + "fifo.mp3").constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("00002 song.mp3")),
                        dir.filePath(QStringLiteral("link to song.mp3"))));
    // The link points at "gone", which is never created.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                        dir.filePath(QStringLiteral("dangling.mp3"))));
    // The others are numbered, titled, sized and dated at random, with repeats.
    QRandomGenerator random(seed);
    // Words include a case pair, a non-ASCII word, digits and a bare blank, so random titles tie
    // or split in unusual ways.
    static const char* const Words[] = {"Intro", "intro", "Élan", "ZZ", "a", "00", "01 - ", " "};
    for (int i = 0; i < 3000; ++i) {
        QByteArray name;
        // Two in three names get a five-digit number from 1 to 399 and a blank, for example 42
        // becomes "00042 ".
        if (random.bounded(3) != 0)
            name = QByteArray::number(random.bounded(1, 400)).rightJustified(5, '0') + ' ';
        for (int w = random.bounded(1, 4); w > 0; --w)
            name += Words[random.bounded(int(std::size(Words)))];
        name += QByteArray::number(i) + (random.bounded(5) == 0 ? ".Mp3" : ".mp3");
        // Contents of 0 to 2999 bytes, so many files share a size.
        QVERIFY(dir.createRawFile(name, QByteArray(int(random.bounded(0, 3000)), 'b')));
        QFile file(QFile::decodeName(folder + name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Modification times fall on only 50 whole-hour steps, so Date order meets many ties.
        QVERIFY(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + random.bounded(50) * 3600),
                             QFile::FileModificationTime));
    }
}

} // namespace

Q_DECLARE_METATYPE(Numbering)

class TestPreviewRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The default locale is reset after every row so the Turkish row does not change the rows
    // after it.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sameLinesAsTheTrackRows_data()
    {
        QTest::addColumn<Order>("order");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Numbering>("numbering");
        const Numbering plain;
        Numbering shifted;
        // Stepping by 7 from 99990 passes 99999 on the third number: 99990, 99997, 100004.
        shifted.start = 99990;
        shifted.increment = 7;
        Numbering dropped;
        dropped.drop = true;
        Numbering excluded;
        // All three names are in TrickyNames, so leaveOut finds each one. Dropping old numbers and
        // ordering by size are combined with them.
        excluded.exclude = {"00001 Same number.mp3", "\xff\xfe not UTF-8.mp3", ".00005 hidden.mp3"};
        excluded.drop = true;
        QTest::newRow("listing") << Order::Listing << QString() << plain;
        QTest::newRow("listing-turkish-case") << Order::Listing << u"tr_TR"_qs << plain;
        QTest::newRow("number") << Order::Number << QString() << plain;
        QTest::newRow("name") << Order::Name << QString() << plain;
        QTest::newRow("size") << Order::Size << QString() << plain;
        QTest::newRow("date") << Order::Date << QString() << plain;
        QTest::newRow("past-99999-by-7") << Order::Listing << QString() << shifted;
        QTest::newRow("old-numbers-dropped") << Order::Number << QString() << dropped;
        QTest::newRow("left-out-and-dropped") << Order::Size << QString() << excluded;
    }
    void sameLinesAsTheTrackRows()
    {
        QFETCH(Order, order);
        QFETCH(QString, locale);
        QFETCH(Numbering, numbering);
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        TestDir dir;
        makeFolder(dir, seed);
        // A failed QVERIFY inside makeFolder only returns from that helper, so the test checks for
        // failure here before going on.
        if (QTest::currentTestFailed())
            return;
        const QByteArray directory = dir.pathBytes() + '/';
        const QByteArray expected = trackRowLines(directory, order, numbering);
        // More than 3000 lines means the folder was read and printed, so two equal failure markers
        // cannot pass as a match.
        QVERIFY(expected.count('\n') > 3000);
        QCOMPARE(tableLines(directory, order, numbering, false), "head\n" + expected);
        // The same table printed to a QBuffer device must give the same bytes as when printed to a
        // string.
        QCOMPARE(tableLines(directory, order, numbering, true), "head\n" + expected);
    }

    void excludedNameNotListed()
    {
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("00001 a.mp3")));
        Numbering numbering;
        // Only the first name exists here, so the second one is the name reported as missing.
        numbering.exclude = {"00001 a.mp3", "fifo.mp3"};
        QCOMPARE(tableLines(dir.pathBytes() + '/', Order::Listing, numbering, false),
                 QByteArray("missing fifo.mp3"));
    }

    // The number of a base name told from its bytes, short cuts included, as from its text.
    void numberLengthOfBytes_data()
    {
        QTest::addColumn<QByteArray>("base");
        const QByteArrayList bases = {"00001 Song",
                                      "123456 Long",
                                      "1234567Long",
                                      "12345",
                                      "1234",
                                      "12",
                                      "",
                                      "$1F Hex",
                                      "x1F",
                                      "0x1F",
                                      "  12 Blank",
                                      "-0001 Sign",
                                      "+12 Sign",
                                      "Letters",
                                      "1234\xc3\xa9",
                                      "00001\xf0\x9f\x98\x80",
                                      "\xff\xfe",
                                      "999999 ",
                                      "99999999999 Big"};
        for (const QByteArray& base : bases)
            QTest::newRow(base.isEmpty() ? "empty" : base.constData()) << base;
    }
    void numberLengthOfBytes()
    {
        QFETCH(QByteArray, base);
        // The base is decoded from UTF-8 for the text version, so invalid bytes such as "\xff\xfe"
        // become replacement characters there.
        QCOMPARE(renamerequests::numberLengthOf(base),
                 trackrules::numberLength(QString::fromUtf8(base)));
    }

    // A full disk, a closed terminal: lines that did not go out are a failure to tell, on the
    // compact table's path, on the track rows' path and for the other commands' reports.
    void lostOutputIsReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("reason");
        const QByteArray preview("The preview could not be written whole.\n");
        const QByteArray report("The report could not be written whole.\n");
        QTest::newRow("preview") << QStringList{QStringLiteral("--preview")} << preview;
        QTest::newRow("preview in tag order")
            << QStringList{QStringLiteral("--preview"), QStringLiteral("--order"),
                           QStringLiteral("tag")}
            << preview;
        QTest::newRow("history") << QStringList{QStringLiteral("--history")} << report;
    }
    void lostOutputIsReported()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        // Writes to /dev/full always fail for lack of space, which stands in for a full disk or a
        // closed terminal.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("00001 a.mp3")));
        // The folder goes right after the command option, before any further options.
        arguments.insert(1, dir.path());
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(programPath(), arguments);
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.readAllStandardError(), reason);
        QCOMPARE(program.exitCode(), 1);
        // The file keeps its name after the failed output.
        QVERIFY(dir.exists(QStringLiteral("00001 a.mp3")));
    }

    void unreadableFolder()
    {
        TestDir dir;
        PreviewRows rows;
        QVERIFY(!rows.read(dir.pathBytes() + "/missing/"));
        // A failed read leaves the table empty.
        QCOMPARE(rows.size(), 0);
    }
};

// The compact table and the program runs need no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestPreviewRows)
#include "tst_previewrows.moc"
