#include "core/TrackPipeline.h"
#include "explorer/VxFileListSort.h"
#include "tests/support/TestDir.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cstdio>

// The batch mode's orders against the file list's own sort of the same listing: a name order
// made another way must put every row where a click on the Name header puts it, ties included.
namespace {

QByteArrayList namesOf(const QVector<TrackRow>& rows)
{
    QByteArrayList names;
    for (const TrackRow& row : rows)
        names << row.nameBytes;
    return names;
}

// What the file list gives: the listing sorted by name with its stable sort, then by `column`.
QByteArrayList listOrder(const QVector<ListingRow>& listing, int column, bool descending)
{
    QVector<ListingRow> rows = trackpipeline::sortListing(listing, vxcolumn::Name, false);
    if (column != vxcolumn::Name)
        rows = trackpipeline::sortListing(rows, column, descending);
    QByteArrayList names;
    for (const ListingRow& row : rows)
        names << row.nameBytes;
    return names;
}

QByteArray longName(char fill)
{
    // 255 bytes in all, the longest name a Linux volume takes.
    return QByteArray(251, fill) + ".mp3";
}

} // namespace

class TestTrackOrder : public QObject
{
    Q_OBJECT

private slots:
    void ordersMatchTheList_data();
    void ordersMatchTheList();
    void randomNamesMatchTheList();
};

void TestTrackOrder::ordersMatchTheList_data()
{
    QTest::addColumn<QByteArrayList>("names");
    // The order where no two names tie; ties go as the folder lists them, so none is given.
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("case-variants-tie-keep-listing-order")
        << QByteArrayList{"b.mp3", "B.MP3", "a.Mp3", "A.mp3"} << QByteArrayList();
    QTest::newRow("digits-before-letters-and-prefixes-first")
        << QByteArrayList{"10 x.mp3", "1 x.mp3", "1.mp3", "x.mp3", "_x.mp3"}
        << QByteArrayList{"1 x.mp3", "1.mp3", "10 x.mp3", "x.mp3", "_x.mp3"};
    QTest::newRow("hidden-files-and-long-heads")
        << QByteArrayList{".b.mp3", "abcdefghijklmnopq2.mp3", "abcdefghijklmnopq1.mp3", ".a.mp3"}
        << QByteArrayList{".a.mp3", ".b.mp3", "abcdefghijklmnopq1.mp3", "abcdefghijklmnopq2.mp3"};
    QTest::newRow("not-utf8-and-accented")
        << QByteArrayList{"\xe9t\xe9.mp3", "\xc3\xa9t\xc3\xa9.mp3", "zz.mp3", "\xff.mp3"}
        << QByteArrayList{"zz.mp3", "\xc3\xa9t\xc3\xa9.mp3", "\xff.mp3", "\xe9t\xe9.mp3"};
    QTest::newRow("255-byte-names") << QByteArrayList{longName('b'), longName('a'), "a.mp3"}
                                    << QByteArrayList{"a.mp3", longName('a'), longName('b')};
}

// Every order of the batch mode against the list's, on a real folder listed as the run lists it.
void TestTrackOrder::ordersMatchTheList()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, expected);
    TestDir dir;
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY(dir.createRawFile(names[i], QByteArray(int(i % 2) + 1, 'x')));
    QVector<ListingRow> listing;
    QVERIFY(trackpipeline::readListing(dir.pathBytes() + '/', &listing));
    QCOMPARE(listing.size(), names.size());

    if (!expected.isEmpty())
        QCOMPARE(listOrder(listing, vxcolumn::Name, false), expected);
    QCOMPARE(namesOf(trackpipeline::orderedTracks(listing, trackpipeline::Order::Listing)),
             listOrder(listing, vxcolumn::Name, false));
    QCOMPARE(namesOf(trackpipeline::orderedTracks(listing, trackpipeline::Order::Size)),
             listOrder(listing, vxcolumn::Size, true));
    QCOMPARE(namesOf(trackpipeline::orderedTracks(listing, trackpipeline::Order::Date)),
             listOrder(listing, vxcolumn::Modified, true));
}

// Short names from a few letters, in both cases, some of them not UTF-8: many ties.
void TestTrackOrder::randomNamesMatchTheList()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("seed %u\n", seed);
    QRandomGenerator random(seed);
    const QByteArray letters("aAbB1_.\xe9\xc3\xa9 ");
    TestDir dir;
    QSet<QByteArray> made;
    for (int i = 0; i < 300; ++i) {
        QByteArray name;
        const int length = random.bounded(1, 6);
        for (int k = 0; k < length; ++k)
            name += letters.at(random.bounded(int(letters.size())));
        name += ".mp3";
        if (!made.contains(name)) {
            QVERIFY(dir.createRawFile(name));
            made.insert(name);
        }
    }
    QVector<ListingRow> listing;
    QVERIFY(trackpipeline::readListing(dir.pathBytes() + '/', &listing));
    QCOMPARE(listing.size(), made.size());
    QCOMPARE(namesOf(trackpipeline::orderedTracks(listing, trackpipeline::Order::Listing)),
             listOrder(listing, vxcolumn::Name, false));
}

QTEST_GUILESS_MAIN(TestTrackOrder)

#include "tst_trackorder.moc"
