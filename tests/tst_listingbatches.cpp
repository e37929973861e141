// The window's listing, read once into a table and handed over in batches of track rows, against
// the file list's own reading of the same folder: the same rows in the same order with the same
// values, whatever the names hold, in several batches and under a locale with its own case rules.

#include "core/FolderListingWorker.h"
#include "core/TrackRules.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListTypes.h"
#include "explorer/VxFileListing.h"
#include "platform/DirEnum.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Every name here is plain ASCII, and the names differ only in letter case, spaces, a leading dot,
// extension case or length. Each file holds as many bytes as its name, so sizes differ from name
// to name. The two long names are 251 + 4 = 255 bytes.
const QByteArray AsciiNames[] = {
    "01 same number.mp3",
    "01 Same number.mp3",
    "abc.mp3",
    "ABC.mp3",
    "Abc.Mp3",
    "abc .mp3",
    ".hidden.mp3",
    ".mp3",
    "x.mp3.txt",
    "cover.jpg",
    "tab\there.mp3",
    QByteArray(251, 'x') + ".mp3", // 255 bytes
    QByteArray(251, 'X') + ".MP3",
};

// These names are created only when asciiOnly is false. Like the ASCII names, each file's content
// is as long as its name. The last name is 249 + 2 + 4 = 255 bytes.
const QByteArray OtherNames[] = {
    "\xff\xfe not UTF-8.mp3",
    "Caf\xe9 latin-1.mp3",
    "Caf\xc3\xa9 utf-8.mp3",
    "\xc4\xb1 dotless i.mp3",
    "I capital.mp3",
    "i small.mp3",
    "\xc4\xb0 dotted I.mp3",
    "\xc3\x9f sharp s.mp3",
    "SS capitals.mp3",
    "\xf0\x9f\x98\x80 emoji.mp3",
    QByteArray(249, 'y') + "\xc3\xa9.mp3", // 255 bytes
};

// A failing QVERIFY here returns from makeFolder only, not from the test, so the caller must check
// QTest::currentTestFailed() afterwards.
void makeFolder(TestDir& dir, bool asciiOnly, quint32 seed)
{
    // The trailing slash lets raw name bytes be appended as they are for mkfifo, the exists check
    // and decodeName.
    const QByteArray folder = dir.pathBytes() + '/';
    for (const QByteArray& name : AsciiNames)
        QVERIFY2(dir.createRawFile(name, QByteArray(name.size(), 'a')), name.constData());
    if (!asciiOnly) {
        for (const QByteArray& name : OtherNames)
            QVERIFY2(dir.createRawFile(name, QByteArray(name.size(), 'a')), name.constData());
    }
    // Entries named as tracks that are none: a folder, a FIFO, and links.
    QVERIFY(dir.createDir(QStringLiteral("folder.mp3")));
    // The FIFO matches the track pattern but is not a regular file, and mkfifo takes the byte path
    // directly.
    QCOMPARE(::mkfifo((folder + "fifo.mp3").constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("abc.mp3")),
                        dir.filePath(QStringLiteral("link.mp3"))));
    // The target "gone" is never created, so this link dangles.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                        dir.filePath(QStringLiteral("dangling.mp3"))));
    // Enough others for several batches: numbered, titled, sized and dated at random, with
    // numbers repeated and names that differ only in letter case.
    QRandomGenerator random(seed);
    // The non-ASCII word pool is used only when asciiOnly is false, for about one word in four.
    static const char* const AsciiWords[] = {"Intro", "intro", "INTRO", "a", "B", "00", " ", "-"};
    static const char* const OtherWords[] = {"\xc3\x89lan", "\xc3\xa9lan", "\xff", "\xc4\xb1"};
    // Three full batches plus 333 attempts. Duplicate names are skipped, so fewer files may be
    // made; the test asserts later that the listing still exceeds three batches.
    const int count = 3 * FolderListingWorker::BatchRows + 333;
    for (int i = 0; i < count; ++i) {
        QByteArray name;
        // Two names in three start with a padded number from 1 to 399, for example 7 becomes
        // "00007 ", which also repeats numbers across files.
        if (random.bounded(3) != 0)
            name = QByteArray::number(random.bounded(1, 400)).rightJustified(5, '0') + ' ';
        // Each name gets one to three words.
        for (int w = random.bounded(1, 4); w > 0; --w) {
            name += !asciiOnly && random.bounded(4) == 0
                        ? OtherWords[random.bounded(int(std::size(OtherWords)))]
                        : AsciiWords[random.bounded(int(std::size(AsciiWords)))];
        }
        // Every fourth one takes the name of an earlier one, in other letters' case.
        name += QByteArray::number(random.bounded(4) == 0 ? i / 2 : i);
        // One name in five gets a mixed-case extension.
        name += random.bounded(5) == 0 ? ".Mp3" : ".mp3";
        // Every fourth index is upper-cased whole, extension included, which gives names differing
        // from others only in case.
        if (i % 4 == 3)
            name = name.toUpper();
        // An exact repeat of an earlier name is skipped rather than overwritten, so each file is
        // created once.
        if (QFile::exists(QFile::decodeName(folder + name)))
            continue;
        // Each file gets 0 to 2999 bytes of content.
        QVERIFY(dir.createRawFile(name, QByteArray(int(random.bounded(0, 3000)), 'b')));
        QFile file(QFile::decodeName(folder + name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Times are 1000000000 plus k hours, with k from 0 to 49, so many files share a
        // modification time. For example, k = 3 gives 1000010800.
        QVERIFY(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + random.bounded(50) * 3600),
                             QFile::FileModificationTime));
    }
}

// Only the names, in order, so a mismatch shows which rows are missing or misplaced.
QByteArrayList namesOf(const QVector<ListingRow>& rows)
{
    QByteArrayList names;
    for (const ListingRow& row : rows)
        names.append(row.nameBytes);
    return names;
}

} // namespace

class TestListingBatches : public QObject
{
    Q_OBJECT

private slots:
    // Resets the default locale after each data row so the Turkish rows do not change the case
    // rules of the rows that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void batchesAreTheFileListsReading_data()
    {
        QTest::addColumn<bool>("asciiOnly");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("hideFileExt");
        QTest::newRow("ascii-names") << true << QString() << false;
        QTest::newRow("any-names") << false << QString() << false;
        QTest::newRow("turkish-case") << false << QStringLiteral("tr_TR") << false;
        QTest::newRow("ascii-turkish-case") << true << QStringLiteral("tr_TR") << false;
        QTest::newRow("extensions-hidden") << false << QString() << true;
    }
    void batchesAreTheFileListsReading()
    {
        QFETCH(bool, asciiOnly);
        QFETCH(QString, locale);
        QFETCH(bool, hideFileExt);
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        // A fresh seed for each run, printed so a failing folder can be rebuilt from it.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        TestDir dir;
        makeFolder(dir, asciiOnly, seed);
        // makeFolder's own QVERIFY failures end only that function, so the test stops here
        // instead.
        if (QTest::currentTestFailed())
            return;

        FolderListingRequest request;
        request.directory = dir.pathBytes() + '/';
        request.attributeMask =
            TFileType{ftReadOnly, ftHidden, ftSystem, ftArchive}.attributeMask();
        request.options.parentDirEnabled = false;
        request.options.hideFileExt = hideFileExt;
        QVector<QVector<TrackRow>> batches;
        // Each batch is moved into the list in arrival order; concatenating them later must give
        // the whole track list.
        FolderListingWorker worker(
            [&batches](QVector<TrackRow>&& rows) { batches.append(std::move(rows)); });
        QSignalSpy ends(&worker, &FolderListingWorker::finished);
        worker.start(request);
        // Waits up to 60 seconds for the single finished signal, whose first argument carries the
        // whole listing result.
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 60000);
        const auto listing = ends.first().at(0).value<FolderListingResult>();
        QCOMPARE(listing.readError, 0);

        // The file list's reading: a pass a pattern, then its sort by name.
        QVector<ListingRow> read;
        std::vector<QByteArray> allNames;
        // The reference reading runs one addFiles pass for each mask pattern, appending rows and
        // every entry name seen. Each pass must report the folder readable.
        for (const QString& pattern : vxfilelist::maskPatterns(request.mask)) {
            bool readable = false;
            vxfilelist::addFiles(read, request.directory, platform::encodePath(pattern),
                                 request.attributeMask, request.options, &readable, nullptr,
                                 &allNames);
            QVERIFY(readable);
        }
        QVector<ListingRow> expected;
        // order() returns row indexes, and these are mapped back to rows to get the file list's
        // sorted order.
        for (const int index : VxFileListSort(vxcolumn::Name, false, QString()).order(read))
            expected.append(read.at(index));
        // This guards that the random folder really made the worker hand over more than three
        // batches.
        QVERIFY(expected.size() > 3 * FolderListingWorker::BatchRows);
        QCOMPARE(namesOf(listing.rows), namesOf(expected));
        // Names already match in order, so the rows can be compared by index for caption,
        // sub-items, attributes and inode.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const ListingRow& row = listing.rows.at(i);
            QCOMPARE(row.caption(), expected.at(i).caption());
            QCOMPARE(row.subItems(), expected.at(i).subItems());
            QCOMPARE(row.attributes, expected.at(i).attributes);
            QCOMPARE(row.inode, expected.at(i).inode);
        }

        QVector<TrackRow> tracks;
        for (const QVector<TrackRow>& batch : batches)
            tracks += batch;
        // For the hidden-extension row the batch count is not checked.
        QVERIFY(batches.size() > 2 || hideFileExt);
        // The expected tracks are derived from the sorted reference rows. The concatenated batches
        // must match them field by field, including size and date texts.
        const QVector<TrackRow> expectedTracks = trackrules::trackRowsFromListing(expected);
        QCOMPARE(tracks.size(), expectedTracks.size());
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            const TrackRow& row = tracks.at(i);
            const TrackRow& want = expectedTracks.at(i);
            QCOMPARE(row.nameBytes, want.nameBytes);
            QCOMPARE(row.size, want.size);
            QCOMPARE(row.mtimeNsec, want.mtimeNsec);
            QCOMPARE(row.isFolder, want.isFolder);
            QCOMPARE(row.inode, want.inode);
            QCOMPARE(row.birthKnown, want.birthKnown);
            QCOMPARE(row.birthNsec, want.birthNsec);
            QCOMPARE(row.subItem(TrackRow::SizeText), want.subItem(TrackRow::SizeText));
            QCOMPARE(row.subItem(TrackRow::DateText), want.subItem(TrackRow::DateText));
        }

        // The change watch and the rename check take every entry of the same read.
        std::vector<QByteArray> names = listing.names;
        std::sort(names.begin(), names.end());
        // The worker's names lack "." and "..", as this comparison requires, so those entries are
        // removed from the reference names before both sorted lists are compared.
        allNames.erase(
            std::remove_if(allNames.begin(), allNames.end(),
                           [](const QByteArray& name) { return name == "." || name == ".."; }),
            allNames.end());
        std::sort(allNames.begin(), allNames.end());
        QCOMPARE(names, allNames);
        // The folder snapshot holds one row for each entry of the read.
        QCOMPARE(size_t(listing.folder.rows().size()), allNames.size());
    }
};

QTEST_GUILESS_MAIN(TestListingBatches)
#include "tst_listingbatches.moc"
