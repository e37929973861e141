// The Track column and the order of the tags' track numbers in the main window, on a folder of
// MP3 files the test writes with every kind of tag.
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "app/TrackTagCommands.h"
#include "core/SettingsFile.h"
#include "tests/support/Mp3Files.h"
#include "tests/support/TestDir.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <memory>

using mp3files::TextEncoding;

namespace {

// Written as the program-side settings file when the test folder has none, so the window starts
// from a known file.
const QByteArray EnglishFile = QByteArrayLiteral("\r\n\r\nEnglish\r\n");

// A main window whose settings file lives in a temporary folder, on the folder "music" of
// files a to f: no tag, 1-2 (ID3v2.3), 1-1 (ID3v2.2), 3 (ID3v1.1), 1 (ID3v2.4), a tag cut off.
struct Window
{
    // The window reads its settings from exe/ORVENFR.cfg and config/ORVEN/ORVENFR.cfg in the test
    // folder. The progress dialog is handed to it before any read. The model tester then checks
    // every change the model signals and fails the test on a broken one.
    explicit Window(TestDir& dir) : dir(dir)
    {
        QVERIFY(dir.createDir(QStringLiteral("exe")));
        // The file is written only when missing, so a second Window on the same folder keeps the
        // first one's file.
        if (!dir.exists(QStringLiteral("exe/ORVENFR.cfg")))
            QVERIFY(dir.createFile(QStringLiteral("exe/ORVENFR.cfg"), EnglishFile));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->setProgressDialog(&progress);
        tester = std::make_unique<QAbstractItemModelTester>(
            form->trackListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Six files whose tags cover every case in ListedTracks. taggedFile(2, 1, ...) lists as "1-2"
    // and taggedFile(7, 2) as "2-7", so the second number comes first in the column, before the
    // dash.
    static void createFolder(TestDir& dir)
    {
        const QByteArray audio = mp3files::frames(4);
        QVERIFY(dir.createFile(u"music/a.mp3"_qs, audio));
        QVERIFY(dir.createFile(u"music/b.mp3"_qs, mp3files::taggedFile(2, 1, u"Bee"_qs)));
        // An ID3v2.2 tag with three-letter frames: track "1/4" with part "1" lists as "1-1", and
        // the total after the slash is dropped.
        QVERIFY(dir.createFile(u"music/c.mp3"_qs,
                               mp3files::id3v2(2, {{"TRK", u"1/4"_qs}, {"TPA", u"1"_qs}}) + audio));
        // The ID3v1 tag goes after the audio, where that format keeps it, and its track 3 lists as
        // "3".
        QVERIFY(dir.createFile(u"music/d.mp3"_qs, audio + mp3files::id3v1("Dee", 3)));
        // An ID3v2.4 tag with UTF-8 text: a lone track "1" lists as "1", with no disc before it.
        QVERIFY(dir.createFile(u"music/e.mp3"_qs,
                               mp3files::id3v2(4, {{"TRCK", u"1"_qs}}, 4096, TextEncoding::Utf8) +
                                   audio));
        // Only the first 40 bytes of the tag are kept, so the tag is cut off and f lists no
        // number.
        QVERIFY(dir.createFile(u"music/f.mp3"_qs,
                               mp3files::id3v2(3, {{"TRCK", u"2"_qs}}, 900).left(40)));
    }

    // Opens the "music" folder that createFolder made.
    void open() { form->openStartFolder(dir.pathBytes() + "/music"); }
    TrackListModel* model() const { return form->trackListModel(); }
    QTreeView* view() const { return form->findChild<QTreeView*>(QStringLiteral("ListView1")); }
    QAction* action(const char* name) const
    {
        return form->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Display text of one column, row by row, in the model's current order.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model()->rowCount(); ++row)
            texts.append(model()->index(row, column).data().toString());
        return texts;
    }
    // File names in the model's row order, which is what the ordering tests compare.
    QStringList names() const
    {
        QStringList names;
        for (const TrackRow& row : model()->rows())
            names.append(QString::fromUtf8(row.nameBytes));
        return names;
    }

    TestDir& dir;
    // Member order decides destruction order. tester is destroyed first, before the form whose
    // model it watches. The form is destroyed before progress, whose address the form holds.
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// ListedTracks runs parallel to files a to f. TagOrder puts tracks without a disc first, by number
// (e as 1, d as 3), then disc 1 (c as 1-1, b as 1-2), then the unnumbered a and f in their listed
// order.
const QStringList ListedTracks = {QString(), u"1-2"_qs, u"1-1"_qs, u"3"_qs, u"1"_qs, QString()};
const QStringList TagOrder = {u"e.mp3"_qs, u"d.mp3"_qs, u"c.mp3"_qs,
                              u"b.mp3"_qs, u"a.mp3"_qs, u"f.mp3"_qs};

// Reads the saved choice for the Track column; an absent key reads as false.
bool remembered()
{
    return QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR"))
        .value(QStringLiteral("TrackList/TagTrackNumbers"))
        .toBool();
}

} // namespace

class TestTagColumn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Clears the saved choices before every test, so a column shown by one test is not remembered
    // in the next.
    void init() { QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR")).clear(); }

    // Off at first; shown, it fills in after Preview and is remembered for the next window.
    void columnShowsTheTags()
    {
        TestDir dir;
        Window::createFolder(dir);
        {
            Window w(dir);
            w.open();
            QCOMPARE(w.model()->rowCount(), 6);
            QVERIFY(!w.action("TagTracks1")->isChecked());
            QVERIFY(w.view()->isColumnHidden(TrackListModel::TagTrackColumn));
            // The Track column sits right after the Preview column.
            QCOMPARE(TrackListModel::TagTrackColumn, TrackListModel::PreviewColumn + 1);
            // Nothing is read for a column nobody sees.
            QCOMPARE(w.column(TrackListModel::TagTrackColumn), QStringList(6, QString()));
            QVERIFY(!w.form->trackTagCommands()->isReading());

            // Triggering the action shows the column and starts the reads; QTRY_COMPARE then waits
            // for them to finish.
            w.action("TagTracks1")->trigger();
            QVERIFY(!w.view()->isColumnHidden(TrackListModel::TagTrackColumn));
            QTRY_COMPARE(w.column(TrackListModel::TagTrackColumn), ListedTracks);
            QCOMPARE(w.model()->headerData(TrackListModel::TagTrackColumn, Qt::Horizontal),
                     QVariant(u"Track"_qs));
            // Row 1 is b.mp3, whose tooltip gives "Bee", the text its tag was written with.
            QCOMPARE(w.model()->index(1, TrackListModel::TagTrackColumn).data(Qt::ToolTipRole),
                     QVariant(u"Bee"_qs));
            QVERIFY(remembered());
            // Listing the folder's rows did not wait for it, and did not reorder them.
            QCOMPARE(w.names(), (QStringList{u"a.mp3"_qs, u"b.mp3"_qs, u"c.mp3"_qs, u"d.mp3"_qs,
                                             u"e.mp3"_qs, u"f.mp3"_qs}));
        }
        {
            // A second window on the same folder sees the choice the first one remembered before
            // anything is opened. Turning it off there hides the column and clears the saved
            // choice.
            Window again(dir);
            QVERIFY(again.action("TagTracks1")->isChecked());
            again.open();
            QVERIFY(!again.view()->isColumnHidden(TrackListModel::TagTrackColumn));
            QTRY_COMPARE(again.column(TrackListModel::TagTrackColumn), ListedTracks);
            again.action("TagTracks1")->trigger();
            QVERIFY(again.view()->isColumnHidden(TrackListModel::TagTrackColumn));
            QVERIFY(!remembered());
        }
    }

    // A file whose tag changes is read again when the folder's change shows; the others are
    // not read again.
    void changedFileIsReadAgain()
    {
        TestDir dir;
        Window::createFolder(dir);
        Window w(dir);
        w.open();
        w.action("TagTracks1")->trigger();
        QTRY_COMPARE(w.column(TrackListModel::TagTrackColumn), ListedTracks);
        // a.mp3 gets a tag and g.mp3 appears: a then lists "2-7", and g is added at the end with
        // "9". The long timeout covers the wait for the folder's change to show.
        QVERIFY(dir.createFile(u"music/a.mp3"_qs, mp3files::taggedFile(7, 2)));
        QVERIFY(dir.createFile(u"music/g.mp3"_qs, mp3files::taggedFile(9)));
        QStringList expected = ListedTracks;
        expected[0] = u"2-7"_qs;
        expected.append(u"9"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(w.column(TrackListModel::TagTrackColumn), expected, 10000);
    }

    // Three ways to order: the menu with the column hidden, the menu with it shown, and a click on
    // the Track header.
    void orderByTags_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu-with-column-hidden") << u"menu"_qs;
        QTest::newRow("menu-with-column-shown") << u"menu-shown"_qs;
        QTest::newRow("track-header") << u"header"_qs;
    }
    // Disc then track, the unnumbered after the others; the previews follow, the header marks it.
    void orderByTags()
    {
        QFETCH(QString, how);
        TestDir dir;
        Window::createFolder(dir);
        Window w(dir);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.open();
        // Only the "menu" row leaves the column hidden, and ordering must still read the tags.
        if (how != u"menu")
            w.action("TagTracks1")->trigger();
        if (how == u"header") {
            QHeaderView* header = w.view()->header();
            const int section = TrackListModel::TagTrackColumn;
            // Clicks the middle of the Track section: its position in the viewport plus half its
            // width, at half the header's height.
            const QPoint at(header->sectionViewportPosition(section) +
                                header->sectionSize(section) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            w.action("OrderByTags1")->trigger();
        }
        QTRY_COMPARE(w.names(), TagOrder);
        // The Track header gains " *" to mark the order, while the first column keeps "Number".
        QCOMPARE(w.model()->headerData(TrackListModel::TagTrackColumn, Qt::Horizontal),
                 QVariant(u"Track *"_qs));
        QCOMPARE(w.model()->headerData(0, Qt::Horizontal), QVariant(u"Number"_qs));
        // Previews are renumbered in the new order: e.mp3 becomes "00001 e", and f.mp3, now last,
        // becomes "00006 f".
        QStringList previews = w.column(TrackListModel::PreviewColumn);
        QCOMPARE(previews.constFirst(), u"00001 e"_qs);
        QCOMPARE(previews.constLast(), u"00006 f"_qs);
    }

    // From the order the user made: the unnumbered keep theirs, after the numbered.
    void orderStartsFromTheCurrentOrder()
    {
        TestDir dir;
        Window::createFolder(dir);
        Window w(dir);
        w.open();
        TrackListCommands* commands = w.form->trackListCommands();
        // Selects f.mp3 (row 5) and moves it to the top, making the user's own order f, a, b, c,
        // d, e.
        w.view()->selectionModel()->select(w.model()->index(5, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        commands->moveToTop();
        QCOMPARE(w.names().constFirst(), u"f.mp3"_qs);
        w.action("OrderByTags1")->trigger();
        // The numbered rows come first as in TagOrder. f and a then keep the order they had, f
        // before a, so f, still selected, ends at row 4.
        QTRY_COMPARE(w.names(), (QStringList{u"e.mp3"_qs, u"d.mp3"_qs, u"c.mp3"_qs, u"b.mp3"_qs,
                                             u"f.mp3"_qs, u"a.mp3"_qs}));
        // The selected row went along.
        QCOMPARE(commands->selectedRow(), 4);
    }

    // A read that lasts shows its progress; Cancel leaves the rows in their order and hides the
    // column, whose unread rows would pass for rows without a number. How long a read lasts is
    // the machine's: one that reads thousands of files before the progress shows skips this.
    void cancelledRead()
    {
        TestDir dir;
        QVERIFY(dir.createDir(u"music"_qs));
        const QByteArray tagged = mp3files::taggedFile(1);
        // 6000 files, each tagged as track 1 and named 6000 down to 1, so the read takes long
        // enough to show its progress.
        for (int i = 0; i < 6000; ++i)
            QVERIFY(dir.createFile(QStringLiteral("music/%1.mp3").arg(6000 - i), tagged));
        Window w(dir);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.open();
        QCOMPARE(w.model()->rowCount(), 6000);
        const QStringList listed = w.names();
        w.action("TagTracks1")->trigger();
        w.action("OrderByTags1")->trigger();
        QProgressDialog* progress = nullptr;
        // Waits up to 20 seconds for either the progress dialog to appear or the read to end
        // without one.
        QTRY_VERIFY_WITH_TIMEOUT(
            (progress = w.form->findChild<QProgressDialog*>(u"TagProgress"_qs)) ||
                !w.form->trackTagCommands()->isReading(),
            20000);
        if (!progress)
            QSKIP("The tags were read before their progress showed.");
        QTRY_VERIFY(progress->isVisible());
        QVERIFY(progress->labelText().startsWith(u"Reading the tags: "_qs));
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), u"Cancel"_qs);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The read stops at once on Cancel, and the column is turned off and not remembered.
        QVERIFY(!w.form->trackTagCommands()->isReading());
        QVERIFY(!w.action("TagTracks1")->isChecked());
        QVERIFY(w.view()->isColumnHidden(TrackListModel::TagTrackColumn));
        QVERIFY(!remembered());
        // QTRY_VERIFY allows for the progress dialog being removed some time after Cancel.
        QTRY_VERIFY(!w.form->findChild<QProgressDialog*>(u"TagProgress"_qs));
        // The rows keep the order they were listed in, because the cancelled order was never
        // applied.
        QCOMPARE(w.names(), listed);
    }

    void frenchTexts()
    {
        TestDir dir;
        Window::createFolder(dir);
        Window w(dir);
        // Switching to French renames both actions and the Track header; switching back restores
        // the English action texts.
        w.action("French1")->trigger();
        QCOMPARE(w.action("TagTracks1")->text(), u"Numéros de &piste des étiquettes"_qs);
        QCOMPARE(w.action("OrderByTags1")->text(), u"&Trier selon les numéros de piste"_qs);
        QCOMPARE(w.model()->headerData(TrackListModel::TagTrackColumn, Qt::Horizontal),
                 QVariant(u"Piste"_qs));
        w.action("English1")->trigger();
        QCOMPARE(w.action("TagTracks1")->text(), u"Tag &track numbers"_qs);
        QCOMPARE(w.action("OrderByTags1")->text(), u"&Order by tag track number"_qs);
    }

    // The export file has the columns it always had, whether the Track column shows or not.
    void exportLeavesTheColumnOut()
    {
        TestDir dir;
        Window::createFolder(dir);
        Window w(dir);
        w.open();
        // The list is exported with the column hidden, then again once it shows with all tags
        // read. The two files must match byte for byte, and neither may be empty.
        w.form->ExportTrackList(dir.filePath(u"hidden.txt"_qs));
        w.action("TagTracks1")->trigger();
        QTRY_COMPARE(w.column(TrackListModel::TagTrackColumn), ListedTracks);
        w.form->ExportTrackList(dir.filePath(u"shown.txt"_qs));
        QVERIFY(!dir.read(u"hidden.txt"_qs).isEmpty());
        QCOMPARE(dir.read(u"shown.txt"_qs), dir.read(u"hidden.txt"_qs));
    }
};

// QTEST_MAIN builds a QApplication, since the main window and its dialogs are widgets.
QTEST_MAIN(TestTagColumn)
#include "tst_tagcolumn.moc"
