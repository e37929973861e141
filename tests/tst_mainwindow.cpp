/*
 * Drives the main window through its own widgets and actions, one test slot per behaviour. Each
 * test builds a Window over a temporary folder that holds the settings file, often opens a start
 * folder and waits with waitForListing before it reads the track model, and then clicks buttons,
 * triggers actions or sends keys. It checks headers, texts, model rows, files on disk and the
 * message boxes shown. A ModalAnswerer is created before the command that opens modal boxes: it
 * records each box in seen as "title|text" and answers the boxes in the order its answers or
 * handlers were queued. Some tests skip on a machine that lacks the expected font or that has a
 * default printer.
 */
#include "app/Dialog1.h"
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/TrackListModel.h"
#include "app/TrackPrint.h"
#include "core/SettingsFile.h"
#include "core/Text.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A main window whose settings file lives in a temporary folder.
struct Window
{
    // A null array writes no settings file, which is the first-run case; an empty but non-null
    // array still writes one.
    explicit Window(const QByteArray& settingsBytes = QByteArray())
    {
        if (!settingsBytes.isNull())
            QVERIFY(dir.createFile(QStringLiteral("exe/ORVENFR.cfg"), settingsBytes));
        // The exe folder is made in every case, so the first run has a folder to write the
        // settings file into.
        QVERIFY(dir.createDir(QStringLiteral("exe")));
        // The window reads its settings as it is constructed, so any settings file must exist
        // before this line.
        form = std::make_unique<TForm1>(settings());
        form->setProgressDialog(&progress);
    }
    // The first path lies beside the program and the second under a config folder; both are inside
    // the temporary folder.
    SettingsFile settings() const
    {
        return SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                            dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg")));
    }
    // Looks a child up by object name and type; the result is null when neither matches.
    template <typename T> T* find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // Reads the header text from the model, where the " *" marker of the numbered column is
    // checked.
    QString header(int column) const
    {
        return form->trackListModel()
            ->headerData(column, Qt::Horizontal, Qt::DisplayRole)
            .toString();
    }
    QAction* action(const char* name) const { return find<QAction>(name); }

    TestDir dir;
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
};

// Makes a FIFO, a bound UNIX socket or a link to a device at `path`; true when it is there.
bool makeSpecialFile(const QString& kind, const QByteArray& path)
{
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(path.constData(), 0600) == 0;
    // A link to /dev/null rather than a device node, since creating a real device node needs
    // privileges.
    if (kind == QLatin1String("device"))
        return ::symlink("/dev/null", path.constData()) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero that the zero-initialised address supplies; a
    // path that is too long makes the helper return false, and the caller's QVERIFY fails.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // The socket file stays in the folder after close, which is all the tests need.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// Settings contents with CRLF lines whose last line names the language; the closing test checks
// that a saved file ends with the French line.
const QByteArray EnglishFile = QByteArrayLiteral("\r\n\r\nEnglish\r\n");
const QByteArray FrenchFile = QByteArrayLiteral("\r\n\r\nFrancais\r\n");

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void controlsExistWithTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"ToolBar1",     "SpeedButton1", "SpeedButton2",      "SpeedButton3",
              "SpeedButton4", "SpeedButton5", "SpeedButton6",      "SpeedButton7",
              "Image1",       "Image2",       "GroupBox1",         "Label1",
              "Label2",       "SpinEdit1",    "SpinEdit2",         "VxDirTreeCombo281",
              "ListView1",    "StatusBar1",   "VxFilelistView281", "RichEdit1",
              "SaveDialog2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void controlsExistWithTheirNames()
    {
        QFETCH(QString, name);
        Window w(EnglishFile);
        // The save dialogs are made once the window has painted.
        QTRY_VERIFY2(w.form->findChild<QObject*>(name), qPrintable(name));
    }

    void toolbarButtonsInOrderAndSize()
    {
        Window w(EnglishFile);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        const char* order[] = {"SpeedButton1", "SpeedButton5", "SpeedButton4", "SpeedButton3",
                               "SpeedButton2", "SpeedButton7", "SpeedButton6"};
        // Offsets of each button from the first one in the given order, for example 78 pixels for
        // the third button.
        const int lefts[] = {0, 39, 78, 118, 158, 198, 238};
        const int firstLeft = w.find<QToolButton>(order[0])->x();
        for (int i = 0; i < 7; ++i) {
            const auto* button = w.find<QToolButton>(order[i]);
            QCOMPARE(button->x() - firstLeft, lefts[i]);
            QCOMPARE(button->height(), 37);
            QCOMPARE(button->iconSize(), QSize(32, 32));
            QVERIFY(!button->icon().isNull());
        }
        QCOMPARE(w.form->windowTitle(), QStringLiteral("ORVEN File Vivider"));
        QVERIFY(!w.find<QTextEdit>("RichEdit1")->isVisible());
    }

    void startUpMarksColumnZeroInTheLoadedLanguage_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("firstHeader");
        QTest::addColumn<QString>("groupTitle");
        QTest::newRow("english") << EnglishFile << QStringLiteral("Number *")
                                 << QStringLiteral("Process");
        QTest::newRow("french") << FrenchFile << QStringLiteral("Numéro *")
                                << QStringLiteral("Opération");
        // With no settings file the window starts in English and writes its defaults.
        QTest::newRow("first-run-writes-english")
            << QByteArray() << QStringLiteral("Number *") << QStringLiteral("Process");
    }
    void startUpMarksColumnZeroInTheLoadedLanguage()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, firstHeader);
        QFETCH(QString, groupTitle);
        Window w(settings);
        QCOMPARE(w.header(0), firstHeader);
        QCOMPARE(w.find<QGroupBox>("GroupBox1")->title(), groupTitle);
        for (int column = 1; column < 5; ++column)
            QVERIFY(!w.header(column).endsWith(QStringLiteral(" *")));
        QCOMPARE(w.form->VxFilelistView281()->Language(),
                 groupTitle == QStringLiteral("Process") ? lnEnglish : lnFrench);
        // The folder picker reports French whatever language was loaded.
        QCOMPARE(w.form->VxDirTreeCombo281()->Language(), lnFrench);
    }

    // After the first switch of language, the header of column zero no longer carries the " *"
    // marker, in either language.
    void languageSwitchRetextsAndDropsTheMarker()
    {
        Window w(EnglishFile);
        QCOMPARE(w.header(0), QStringLiteral("Number *"));
        w.action("French1")->trigger();
        QVERIFY(w.action("French1")->isChecked());
        QVERIFY(!w.action("English1")->isChecked());
        QCOMPARE(w.header(0), QStringLiteral("Numéro"));
        QCOMPARE(w.find<QToolButton>("SpeedButton6")->toolTip(), QStringLiteral("Quitter"));
        QCOMPARE(w.action("Print1")->text(), QStringLiteral("&Imprimer"));
        QCOMPARE(w.form->VxFilelistView281()->Language(), lnFrench);
        w.action("English1")->trigger();
        QCOMPARE(w.header(0), QStringLiteral("Number"));
        QCOMPARE(w.find<QToolButton>("SpeedButton1")->toolTip(),
                 QStringLiteral("Rename the MP3 files"));
        QCOMPARE(w.action("English1")->text(), QStringLiteral("&English"));
    }

    void aboutDialogFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("closeKey");
        QTest::newRow("french-enter")
            << QStringLiteral("French1") << QStringLiteral("A propos de ORVEN File Vivider")
            << int(Qt::Key_Return);
        QTest::newRow("english-escape")
            << QStringLiteral("English1") << QStringLiteral("About ORVEN File Vivider")
            << int(Qt::Key_Escape);
    }
    void aboutDialogFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(int, closeKey);
        Window w(EnglishFile);
        // The dialog is handed in, so the test can check afterwards that the key it sent closed
        // it.
        TOKBottomDlg about;
        w.form->setAboutDialog(&about);
        w.form->findChild<QAction*>(language)->trigger();
        QString seenCaption;
        QString address;
        ModalAnswerer boxes;
        // Runs while the dialog is modal: it keeps the caption and the label's text without
        // markup, then closes the dialog with the row's key.
        boxes.handle([&](QWidget* modal) {
            seenCaption = modal->windowTitle();
            QTextDocument shown;
            shown.setHtml(modal->findChild<QLabel*>(QStringLiteral("StaticText3"))->text());
            address = shown.toPlainText();
            QTest::keyClick(modal, Qt::Key(closeKey));
        });
        w.action("about1")->trigger();
        QCOMPARE(seenCaption, caption);
        QCOMPARE(address, QStringLiteral("orven.example"));
        QVERIFY(!about.isVisible());
    }

    void previewTakesTheWidthLeft_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("narrower-than-the-columns") << 640;
        QTest::newRow("wider-than-the-columns") << 1400;
        // A negative width means the window is shown 1400 wide and is then narrowed to 640.
        QTest::newRow("widened-then-narrowed") << -1400;
    }
    void previewTakesTheWidthLeft()
    {
        QFETCH(int, windowWidth);
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/A.mp3")));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        w.form->resize(qAbs(windowWidth), 560);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        auto* view = w.find<QTreeView>("ListView1");
        if (windowWidth < 0)
            w.form->resize(640, 560);
        // The first four columns have fixed widths totalling 610 pixels. The Preview column takes
        // whatever viewport width remains, never less than 350. For example, a viewport 1380 wide
        // gives 770.
        const int widths[] = {70, 350, 70, 120};
        for (int column = 0; column < 4; ++column)
            QCOMPARE(view->columnWidth(column), widths[column]);
        const int left = view->viewport()->width() - 610;
        // Retried because the last column is resized after the window's resize is processed.
        QTRY_COMPARE(view->columnWidth(4), qMax(350, left));
    }

    // At the layout's font, which Arial needs a metric-compatible font for, the dates of the
    // Date column fit its width.
    // Dates of every month, at hours and minutes of wide and narrow digits, in whatever locale
    // the suite runs: no date may be cut, whatever the day the test runs on.
    void dateTextsFitTheirColumn()
    {
        // Skipped when the requested family does not resolve to the metric-compatible font the
        // layout widths assume.
        if (QFontInfo(QFont(QStringLiteral("Arial"))).family() != QLatin1String("Liberation Sans"))
            QSKIP("Liberation Sans is not installed (Debian package fonts-liberation2)");
        Window w(EnglishFile);
        // Times mixing wide and narrow digits, so both the longest and the shortest renderings are
        // met.
        const QTime times[] = {QTime(0, 0), QTime(8, 8), QTime(12, 59), QTime(20, 40),
                               QTime(23, 58)};
        int file = 0;
        for (int month = 1; month <= 12; ++month) {
            for (const QTime& time : times) {
                const QString name = QStringLiteral("music/%1.mp3").arg(++file);
                QVERIFY(w.dir.createFile(name));
                QFile track(w.dir.filePath(name));
                QVERIFY(track.open(QIODevice::ReadWrite));
                // The day is 10 + 3 × (file % 7), from 10 to 28, which is valid in every month.
                // For example, file 7 gives day 10.
                QVERIFY(track.setFileTime(QDateTime(QDate(2026, month, 10 + 3 * (file % 7)), time),
                                          QFile::FileModificationTime));
            }
        }
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        auto* view = w.find<QTreeView>("ListView1");
        QCOMPARE(view->model()->rowCount(), file);
        QVERIFY(view->columnWidth(TrackListModel::DateColumn) >= 120);
        // As the view paints a cell: its own font, which initFrom() leaves out.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.widget = view;
        option.font = view->font();
        for (int row = 0; row < file; ++row) {
            const QModelIndex index = view->model()->index(row, TrackListModel::DateColumn);
            // The delegate's size hint is the width the cell needs for its text.
            const int needed = view->itemDelegate()->sizeHint(option, index).width();
            QVERIFY2(needed <= view->columnWidth(TrackListModel::DateColumn),
                     qPrintable(index.data().toString() +
                                QStringLiteral(" needs %1 pixels").arg(needed)));
        }
    }

    void everyWayOfClosingWritesTheSettings_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("exit-button") << QStringLiteral("SpeedButton6");
        QTest::newRow("file-exit") << QStringLiteral("Exit1");
        // An empty name means the window's own close() is used, as a close box would do.
        QTest::newRow("close-box") << QString();
    }
    void everyWayOfClosingWritesTheSettings()
    {
        QFETCH(QString, way);
        Window w(EnglishFile);
        w.form->show();
        w.action("French1")->trigger();
        if (way == QStringLiteral("SpeedButton6"))
            w.find<QToolButton>("SpeedButton6")->click();
        else if (way == QStringLiteral("Exit1"))
            w.action("Exit1")->trigger();
        else
            w.form->close();
        QVERIFY(!w.form->isVisible());
        // The French switch made before closing must reach the file on each way of closing.
        QVERIFY(w.dir.read(QStringLiteral("exe/ORVENFR.cfg")).endsWith("\r\nFrench\r\n"));
    }

    void settingsFailureKeepsTheLayoutTexts()
    {
        // Both places lie under a file, so the default file cannot be written, even by root.
        TestDir dir;
        // blocker is a plain file, so neither settings path below it can be created.
        QVERIFY(dir.createFile(QStringLiteral("blocker")));
        ModalAnswerer boxes;
        TForm1 form(SettingsFile(dir.filePath(QStringLiteral("blocker/ORVENFR.cfg")),
                                 dir.filePath(QStringLiteral("blocker/ORVEN/ORVENFR.cfg"))));
        // Building the window reports the failure in exactly one box, and the model gets no
        // columns.
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(form.trackListModel()->columnCount(), 0);
        // The texts stay those the layout was built with, in French.
        QCOMPARE(form.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(),
                 QStringLiteral(" Opération "));
        QCOMPARE(form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->toolTip(),
                 QStringLiteral("Créer les répertoires"));
        // Catches any box that closing may open, so the test does not hang.
        ModalAnswerer closing;
        form.close();
    }

    void startFolderFillsTheTrackList()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/00002 Beta.mp3"), "bb"));
        QVERIFY(w.dir.createFile(QStringLiteral("music/Alpha.MP3"), "a"));
        QVERIFY(w.dir.createFile(QStringLiteral("music/cover.jpg"), "c"));
        QVERIFY(w.dir.createFile(QStringLiteral("music/.hidden.mp3"), "h"));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        const QVector<TrackRow>& rows = w.form->trackListModel()->rows();
        // cover.jpg is not listed, while the hidden track is.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).subItem(TrackRow::Title), QStringLiteral(".hidden"));
        QCOMPARE(rows.at(1).caption(), QStringLiteral("00002"));
        QCOMPARE(rows.at(1).subItem(TrackRow::Preview), QStringLiteral("00002 Beta"));
        // Alpha has no number and takes 00003 from its place as the third row.
        QCOMPARE(rows.at(2).subItem(TrackRow::Preview), QStringLiteral("00003 Alpha"));
        // A one-byte file is shown as "1 KB".
        QCOMPARE(rows.at(2).subItem(TrackRow::SizeText), QStringLiteral("1 KB"));
        QVERIFY(w.form->VxDirTreeCombo281()->text().contains(QStringLiteral("music")));
    }

    void specialFilesAreListedButNoTracks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("socket") << QStringLiteral("socket");
        QTest::newRow("device-through-link") << QStringLiteral("device");
    }
    void specialFilesAreListedButNoTracks()
    {
        QFETCH(QString, kind);
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/Song.mp3"), "s"));
        QVERIFY(makeSpecialFile(kind, w.dir.pathBytes() + "/music/Special.mp3"));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        // The file list shows both entries, but only the regular file becomes a track.
        QCOMPARE(w.form->VxFilelistView281()->rowCount(), 2);
        const QVector<TrackRow>& rows = w.form->trackListModel()->rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).nameBytes, QByteArray("Song.mp3"));

        ModalAnswerer boxes;
        boxes.answer(QStringLiteral("&Oui"));
        boxes.answer(QStringLiteral("OK"));
        w.form->SpeedButton1Click();
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen.at(1), QStringLiteral("Avertissement|Rename process completed..."));
        QCOMPARE(w.dir.read(QStringLiteral("music/00001 Song.mp3")), QByteArray("s"));
        // The special entry still exists under its old name after the rename run.
        QCOMPARE(QDir(w.dir.filePath(QStringLiteral("music"))).entryList(QDir::System),
                 QStringList{QStringLiteral("Special.mp3")});
    }

    void startFolderThatIsNoFolderIsReported()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("song.mp3")));
        ModalAnswerer boxes;
        w.form->openStartFolder(w.dir.pathBytes() + "/song.mp3");
        waitForListing(w.form);
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen.constFirst().startsWith(QStringLiteral("Avertissement|")));
        QVERIFY(boxes.seen.constFirst().contains(QStringLiteral("is not a folder")));
        QCOMPARE(w.form->trackListModel()->rowCount(), 0);
        // The file list falls back to its Drives view rather than showing another folder.
        QCOMPARE(w.form->VxFilelistView281()->Directory(), QStringLiteral("Drives"));
    }

    // The file list and the folder picker cannot show such a folder: the window says so rather
    // than calling an existing folder missing or showing another one.
    void startFolderNotValidUtf8IsReported()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("plain/Song.mp3")));
        const QByteArray folder = w.dir.pathBytes() + "/caf\xe9";
        // The folder is renamed to a name that is not UTF-8, which a QString path could not
        // create.
        QCOMPARE(std::rename((w.dir.pathBytes() + "/plain").constData(), folder.constData()), 0);
        ModalAnswerer boxes;
        w.form->openStartFolder(folder);
        waitForListing(w.form);
        QCOMPARE(boxes.seen.size(), 1);
        // The message shows the byte in escaped form.
        QVERIFY2(boxes.seen.constFirst().contains(
                     QStringLiteral("caf\\xE9\": its name is not valid UTF-8")),
                 qPrintable(boxes.seen.constFirst()));
        QCOMPARE(w.form->trackListModel()->rowCount(), 0);
        QCOMPARE(w.form->VxFilelistView281()->Directory(), QStringLiteral("Drives"));
    }

    void spinBoxesRecomputeThePreviews()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/A.mp3")));
        QVERIFY(w.dir.createFile(QStringLiteral("music/B.mp3")));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        auto* start = w.find<QWidget>("SpinEdit1");
        auto* edit = start->findChild<QLineEdit*>();
        QVERIFY(edit);
        // Select all, then typing, replaces the start value; each keystroke goes through the line
        // edit, as a user's would.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("10"));
        QCOMPARE(w.form->trackListModel()->rows().at(1).subItem(TrackRow::Preview),
                 QStringLiteral("00012 B"));
    }

    void emptyListCommandsWarn_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("print-button") << QStringLiteral("SpeedButton7");
        QTest::newRow("rename-button") << QStringLiteral("SpeedButton1");
        QTest::newRow("file-print") << QStringLiteral("Print1");
        QTest::newRow("file-export") << QStringLiteral("Export1");
        QTest::newRow("actions-rename") << QStringLiteral("CreateDir1");
    }
    void emptyListCommandsWarn()
    {
        QFETCH(QString, command);
        Window w(EnglishFile);
        ModalAnswerer boxes;
        // The print and rename commands are tool buttons, and the others are menu actions.
        if (auto* button = w.form->findChild<QToolButton*>(command))
            button->click();
        else
            w.form->findChild<QAction*>(command)->trigger();
        QCOMPARE(boxes.seen, QStringList{QStringLiteral(
                                 "Avertissement|The selected directory does not contain any "
                                 "MP3 file.")});
    }

    void printWithoutADefaultPrinterIsReported()
    {
        if (trackprint::hasDefaultPrinter())
            QSKIP("this machine has a default printer");
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/00001 A.mp3")));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        ModalAnswerer boxes;
        w.find<QToolButton>("SpeedButton7")->click();
        QCOMPARE(boxes.seen, QStringList{QStringLiteral("ORVEN File Vivider|There is no default "
                                                        "printer currently selected")});
        // The printable text is filled in before the printer check fails: five spaces, then the
        // track.
        QCOMPARE(w.find<QTextEdit>("RichEdit1")->toPlainText(), QStringLiteral("     00001 A"));
    }

    void exportAsksBeforeReplacingAFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no-keeps-the-file") << QStringLiteral("&No") << QByteArray("precious");
        QTest::newRow("yes-replaces-it")
            << QStringLiteral("&Yes") << QByteArray("00001;A\r\n;B\r\n");
    }
    void exportAsksBeforeReplacingAFile()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, expected);
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/00001 A.mp3")));
        QVERIFY(w.dir.createFile(QStringLiteral("music/B.mp3")));
        QVERIFY(w.dir.createFile(QStringLiteral("list.txt"), "precious"));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        const QString target = w.dir.filePath(QStringLiteral("list.txt"));
        ModalAnswerer boxes;
        QPointer<QFileDialog> saveDialog;
        // Handlers run in order: the first for the save dialog, the second for the replace
        // question it raises.
        boxes.handle([&](QWidget* modal) {
            saveDialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(saveDialog);
            // As a user does it: the folder, then the name typed into the name box.
            saveDialog->setDirectory(QFileInfo(target).absolutePath());
            auto* name = saveDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QFileInfo(target).fileName());
            // Queued: the replace question opens inside accept(), and must be answered too.
            QMetaObject::invokeMethod(saveDialog, "accept", Qt::QueuedConnection);
        });
        // Clicks the button whose text is the row's answer.
        boxes.handle([&](QWidget* question) {
            for (QAbstractButton* button : question->findChildren<QAbstractButton*>()) {
                if (button->text() == answer)
                    button->click();
            }
            // Declining leaves the save dialog open; the user then cancels it.
            if (saveDialog && answer == QStringLiteral("&No"))
                QMetaObject::invokeMethod(saveDialog, "reject", Qt::QueuedConnection);
        });
        w.form->Export1Click();
        // Retried because accept and reject are queued and run after Export1Click returns.
        QTRY_COMPARE(boxes.seen.size(), 2);
        QCOMPARE(w.dir.read(QStringLiteral("list.txt")), expected);
    }

    void renameCommandRunsAndReloads()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/00001 A.mp3"), "a"));
        QVERIFY(w.dir.createFile(QStringLiteral("music/00003 B.mp3"), "b"));
        QVERIFY(w.dir.createFile(QStringLiteral("music/Intro.MP3"), "i"));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        auto* view = w.find<QTreeView>("ListView1");
        // 00003 B above 00001 A, Intro last.
        view->setCurrentIndex(view->model()->index(1, 0));
        w.find<QToolButton>("SpeedButton5")->click();
        ModalAnswerer boxes;
        // Enter confirms the question after the list has been rebuilt.
        boxes.handle([&w](QWidget* question) {
            // The folder picked again while the question is open rebuilds the list in listing
            // order; the run still does what was confirmed.
            w.form->VxDirTreeCombo281PathChange(w.form->VxDirTreeCombo281(), QString());
            QTest::keyClick(question, Qt::Key_Return);
        });
        boxes.answer(QStringLiteral("OK"));
        w.form->SpeedButton1Click();
        QCOMPARE(boxes.seen,
                 (QStringList{QStringLiteral("Confirmation|Do you want to rename the MP3 files of "
                                             "this directory?"),
                              QStringLiteral("Avertissement|Rename process completed...")}));
        // Numbers follow the confirmed order, and Intro's upper-case extension becomes ".mp3".
        QCOMPARE(w.dir.read(QStringLiteral("music/00001 B.mp3")), QByteArray("b"));
        QCOMPARE(w.dir.read(QStringLiteral("music/00002 A.mp3")), QByteArray("a"));
        QCOMPARE(w.dir.read(QStringLiteral("music/00003 Intro.mp3")), QByteArray("i"));
        // QDir's default count includes "." and "..", so 5 means exactly the three renamed files
        // and no leftovers.
        QCOMPARE(QDir(w.dir.filePath(QStringLiteral("music"))).count(), 5u);
        const QVector<TrackRow>& rows = w.form->trackListModel()->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).caption(), QStringLiteral("00001"));
        QCOMPARE(rows.at(2).subItem(TrackRow::Title), QStringLiteral("Intro"));
        // The reload after the run puts the marker back on column zero.
        QCOMPARE(w.header(0), QStringLiteral("Number *"));
        QCOMPARE(w.header(1), QStringLiteral("File name"));
    }

    // A file manager's drop lands on whatever control is under the pointer; over the track
    // list it still copies into the folder shown, and the new track joins the list.
    void filesDroppedOverTheTrackListAreCopiedIntoTheFolder()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/00001 A.mp3"), "a"));
        QVERIFY(w.dir.createFile(QStringLiteral("elsewhere/New.mp3"), "new"));
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        QWidget* target = w.find<QTreeView>("ListView1")->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(w.dir.filePath(QStringLiteral("elsewhere/New.mp3")))});
        const QPoint point(20, 20);
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // The drop is sent only after the enter event has been accepted, as a drag would do.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(w.dir.read(QStringLiteral("music/New.mp3")), QByteArray("new"));
        // The file is copied: the source is left in place.
        QCOMPARE(w.dir.read(QStringLiteral("elsewhere/New.mp3")), QByteArray("new"));
        QTRY_COMPARE(w.form->trackListModel()->rows().size(), 2);
    }

    void namesWithAStarAreListedAndRenamed()
    {
        Window w(EnglishFile);
        // Glob characters in the names must be taken literally by both the listing and the rename.
        for (const QString& name : {QStringLiteral("*?[.mp3"), QStringLiteral("**.mp3"),
                                    QStringLiteral("*.mp3"), QStringLiteral("a*b.mp3")})
            QVERIFY(w.dir.createFile(QStringLiteral("music/") + name, name.toUtf8()));
        TVxDirTreeCombo28* picker = w.form->VxDirTreeCombo281();
        // The folder is chosen through the picker's drop-down and Return, as a user picks it.
        picker->OpenPath(w.dir.filePath(QStringLiteral("music")));
        picker->ToggleDropDown();
        QTest::keyClick(picker, Qt::Key_Return);
        waitForListing(w.form);
        QCOMPARE(w.form->trackListModel()->rowCount(), 4);
        ModalAnswerer boxes;
        boxes.answer(QStringLiteral("&Oui"));
        boxes.answer(QStringLiteral("OK"));
        w.form->SpeedButton1Click();
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen.at(1), QStringLiteral("Avertissement|Rename process completed..."));
        // Numbers follow byte order, since '*' sorts before '.' and '?', which sort before 'a'.
        // That gives "**", "*", "*?[", then "a*b".
        QCOMPARE(QDir(w.dir.filePath(QStringLiteral("music"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("00001 **.mp3"), QStringLiteral("00002 *.mp3"),
                              QStringLiteral("00003 *?[.mp3"), QStringLiteral("00004 a*b.mp3")}));
        QCOMPARE(w.dir.read(QStringLiteral("music/00003 *?[.mp3")), QByteArray("*?[.mp3"));
    }

    void renameCommandAnsweredNoChangesNothing()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/Song.mp3"), "s"));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        ModalAnswerer boxes;
        // With No, only the question appears, nothing is renamed and the marker stays.
        boxes.answer(QStringLiteral("&Non"));
        w.form->SpeedButton1Click();
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(w.dir.exists(QStringLiteral("music/Song.mp3")));
        QCOMPARE(w.header(0), QStringLiteral("Number *"));
    }

    void renameCommandReportsWhatFailed()
    {
        Window w(EnglishFile);
        QVERIFY(w.dir.createFile(QStringLiteral("music/A.mp3"), "a"));
        QVERIFY(w.dir.createFile(QStringLiteral("music/B.mp3"), "b"));
        // Not a track: a folder holding the name A would get.
        QVERIFY(w.dir.createDir(QStringLiteral("music/00001 A.mp3")));
        w.form->openStartFolder(w.dir.pathBytes() + "/music");
        waitForListing(w.form);
        ModalAnswerer boxes;
        boxes.answer(QStringLiteral("&Oui"));
        boxes.answer(QStringLiteral("OK"));
        w.form->SpeedButton1Click();
        QVERIFY2(boxes.seen.size() == 2, qPrintable(boxes.seen.join(u'#')));
        // The count of files that cannot be renamed is shown at the end of the confirmation
        // question, before the run.
        QVERIFY(boxes.seen.at(0).endsWith(QStringLiteral("\n1 file(s) cannot be renamed.")));
        const QString report = boxes.seen.at(1);
        QVERIFY2(report.startsWith(QStringLiteral("Avertissement|Rename process completed...")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("A.mp3")), qPrintable(report));
        QCOMPARE(w.dir.read(QStringLiteral("music/A.mp3")), QByteArray("a"));
        QCOMPARE(w.dir.read(QStringLiteral("music/00002 B.mp3")), QByteArray("b"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
