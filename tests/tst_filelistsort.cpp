/*
 * Checks how VxFileListSort orders ListingRow listings and how its pairwise compare signs each
 * pair. row() builds each listing from a short "caption|kind|size|time|type|attr" text, turning it
 * into the raw size, time and attribute values and a shared ListingTexts with fixed display
 * options. order() returns a permutation of row indices, which captionsInOrder turns back into
 * captions to compare with the expected order. The cases cover folders against files, a parent row
 * that stays on top even when descending, locale-aware and code-unit name order, size keys in KB,
 * 64-bit times, and a random cross-check that order() matches a stable sort by compare().
 */
#include "explorer/ListingTexts.h"
#include "explorer/VxFileListSort.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <limits>
#include <numeric>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The caption used for the parent row in every sort here, given to ListingTexts and to
// VxFileListSort alike.
const QString kParent = u" Parent"_s;

// A row from "caption|kind|size text|time key|type|attr"; missing fields are blank. The row
// holds the raw values the texts stand for: "4 KB" is 4096 bytes, "2048" is 2048 bytes with the
// byte unit, a time key is the modification time and the letters of attr are its bits.
ListingRow row(const QString& description)
{
    // Fields missing from the end of the text read as empty strings.
    const QStringList f = description.split(QLatin1Char('|'));
    auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    const QString kind = field(1);
    const QString size = field(2).trimmed();
    ListingTexts::Options options;
    options.folder = u"/m/"_s;
    options.parentDirCaption = kParent;
    // A blank size or one ending in KB uses the KB unit, anything else the byte unit. So "4 KB"
    // gives 4 × 1024 = 4096 and "2048" gives 2048.
    options.fileSize = size.isEmpty() || size.endsWith(u"KB"_s) ? fsKB : fsByte;
    options.datePattern = u"dd/mm/yyyy"_s;
    options.timePattern = u"hh:nn"_s;

    ListingRow r;
    r.texts = std::make_shared<const ListingTexts>(options);
    // A drive row carries only its caption as fixed text. It has no name bytes, size or time.
    if (kind == u"drv"_s) {
        r.kind = ListingRow::Kind::Drive;
        r.fixedTexts = QStringList{field(0)};
        return r;
    }
    // Only a folder with the parent caption becomes the parent row. A file with that caption stays
    // a file.
    if (field(0) == kParent && kind == u"dir"_s) {
        r.kind = ListingRow::Kind::Parent;
    } else {
        r.kind = kind == u"dir"_s ? ListingRow::Kind::Folder : ListingRow::Kind::File;
        r.nameBytes = field(0).toUtf8();
    }
    // The first space-separated token. A blank size trims to empty and gives 0.
    const qint64 number = size.section(u' ', 0, 0).toLongLong();
    r.size = options.fileSize == fsKB ? number * 1024 : number;
    r.mtimeNsec = field(3).toLongLong();
    // The type text is stored as the row's fixed text.
    if (!field(4).isEmpty())
        r.fixedTexts = QStringList{field(4)};
    const QString attr = field(5);
    // A sets 0x20, R 0x01, H 0x02 and S 0x04. For example, "AR" gives 0x21.
    r.attributes = (attr.contains(u'A') ? 0x20u : 0u) | (attr.contains(u'R') ? 0x01u : 0u) |
                   (attr.contains(u'H') ? 0x02u : 0u) | (attr.contains(u'S') ? 0x04u : 0u);
    return r;
}

QVector<ListingRow> rows(const QStringList& descriptions)
{
    QVector<ListingRow> made;
    for (const QString& description : descriptions)
        made.append(row(description));
    return made;
}

// Maps an index permutation back to the captions in that order.
QStringList captionsInOrder(const QVector<ListingRow>& input, const QVector<int>& order)
{
    QStringList captions;
    for (int i : order)
        captions << input.at(i).caption();
    return captions;
}

} // namespace

class TestFileListSort : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void compare_data();
    void compare();
    void nameOrderFollowsLocaleCaseMapping();
    void sizeKey_data();
    void sizeKey();
    void numberOrdersMatchThePairwiseRule();
    void fileCaptionsEqualToTheParentsSortAsIt_data();
    void fileCaptionsEqualToTheParentsSortAsIt();
};

// Under a Turkish locale "i" upper-cases to a dotted capital I, which sorts after Z.
void TestFileListSort::nameOrderFollowsLocaleCaseMapping()
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Skipped when this Qt cannot map "i" to the dotted capital I.
    if (turkish.toUpper(u"i"_s) != u"\u0130"_s)
        QSKIP("This Qt has no Turkish case mapping.");
    const QVector<ListingRow> input = rows({u"iz.mp3"_s, u"Zz.mp3"_s});
    const QLocale previous;
    QLocale::setDefault(turkish);
    // "iz" upper-cases to U+0130 followed by Z, which sorts after "ZZ", so Zz comes first.
    const QVector<int> order = VxFileListSort(0, false, kParent).order(input);
    // Restored before the checks, so the second sort and any later test run under the earlier
    // locale.
    QLocale::setDefault(previous);
    QCOMPARE(captionsInOrder(input, order), (QStringList{u"Zz.mp3"_s, u"iz.mp3"_s}));
    QCOMPARE(captionsInOrder(input, VxFileListSort(0, false, kParent).order(input)),
             (QStringList{u"iz.mp3"_s, u"Zz.mp3"_s}));
}

void TestFileListSort::order_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");

    // As a re-read lists them before sorting: the parent row comes first from the platform.
    const QStringList mixed = {kParent + u"|dir| |50"_s, u"b.mp3|file|3 KB|300"_s,
                               u"Sub|dir| |100"_s,       u"A.mp3|file|10 KB|200"_s,
                               u"C.mp3|file|1 KB|400"_s, u"alpha|dir| |500"_s};

    // Folders come first, in case-insensitive order: alpha, then Sub, then the files A, b, C.
    QTest::newRow("name/ascending-folders-first-parent-first")
        << 0 << false << mixed
        << QStringList{kParent, u"alpha"_s, u"Sub"_s, u"A.mp3"_s, u"b.mp3"_s, u"C.mp3"_s};
    // Descending reverses both the names and the grouping, so files come before folders.
    QTest::newRow("name/descending-files-first-parent-stays-first")
        << 0 << true << mixed
        << QStringList{kParent, u"C.mp3"_s, u"b.mp3"_s, u"A.mp3"_s, u"Sub"_s, u"alpha"_s};
    // É (U+00C9) is past Z after upper-casing, so it sorts last.
    QTest::newRow("name/accented-first-letter-after-z")
        << 0 << false << QStringList{u"\u00c9dith.mp3"_s, u"Zoe.mp3"_s, u"abba.mp3"_s}
        << QStringList{u"abba.mp3"_s, u"Zoe.mp3"_s, u"\u00c9dith.mp3"_s};
    QTest::newRow("name/lower-accent-upper-cased")
        << 0 << false << QStringList{u"\u00e9t\u00e9.mp3"_s, u"zz.mp3"_s, u"\u00c9a.mp3"_s}
        << QStringList{u"zz.mp3"_s, u"\u00c9a.mp3"_s, u"\u00e9t\u00e9.mp3"_s};
    // The names are equal once upper-cased up to "1", "10" and "9". Then ".", 0x2E, is below "0",
    // 0x30, which gives 1, then 10, then 9.
    QTest::newRow("name/shared-long-prefix-by-code-unit")
        << 0 << false
        << QStringList{u"Track title 9.mp3"_s, u"track title 10.mp3"_s, u"Track title 1.mp3"_s}
        << QStringList{u"Track title 1.mp3"_s, u"track title 10.mp3"_s, u"Track title 9.mp3"_s};
    QTest::newRow("name/prefix-of-another-goes-first")
        << 0 << false << QStringList{u"abcdefghij"_s, u"abc"_s, u"abcdefgh"_s, u"ab"_s}
        << QStringList{u"ab"_s, u"abc"_s, u"abcdefgh"_s, u"abcdefghij"_s};
    // y with diaeresis (U+00FF) upper-cases to U+0178, past A with macron (U+0100).
    QTest::newRow("name/upper-case-beyond-latin-1")
        << 0 << false << QStringList{u"\u4e2d.mp3"_s, u"\u00ff.mp3"_s, u"\u0100.mp3"_s}
        << QStringList{u"\u0100.mp3"_s, u"\u00ff.mp3"_s, u"\u4e2d.mp3"_s};
    QTest::newRow("size/first-click-largest-first-files-before-folders")
        << 1 << true << mixed
        << QStringList{kParent, u"A.mp3"_s, u"b.mp3"_s, u"C.mp3"_s, u"Sub"_s, u"alpha"_s};
    // Folders have size key 0. Sub and alpha tie and keep their input order, although alpha would
    // come first by name.
    QTest::newRow("size/second-click-smallest-first-folders-first")
        << 1 << false << mixed
        << QStringList{kParent, u"Sub"_s, u"alpha"_s, u"C.mp3"_s, u"b.mp3"_s, u"A.mp3"_s};
    // x and z both show 1 KB, so they tie and keep their input order behind y.
    QTest::newRow("size/same-kb-ties-keep-their-order")
        << 1 << true << QStringList{u"x|file|1 KB"_s, u"y|file|2 KB"_s, u"z|file|1 KB"_s}
        << QStringList{u"y"_s, u"x"_s, u"z"_s};
    // The keys are 9, 10 and 5242880, compared as numbers.
    QTest::newRow("size/kb-numbers-not-texts")
        << 1 << false
        << QStringList{u"nine|file|9 KB"_s, u"ten|file|10 KB"_s, u"big|file|5242880 KB"_s}
        << QStringList{u"nine"_s, u"ten"_s, u"big"_s};
    QTest::newRow("size/byte-texts")
        << 1 << false << QStringList{u"b|file|2048"_s, u"a|file|1023"_s, u"c|file|4567890"_s}
        << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // Files newest first: C 400, b 300, A 200. Then folders: alpha 500, Sub 100.
    QTest::newRow("modified/descending-newest-first-parent-first")
        << 3 << true << mixed
        << QStringList{kParent, u"C.mp3"_s, u"b.mp3"_s, u"A.mp3"_s, u"alpha"_s, u"Sub"_s};
    QTest::newRow("modified/ascending-oldest-first")
        << 3 << false << mixed
        << QStringList{kParent, u"Sub"_s, u"alpha"_s, u"A.mp3"_s, u"b.mp3"_s, u"C.mp3"_s};
    // Both keys are beyond 32 bits and must still compare correctly.
    QTest::newRow("modified/64-bit-keys")
        << 3 << false
        << QStringList{u"late|file||1700000000000000000"_s, u"early|file||999999999999999999"_s}
        << QStringList{u"early"_s, u"late"_s};
    // "mp3 audio" and "MP3 Audio" tie, so 1 keeps its place before 2. "Image" comes first.
    QTest::newRow("type/ascii-case-ignored")
        << 2 << false
        << QStringList{u"1|file|||mp3 audio"_s, u"2|file|||MP3 Audio"_s, u"3|file|||Image"_s}
        << QStringList{u"3"_s, u"1"_s, u"2"_s};
    QTest::newRow("attr/descending")
        << 4 << true << QStringList{u"a|file||||A"_s, u"r|file||||AR"_s, u"h|file||||AH"_s}
        << QStringList{u"r"_s, u"h"_s, u"a"_s};
}

void TestFileListSort::order()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);

    const QVector<ListingRow> listing = rows(input);
    const VxFileListSort sort(column, descending, kParent);
    const QVector<int> order = sort.order(listing);
    QCOMPARE(captionsInOrder(listing, order), expected);

    // The bulk sort and the pairwise rule agree wherever the parent row is not involved.
    for (int i = 1; i < order.size(); ++i) {
        const ListingRow& a = listing.at(order.at(i - 1));
        const ListingRow& b = listing.at(order.at(i));
        if (a.caption() != kParent && b.caption() != kParent)
            QVERIFY2(sort.compare(a, b) <= 0, qPrintable(a.caption() + u" / "_s + b.caption()));
    }
}

void TestFileListSort::compare_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expectedSign");

    QTest::newRow("folder-before-file") << 0 << false << u"z|dir"_s << u"a|file"_s << -1;
    // Descending inverts the folder grouping too, so the folder now sorts after the file.
    QTest::newRow("folder-before-file-inverted") << 0 << true << u"z|dir"_s << u"a|file"_s << 1;
    // The parent row stays ahead of a folder even when descending.
    QTest::newRow("parent-not-inverted") << 0 << true << kParent + u"|dir"_s << u"a|dir"_s << -1;
    QTest::newRow("parent-time-not-inverted")
        << 3 << true << kParent + u"|dir||100"_s << u"a|dir||200"_s << -1;
    // A drive row is not grouped with folders, so the folder comes first.
    QTest::newRow("drive-rows-are-not-folders") << 0 << false << u"b|drv"_s << u"a|dir"_s << 1;
    QTest::newRow("name-equal-after-upper-case")
        << 0 << false << u"song.MP3"_s << u"SONG.mp3"_s << 0;
    QTest::newRow("size-same-kb-equal") << 1 << true << u"a|file|4 KB"_s << u"b|file|4 KB"_s << 0;
    // "B" is after "a" once case is ignored.
    QTest::newRow("type-difference") << 2 << false << u"a|file|||B"_s << u"b|file|||a"_s << 1;
}

void TestFileListSort::compare()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expectedSign);

    const int result = VxFileListSort(column, descending, kParent).compare(row(a), row(b));
    // Reduces the result to its sign, because compare() may return any negative or positive value.
    QCOMPARE(result < 0 ? -1 : (result > 0 ? 1 : 0), expectedSign);
}

// The Size sort compares the number the row's size text shows, from the raw size.
void TestFileListSort::sizeKey_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<qint64>("key");

    QTest::newRow("folder") << true << qint64(5000) << int(fsKB) << qint64(0);
    QTest::newRow("empty-file") << false << qint64(0) << int(fsKB) << qint64(0);
    // Worked cases: any size from 1 to 2047 bytes shows as 1 KB, 4460 × 1024 + 5 bytes shows as
    // 4460, and 5368709120 bytes as 5242880. A folder or an empty file gives 0.
    QTest::newRow("one-byte-is-1-kb") << false << qint64(1) << int(fsKB) << qint64(1);
    QTest::newRow("1023-bytes-is-1-kb") << false << qint64(1023) << int(fsKB) << qint64(1);
    QTest::newRow("2047-bytes-is-1-kb") << false << qint64(2047) << int(fsKB) << qint64(1);
    QTest::newRow("kilobytes") << false << qint64(4460 * 1024 + 5) << int(fsKB) << qint64(4460);
    QTest::newRow("beyond-32-bits")
        << false << qint64(5368709120LL) << int(fsKB) << qint64(5242880);
    QTest::newRow("bytes") << false << qint64(5368709120LL) << int(fsByte) << qint64(5368709120LL);
}

void TestFileListSort::sizeKey()
{
    QFETCH(bool, folder);
    QFETCH(qint64, size);
    QFETCH(int, unit);
    QFETCH(qint64, key);
    ListingTexts::Options options;
    options.fileSize = TFileSize(unit);
    ListingRow r;
    r.kind = folder ? ListingRow::Kind::Folder : ListingRow::Kind::File;
    r.nameBytes = "x";
    r.size = size;
    r.texts = std::make_shared<const ListingTexts>(options);
    QCOMPARE(r.sizeKey(), key);
    // A file's size text must start with the same number that the sort compares.
    if (!folder)
        QCOMPARE(r.subItem(ListingRow::SizeItem).section(u' ', 0, 0).toLongLong(), key);
}

// Any row whose caption is the parent caption sorts as the parent row, whatever the bytes of its
// name: decided from the name's first byte where that byte tells, by the caption otherwise.
void TestFileListSort::fileCaptionsEqualToTheParentsSortAsIt_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("hideExt");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("asParent");

    QTest::newRow("ascii-equal") << u"[..]"_s << false << QByteArray("[..]") << true;
    QTest::newRow("ascii-same-first-byte") << u"[..]"_s << false << QByteArray("[a]") << false;
    QTest::newRow("ascii-other-first-byte")
        << u"[..]"_s << false << QByteArray("01 a.mp3") << false;
    // With extensions hidden, "up.mp3" shows as "up" and matches the parent caption.
    QTest::newRow("extension-hidden-equal") << u"up"_s << true << QByteArray("up.mp3") << true;
    QTest::newRow("non-ascii-parent")
        << u"\u00e9t\u00e9"_s << false << QByteArray("\xc3\xa9t\xc3\xa9") << true;
    QTest::newRow("non-ascii-parent-ascii-name")
        << u"\u00e9t\u00e9"_s << false << QByteArray("ete") << false;
    // Whether the BOM survives decoding decides the caption, so the expected value is computed
    // from the same decode.
    QTest::newRow("bom-then-parent") << u"up"_s << false << QByteArray("\xef\xbb\xbfup")
                                     << (QString::fromUtf8("\xef\xbb\xbfup") == u"up"_s);
    // The invalid byte decodes to U+FFFD, which equals the parent caption.
    QTest::newRow("not-utf8") << u"\ufffd"_s << false << QByteArray("\xff") << true;
    // With the extension hidden, ".mp3" leaves an empty caption, which equals the empty parent
    // caption.
    QTest::newRow("empty-parent-dot-only-hidden")
        << QString() << true << QByteArray(".mp3") << true;
    QTest::newRow("empty-parent-dot-name-shown")
        << QString() << false << QByteArray(".mp3") << false;
    QTest::newRow("empty-parent-plain-name") << QString() << true << QByteArray("a.mp3") << false;
}

void TestFileListSort::fileCaptionsEqualToTheParentsSortAsIt()
{
    QFETCH(QString, parent);
    QFETCH(bool, hideExt);
    QFETCH(QByteArray, name);
    QFETCH(bool, asParent);

    ListingTexts::Options options;
    options.parentDirCaption = parent;
    options.hideFileExt = hideExt;
    const auto texts = std::make_shared<const ListingTexts>(options);
    QVector<ListingRow> listing(2);
    listing[0].nameBytes = name;
    listing[0].mtimeNsec = 1;
    listing[0].size = 1;
    // The second row is newer and larger, so in descending order it comes first unless the first
    // row sorts as the parent.
    listing[1].nameBytes = "zz newer";
    listing[1].mtimeNsec = 2;
    listing[1].size = 5000000;
    for (ListingRow& r : listing)
        r.texts = texts;
    // The setup itself must give a caption equal to the parent caption exactly when the row is
    // expected to sort as the parent.
    QCOMPARE(listing.at(0).caption() == parent, asParent);
    // Newest and largest first, but the parent row stays on top.
    for (const int column : {vxcolumn::Modified, vxcolumn::Size}) {
        const QVector<int> order = VxFileListSort(column, true, parent).order(listing);
        QCOMPARE(order.first() == 0, asParent);
    }
}

// Size and time orders, on many ties, folders, a parent row and far-apart times, are the rows
// stably sorted by the pairwise rule (the parent row first when descending).
void TestFileListSort::numberOrdersMatchThePairwiseRule()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    // The seed is logged so that a failing run can be repeated with the same rows.
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    ListingTexts::Options options;
    options.parentDirCaption = kParent;
    const auto texts = std::make_shared<const ListingTexts>(options);
    QVector<ListingRow> listing(300);
    for (int i = 0; i < listing.size(); ++i) {
        ListingRow& r = listing[i];
        r.texts = texts;
        // About one row in ten is a folder. The kind value 1 marks files whose times lie far from
        // the rest.
        const int kind = random.bounded(10);
        r.kind = kind == 0 ? ListingRow::Kind::Folder : ListingRow::Kind::File;
        r.nameBytes = QByteArray::number(i) + ".mp3";
        // The sizes 0, 700, 1400 and 2100 give KB keys 0, 1, 1 and 2, which produces many ties.
        r.size = qint64(random.bounded(4)) * 700;
        r.mtimeNsec = kind == 1 ? std::numeric_limits<qint64>::min() / 2 - random.bounded(3)
                                : qint64(random.bounded(5));
    }
    // Row 77 is the parent row. Row 78 is a file whose name equals the parent caption, so it sorts
    // as the parent too.
    listing[77].kind = ListingRow::Kind::Parent;
    listing[78].nameBytes = kParent.toUtf8();
    for (const int column : {vxcolumn::Size, vxcolumn::Modified}) {
        for (const bool descending : {false, true}) {
            const VxFileListSort sort(column, descending, kParent);
            QVector<int> expected(listing.size());
            std::iota(expected.begin(), expected.end(), 0);
            auto first = expected.begin();
            // When descending, every row with the parent caption moves to the front in index
            // order. When ascending, compare() alone places them.
            if (descending)
                first = std::stable_partition(expected.begin(), expected.end(), [&](int i) {
                    return listing.at(i).caption() == kParent;
                });
            // A stable sort, so order() must keep tied rows in index order to match exactly.
            std::stable_sort(first, expected.end(), [&](int a, int b) {
                return sort.compare(listing.at(a), listing.at(b)) < 0;
            });
            QCOMPARE(sort.order(listing), expected);
        }
    }
}

// No QApplication is created, because sorting needs no GUI.
QTEST_APPLESS_MAIN(TestFileListSort)
#include "tst_filelistsort.moc"
