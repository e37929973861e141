/*
 * Drives a real main window through its folder pane with simulated keys and mouse clicks. It
 * checks that F9 shows and hides the pane, that the pane's visibility and split carry over to the
 * next session, that moving between folders in the pane takes the folder picker and track list
 * along, and that renames, deletes to the trash and pastes made in the pane show up as track
 * titles. Each test builds a Window, which lays out a temporary folder tree, opens the form with
 * its settings files inside that tree and waits for the first listing. Before every test, init
 * clears the stored settings.
 */
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFileClipboardData.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A shown main window on dir/music holding A, B and C and the folder "sub" with D; its settings
// in the same folder.
struct Window
{
    // The default start is the music folder; the backspace case starts in music/sub instead.
    explicit Window(const QString& start = u"music"_s)
    {
        // "elsewhere/E.mp3" lies outside the listed folder, so the paste case has a file to bring
        // in. A failing QVERIFY returns from the constructor before the window is opened.
        for (const QString& name : {u"music/A.mp3"_s, u"music/B.mp3"_s, u"music/C.mp3"_s,
                                    u"music/sub/D.mp3"_s, u"elsewhere/E.mp3"_s})
            QVERIFY(dir.createFile(name, "x"));
        // Created before open(), which passes a settings path inside exe.
        QVERIFY(dir.createDir(u"exe"_s));
        open();
        form->openStartFolder(QFile::encodeName(dir.filePath(start)));
        waitForListing(form);
    }
    // Also called on its own after closing the form, to stand for a new session; assigning form
    // destroys any previous window.
    void open()
    {
        form = std::make_unique<TForm1>(SettingsFile(dir.filePath(u"exe/ORVENFR.cfg"_s),
                                                     dir.filePath(u"config/ORVENFR.cfg"_s)));
        form->setProgressDialog(&progress);
        form->English1Click();
        form->resize(900, 600);
        form->show();
        // On failure QVERIFY only leaves open(), and the caller goes on.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    TVxFilelistView28* pane() const { return form->folderFilesView(); }
    void showPane()
    {
        // The key goes to the form, then focus moves to the pane so the gestures that follow reach
        // the list.
        QTest::keyClick(form.get(), Qt::Key_F9);
        QVERIFY(pane()->isVisible());
        pane()->setFocus();
    }
    // Directory() and SelectedPath() are compared against this form with a trailing slash, e.g.
    // dir/music/.
    QString folder(const QString& name) const { return dir.filePath(name) + u'/'; }
    void selectInPane(const QString& name) const
    {
        for (int row = 0; row < pane()->rowCount(); ++row) {
            // Rows are matched by their raw UTF-8 name bytes, so the name must be given exactly as
            // on disk.
            if (pane()->rows().at(row).nameBytes == name.toUtf8()) {
                pane()->selectOnly(row);
                return;
            }
        }
        // Reached only when no row matched, failing the test.
        QFAIL(qPrintable(name + u" is not in the pane"_s));
    }
    // The titles of the track list's rows in their order, e.g. "A" for A.mp3.
    QStringList titles() const
    {
        QStringList result;
        for (const TrackRow& row : form->trackListModel()->rows())
            result << row.title();
        return result;
    }

    TestDir dir;
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
};

} // namespace

class TestFolderPane : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with the pane hidden, as in a first session.
    void init() { QSettings(u"ORVEN"_s, u"ORVENFR"_s).clear(); }

    void f9ShowsAndHidesThePane()
    {
        Window w;
        auto* item = w.form->findChild<QAction*>(u"FolderFiles1"_s);
        QVERIFY(item && !item->isChecked());
        QVERIFY(!w.pane()->isVisible());
        QTest::keyClick(w.form.get(), Qt::Key_F9);
        QVERIFY(w.pane()->isVisible());
        QVERIFY(item->isChecked());
        // It lists the listed folder whole: the parent row, the subfolder and every file.
        QCOMPARE(w.pane()->Directory(), w.folder(u"music"_s));
        QCOMPARE(w.pane()->rowCount(), 5);
        auto* tracks = w.form->findChild<QTreeView*>(u"ListView1"_s);
        QVERIFY(tracks->height() >= 90 && w.pane()->height() >= 90);

        // Shown again in the next session, with the split where it was left.
        auto* splitter = w.form->findChild<QSplitter*>(u"TrackSplitter"_s);
        // The sizes are read back after being set, so the comparison uses what the splitter
        // actually took rather than the requested 300 and 150.
        splitter->setSizes({300, 150});
        const QList<int> sizes = splitter->sizes();
        // The restored split must come from whatever the closed window left behind.
        w.form->close();
        w.open();
        QVERIFY(w.pane()->isVisible());
        // The window lays itself out again: a pixel or two may move.
        const QList<int> restored = w.form->findChild<QSplitter*>(u"TrackSplitter"_s)->sizes();
        QCOMPARE(restored.size(), 2);
        // Only the second section, the pane's, is checked, with up to 4 pixels of slack.
        QVERIFY2(qAbs(restored.at(1) - sizes.at(1)) <= 4,
                 qPrintable(QString::number(restored.at(1))));
        QTest::keyClick(w.form.get(), Qt::Key_F9);
        QVERIFY(!w.pane()->isVisible());
        w.form->close();
        w.open();
        QVERIFY(!w.pane()->isVisible());
    }

    // Each row gives the start folder, the gesture, the folder everything should land in and the
    // track titles expected there; "fresh" is a new, empty folder.
    void paneTakesPickerAndTrackListAlong_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("double-click-on-a-folder")
            << u"music"_s << u"double-click"_s << u"music/sub"_s << QStringList{u"D"_s};
        QTest::newRow("backspace-to-the-parent") << u"music/sub"_s << u"backspace"_s << u"music"_s
                                                 << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("new-folder-once-renamed")
            << u"music"_s << u"new-folder"_s << u"music/fresh"_s << QStringList{};
    }

    void paneTakesPickerAndTrackListAlong()
    {
        QFETCH(QString, start);
        QFETCH(QString, gesture);
        QFETCH(QString, landing);
        QFETCH(QStringList, titles);

        Window w(start);
        w.showPane();
        // Any message box raised by the gesture is answered with Ok, so it cannot block the test.
        ModalAnswerer boxes({}, QMessageBox::Ok);
        if (gesture == "double-click"_L1) {
            w.selectInPane(u"sub"_s);
            // The double-click lands in the centre of the selected row's rectangle.
            const QRect row = w.pane()->visualRect(w.pane()->currentIndex());
            QTest::mouseDClick(w.pane()->viewport(), Qt::LeftButton, {}, row.center());
        } else if (gesture == "backspace"_L1) {
            QTest::keyClick(w.pane(), Qt::Key_Backspace);
        } else {
            // The list's keys act with a row selected.
            w.selectInPane(u"B.mp3"_s);
            QTest::keyClick(w.pane(), Qt::Key_N, Qt::ControlModifier);
            auto* editor = w.pane()->findChild<QLineEdit*>(u"RenameEditor"_s);
            QVERIFY(editor && editor->isVisible());
            // Nothing moves while the name is being typed.
            QCOMPARE(w.pane()->Directory(), w.folder(start));
            QCOMPARE(w.form->VxDirTreeCombo281()->SelectedPath(), w.folder(start));
            editor->setText(u"fresh"_s);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // QTRY_COMPARE keeps the event loop running until the value matches or it times out, since
        // the pane and the picker follow the gesture only later.
        QTRY_COMPARE(w.pane()->Directory(), w.folder(landing));
        QTRY_COMPARE(w.form->VxDirTreeCombo281()->SelectedPath(), w.folder(landing));
        // By now the picker has settled, so the main file list is checked once.
        QCOMPARE(w.form->VxFilelistView281()->Directory(), w.folder(landing));
        QTRY_COMPARE(w.titles(), titles);
    }

    void paneChangesReachTheTrackList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("rename") << u"rename"_s << QStringList{u"B"_s, u"C"_s, u"Z"_s};
        QTest::newRow("delete-to-the-trash") << u"delete"_s << QStringList{u"B"_s, u"C"_s};
        QTest::newRow("paste") << u"paste"_s << QStringList{u"A"_s, u"B"_s, u"C"_s, u"E"_s};
    }

    void paneChangesReachTheTrackList()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, titles);

        Window w;
        w.showPane();
        QCOMPARE(w.titles(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        // Yes answers the confirmation a rename or a delete may raise.
        ModalAnswerer boxes({}, QMessageBox::Yes);
        if (change == "rename"_L1) {
            w.selectInPane(u"A.mp3"_s);
            QTest::keyClick(w.pane(), Qt::Key_F2);
            auto* editor = w.pane()->findChild<QLineEdit*>(u"RenameEditor"_s);
            QVERIFY(editor);
            editor->setText(u"Z.mp3"_s);
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (change == "delete"_L1) {
            w.selectInPane(u"A.mp3"_s);
            QTest::keyClick(w.pane(), Qt::Key_Delete);
        } else {
            // Puts E.mp3 on the clipboard as a copy; B is then selected so that Ctrl+V acts with a
            // row selected.
            QApplication::clipboard()->setMimeData(
                vxclipboard::fileListData({QFile::encodeName(w.dir.filePath(u"elsewhere/E.mp3"_s))},
                                          vxclipboard::Transfer::Copy));
            w.selectInPane(u"B.mp3"_s);
            QTest::keyClick(w.pane(), Qt::Key_V, Qt::ControlModifier);
        }
        QTRY_COMPARE(w.titles(), titles);
        if (change == "delete"_L1) {
            // The trash is looked for under XDG_DATA_HOME, so the environment running the test
            // must point that variable at a folder it can check.
            const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files/A.mp3"_s;
            QVERIFY2(QFile::exists(trash), qPrintable(trash));
        }
    }
};

// QTEST_MAIN, unlike the folder-numbering test's GUI-less main, gives a full application, which
// the windows and the clipboard need.
QTEST_MAIN(TestFolderPane)
#include "tst_folderpane.moc"
