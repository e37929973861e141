/*
 * Exercises the main window, TForm1, opened on a temporary "music" folder holding three mp3 files
 * whose contents are their names, with its settings file in "exe". The tests cover the checkbox
 * that drops old track numbers from previews, including how it is kept in QSettings, reopened, and
 * reported when it cannot be saved. They also cover the captions and save-dialog filters in French
 * and English, and File > Export writing text or playlists. ModalAnswerer handles the file dialogs
 * and message boxes that appear and records their texts.
 */
#include "app/Main.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace {

// The settings file the window starts from; the test expects it back unchanged after the option is
// saved.
const QByteArray EnglishFile = QByteArrayLiteral("\r\n\r\nEnglish\r\n");

// A main window on the folder "music" of a temporary folder, its settings file beside it.
struct Window
{
    Window()
    {
        QVERIFY(dir.createFile(QStringLiteral("exe/ORVENFR.cfg"), EnglishFile));
        // "2001 A Space Odyssey" starts with digits that are not a track number, so the option
        // must leave it alone.
        for (const char* name : {"01 - Intro.mp3", "2001 A Space Odyssey.mp3", "02 - Outro.mp3"})
            QVERIFY(dir.createFile(QStringLiteral("music/") + QLatin1String(name), name));
        open();
    }
    void open()
    {
        // Resetting the pointer destroys any earlier window before the new one takes its place,
        // which lets reopen test what was saved.
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")), QString()));
        form->openStartFolder(dir.pathBytes() + "/music");
        // Returns only once the folder's files are listed, so previews() sees all three rows.
        waitForListing(form);
    }
    QCheckBox* option() const
    {
        // Null if no child has this object name; the first test checks that before using it.
        return form->findChild<QCheckBox*>(QStringLiteral("OldNumberBox"));
    }
    QStringList previews() const
    {
        // Preview texts in the model's row order.
        QStringList texts;
        for (const TrackRow& row : form->trackListModel()->rows())
            texts.append(TrackListModel::columnText(row, TrackListModel::PreviewColumn));
        return texts;
    }

    TestDir dir;
    std::unique_ptr<TForm1> form;
};

} // namespace

// The Operation group's option that drops old track numbers from titles, and the playlist type
// of File > Export, in the main window.
class TestTrackOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Emptied before each test so the option always starts off, whatever an earlier test saved.
    void init() { QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR")).clear(); }

    void optionIsOffAndRemembered()
    {
        Window w;
        QVERIFY(w.option());
        QVERIFY(!w.option()->isChecked());
        QCOMPARE(w.previews(), (QStringList{u"00001 01 - Intro"_qs, u"00002 02 - Outro"_qs,
                                            u"00003 2001 A Space Odyssey"_qs}));

        QTest::mouseClick(w.option(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, w.option()->height() / 2));
        QVERIFY(w.option()->isChecked());
        // Only the "01 - " and "02 - " prefixes go; "2001" stays.
        QCOMPARE(w.previews(), (QStringList{u"00001 Intro"_qs, u"00002 Outro"_qs,
                                            u"00003 2001 A Space Odyssey"_qs}));

        w.form->close();
        // The reopened window must read the choice back from QSettings.
        w.open();
        QVERIFY(w.option()->isChecked());
        QCOMPARE(w.previews().constFirst(), u"00001 Intro"_qs);
        // The settings file keeps its three lines: the option is not among them.
        QCOMPARE(w.dir.read(QStringLiteral("exe/ORVENFR.cfg")),
                 SettingsFile::bytesForLanguage(text::English));
    }

    // A choice that cannot be saved is reported, and holds until the window closes.
    void optionThatCannotBeSaved()
    {
        // Swapping the QSettings file for a folder of the same name makes saving fail; the guard
        // removes that folder however the test ends.
        const QString file =
            QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR")).fileName();
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        const auto cleanup = qScopeGuard([&file] { QDir().rmdir(file); });
        Window w;
        ModalAnswerer boxes({QMessageBox::Ok});
        w.option()->click();
        // Exactly one box, and it must name the file that could not be written.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.constFirst().contains(file), qPrintable(boxes.texts.constFirst()));
        QVERIFY(w.option()->isChecked());
        QCOMPARE(w.previews().constFirst(), u"00001 Intro"_qs);
    }

    void optionTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("playlistType");
        QTest::addColumn<QString>("addressesType");
        QTest::newRow("french") << u"French1"_qs << u"Retirer l'ancien num\u00E9ro des titres"_qs
                                << u"Liste de lecture (*.m3u8)"_qs
                                << u"Liste de lecture avec adresses (*.m3u8)"_qs;
        QTest::newRow("english") << u"English1"_qs << u"Drop the old track number from titles"_qs
                                 << u"Playlist (*.m3u8)"_qs
                                 << u"Playlist with addresses (*.m3u8)"_qs;
    }
    void optionTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(QString, playlistType);
        QFETCH(QString, addressesType);
        Window w;
        // The language actions are found by object name, "French1" or "English1".
        w.form->findChild<QAction*>(language)->trigger();
        QCOMPARE(w.option()->text(), caption);
        // The whole caption shows inside the group.
        QVERIFY(w.option()->width() >= w.option()->sizeHint().width());
        const QFileDialog* dialog = nullptr;
        // Waits until the save dialog child exists before reading its filters.
        QTRY_VERIFY((dialog = w.form->findChild<QFileDialog*>(QStringLiteral("SaveDialog2"))));
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{u"DB text (*.txt)"_qs, playlistType, addressesType}));
    }

    // The type chosen in the save dialog decides what is written, in the list's order; a name
    // typed without its extension gets the one of the type.
    void exportWritesTheChosenType_data()
    {
        // The number of Down presses in the type box: 0 gives text, 1 a playlist, 2 a playlist
        // with addresses.
        QTest::addColumn<int>("typeSteps");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << 0 << u"list.txt"_qs
                              << QByteArray(
                                     ";02 - Outro\r\n;2001 A Space Odyssey\r\n;01 - Intro\r\n");
        QTest::newRow("playlist")
            << 1 << u"list.m3u8"_qs
            << QByteArray("#EXTM3U\n02 - Outro.mp3\n2001 A Space Odyssey.mp3\n01 - Intro.mp3\n");
        // "@" stands for the music folder's address.
        QTest::newRow("playlist-with-addresses")
            << 2 << u"list.m3u8"_qs
            << QByteArray("#EXTM3U\n@/02%20-%20Outro.mp3\n@/2001%20A%20Space%20Odyssey.mp3\n"
                          "@/01%20-%20Intro.mp3\n");
    }
    void exportWritesTheChosenType()
    {
        QFETCH(int, typeSteps);
        QFETCH(QString, written);
        QFETCH(QByteArray, bytes);
        Window w;
        // The order made by hand is the one written: the first row goes to the bottom.
        auto* list = w.form->findChild<QTreeView*>(QStringLiteral("ListView1"));
        // Selecting the first row and clicking SpeedButton2 moves it to the bottom: Outro, then
        // 2001, then Intro.
        list->setCurrentIndex(list->model()->index(0, 0));
        w.form->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
        ModalAnswerer boxes;
        boxes.handle([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(w.dir.filePath(QStringLiteral("music")));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            for (int step = 0; step < typeSteps; ++step)
                QTest::keyClick(types, Qt::Key_Down);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("list"));
            // Queued so that accept runs inside the dialog's own event loop, after it has opened.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        w.form->Export1Click();
        // Exactly one modal shows up: the save dialog.
        QCOMPARE(boxes.seen.size(), 1);
        const QByteArray folderAddress =
            "file://" +
            QFile::encodeName(w.dir.filePath(QStringLiteral("music"))).toPercentEncoding("/");
        QCOMPARE(w.dir.read(QStringLiteral("music/") + written),
                 QByteArray(bytes).replace('@', folderAddress));
    }

    // The dialog's own question stands for an ordinary file; a file of the list and the
    // journal are refused in a message box even once the user said to replace them.
    void exportRefusesWhatMayNotBeReplaced_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("bytes"); // what the target holds before and after
        QTest::addColumn<QString>("reason");
        QTest::newRow("a-file-of-the-list")
            << u"01 - Intro.mp3"_qs << QByteArray("01 - Intro.mp3") << u"a file of the list"_qs;
        QTest::newRow("the-journal")
            << u".orven-rename-journal"_qs << QByteArray("journal") << u"a file of this program"_qs;
    }
    void exportRefusesWhatMayNotBeReplaced()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Window w;
        const QString path = u"music/"_qs + target;
        QVERIFY(w.dir.createFile(path, bytes));
        ModalAnswerer boxes;
        boxes.handle([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(w.dir.filePath(QStringLiteral("music")));
            // One Down press selects the playlist type.
            QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")),
                            Qt::Key_Down);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        // Answers are used in order: Yes to the dialog's replace question, then Ok to the refusal.
        boxes.answer(QMessageBox::Yes); // the dialog's "replace?"
        boxes.answer(QMessageBox::Ok);
        w.form->Export1Click();
        // Three modals: the save dialog, its replace question and the refusal box, which must name
        // both the target and the reason.
        QCOMPARE(boxes.seen.size(), 3);
        QVERIFY2(boxes.texts.constLast().contains(target) &&
                     boxes.texts.constLast().contains(reason),
                 qPrintable(boxes.texts.constLast()));
        // The refused target keeps the bytes it had.
        QCOMPARE(w.dir.read(path), bytes);
    }
};

QTEST_MAIN(TestTrackOptions)
#include "tst_trackoptions.moc"
