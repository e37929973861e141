/*
 * Drives the main window against real folders to check the entry-order option and its menu
 * command. Both are enabled only on a volume that keeps entry order, and their texts follow the
 * chosen language. The command rewrites a FAT image's folder in the list's order, and the option
 * is remembered across openings and applied after a rename. A run interrupted mid-way is found by
 * its journal and offered for finishing when the folder opens. Window builds a form on a fresh
 * settings folder, ModalAnswerer answers message boxes in turn and records their texts, and
 * pictures are saved only when SCREENSHOT_DIR is set.
 */
#include "app/Main.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "core/rename/EntryOrderJournal.h"
#include "core/rename/EntryOrderTexts.h"
#include "core/rename/RenameTexts.h"
#include "platform/SyncedFolder.h"
#include "tests/support/EntryOrderFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using namespace entryordertest;
using renaming::EntryOrderJournal;

Q_DECLARE_METATYPE(FuseVolume::Kind)

namespace {

// The files made last first, so that their entry order is the reverse of the list's; the
// subfolder before them: through FUSE it stays where it is, and a gap before an entry that stays
// lets the FAT driver place a later name in it (seen twice on loaded test machines).
const QByteArrayList kMade{"Extras/", "cover.jpg", "c.mp3", "b.mp3", "a.mp3"};

// Looks captions and tooltips up in the entry-order text table, so the checks follow the table
// rather than a copy of it.
QString english(int entry)
{
    return text::entry(text::EntryOrderTexts, entry, text::English);
}

// The settings folder is declared before the form, so it is destroyed after it; open() can build a
// new form on the same settings.
struct Window
{
    explicit Window(const QByteArray& folder)
    {
        // Made once, so that a second open() reads the settings the first form wrote, which is how
        // the option is shown to be remembered.
        QVERIFY(settings.createDir(QStringLiteral("exe")));
        open(folder);
    }
    void open(const QByteArray& folder)
    {
        // Both settings paths lie inside the test's own folder, so no real settings are read or
        // changed.
        form = std::make_unique<TForm1>(
            SettingsFile(settings.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         settings.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        // Switched to English because the checks compare captions and message texts in English.
        form->English1Click();
        form->resize(760, 420);
        form->show();
        form->openStartFolder(folder);
        // Waits for the folder's listing before any test reads the rows or the option's state.
        waitForListing(form);
    }
    QCheckBox* option() const { return form->findChild<QCheckBox*>(u"EntryOrderBox"_qs); }
    QAction* action() const { return form->findChild<QAction*>(u"WriteEntryOrder1"_qs); }
    // The track list's row names as raw bytes, in the order the list shows them.
    QByteArrayList rowNames() const
    {
        QByteArrayList names;
        for (const TrackRow& row : form->trackListModel()->rows())
            names << row.nameBytes;
        return names;
    }

    TestDir settings;
    std::unique_ptr<TForm1> form;
};

// QToolTip gives no handle to its window, so the shown tip is found among the top-level widgets by
// its class name.
QWidget* visibleTooltip()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            return top;
    }
    return nullptr;
}

// The window as it shows, with an open menu or tooltip drawn in, for the pictures.
void saveShot(TForm1& form, const QString& name, QWidget* popup = nullptr)
{
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    // Pictures are only taken when SCREENSHOT_DIR is set; otherwise this helper does nothing.
    if (folder.isEmpty())
        return;
    QPixmap shot = form.grab();
    if (popup) {
        QPainter painter(&shot);
        // A popup is its own top-level window and is missing from form.grab(), so it is drawn in
        // at its global position mapped into the form.
        painter.drawPixmap(form.mapFromGlobal(popup->pos()), popup->grab());
    }
    QVERIFY(shot.save(folder + u'/' + name));
}

// The option with its tooltip showing, for the pictures.
void saveShotWithTooltip(TForm1& form, QWidget* option, const QString& name)
{
    if (qEnvironmentVariableIsEmpty("SCREENSHOT_DIR"))
        return;
    // Shown 40 pixels in and just below the option; the tip window is then polled for, since it
    // may not be visible at once.
    QToolTip::showText(option->mapToGlobal(QPoint(40, option->height())), option->toolTip(),
                       option);
    QWidget* tip = nullptr;
    QTRY_VERIFY((tip = visibleTooltip()) != nullptr);
    saveShot(form, name, tip);
    // Hidden so the tip doesn't stay over the window in later pictures.
    QToolTip::hideText();
}

} // namespace

class TestEntryOrderWindow : public QObject
{
    Q_OBJECT

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Stored settings are cleared before each test, so an option checked by one test doesn't carry
    // into the next.
    void init() { QSettings(u"ORVEN"_qs, u"ORVENFR"_qs).clear(); }
    void enabledOnlyWhereTheVolumeKeepsTheOrder_data();
    void enabledOnlyWhereTheVolumeKeepsTheOrder();
    void textsInBothLanguages_data();
    void textsInBothLanguages();
    void commandWritesTheListsOrder();
    void optionRememberedAndWrittenAfterRenames();
    void interruptedRunOfferedWhenTheFolderIsOpened();
};

void TestEntryOrderWindow::enabledOnlyWhereTheVolumeKeepsTheOrder_data()
{
    QTest::addColumn<bool>("onImage");
    QTest::addColumn<FuseVolume::Kind>("kind");
    QTest::addColumn<bool>("enabled");

    // Only the FAT image keeps entry order, so only that row expects the option and the command
    // enabled.
    QTest::newRow("temporary-folder") << false << FuseVolume::Kind::Fat << false;
    QTest::newRow("ext2-through-fuse") << true << FuseVolume::Kind::Ext2 << false;
    QTest::newRow("fat-through-fuse") << true << FuseVolume::Kind::Fat << true;
}

void TestEntryOrderWindow::enabledOnlyWhereTheVolumeKeepsTheOrder()
{
    QFETCH(bool, onImage);
    QFETCH(FuseVolume::Kind, kind);
    QFETCH(bool, enabled);

    TestDir dir;
    std::unique_ptr<FuseVolume> volume;
    QString path = dir.path();
    if (onImage) {
        volume = std::make_unique<FuseVolume>(kind);
        if (!volume->isMounted())
            QSKIP(volume->skipReason());
        path = volume->path();
    }
    QVERIFY(createEntries(QFile::encodeName(path), {"a.mp3"}));
    Window w(QFile::encodeName(path));
    QVERIFY(w.option());
    QCOMPARE(w.option()->text(), english(text::entryorder::OptionCaption));
    QCOMPARE(w.option()->isEnabled(), enabled);
    QCOMPARE(w.action()->isEnabled(), enabled);
    if (enabled) {
        QCOMPARE(w.option()->toolTip(), english(text::entryorder::OptionTip));
    } else {
        // Says why, naming the volume's type.
        QVERIFY2(w.option()->toolTip().startsWith(u"Only FAT and exFAT"_qs),
                 qPrintable(w.option()->toolTip()));
        QVERIFY(!w.option()->toolTip().contains(u"(?)"_qs));
    }
    // Inside the Operation group, over none of its other controls.
    auto* group = w.form->findChild<QWidget*>(u"GroupBox1"_qs);
    // group->rect() is in the group's own coordinates and the option's geometry is in its
    // parent's, so this holds only with the option placed as a child of the group.
    QVERIFY(group->rect().contains(w.option()->geometry()));
    // The option must not overlap any of these other controls of the form.
    for (const char* name :
         {"SpinEdit1", "SpinEdit2", "OldNumberBox", "TrackTagsBox", "Label1", "Label2"})
        QVERIFY2(!w.form->findChild<QWidget*>(QLatin1String(name))
                      ->geometry()
                      .intersects(w.option()->geometry()),
                 name);
    // The data tag names the picture, giving one per volume row.
    saveShotWithTooltip(
        *w.form, w.option(),
        u"entry-order-option-%1.png"_qs.arg(QString::fromLatin1(QTest::currentDataTag())));
}

void TestEntryOrderWindow::textsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("command");

    // The captions are written out in full so that the test checks the wording shown, not only
    // that it matches the table.
    QTest::newRow("french") << u"French1"_qs
                            << u"Écrire le dossier dans cet ordre pour les lecteurs qui ignorent "
                               u"les noms"_qs
                            << u"Écrire l'ordre des e&ntrées"_qs;
    QTest::newRow("english") << u"English1"_qs
                             << u"Write the folder in this order for players that ignore names"_qs
                             << u"&Write the entry order"_qs;
}

void TestEntryOrderWindow::textsInBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(QString, option);
    QFETCH(QString, command);

    TestDir dir;
    Window w(dir.pathBytes());
    // The language is switched after the window is open, so the option and the command must be
    // relabelled in place.
    w.form->findChild<QAction*>(language)->trigger();
    QCOMPARE(w.option()->text(), option);
    QCOMPARE(w.action()->text(), command);
    // Whole, inside the group.
    QVERIFY(w.option()->width() >= w.option()->sizeHint().width());
    QVERIFY(w.form->findChild<QWidget*>(u"GroupBox1"_qs)->rect().contains(w.option()->geometry()));
    // In a temporary folder the option is disabled, so its tooltip gives the reason; its first
    // word shows that the tooltip was translated too.
    QVERIFY(w.option()->toolTip().contains(language == u"French1"_qs ? u"Seuls"_qs : u"Only"_qs));
}

void TestEntryOrderWindow::commandWritesTheListsOrder()
{
    // The command is enabled only on a FAT image through FUSE; without one the test skips.
    FuseVolume volume(FuseVolume::Kind::Fat);
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    const QByteArray path = QFile::encodeName(volume.filePath(u"Album"_qs));
    QVERIFY(QDir().mkdir(QFile::decodeName(path)));
    // Made in kMade's order, so the tracks' entry order in the folder runs opposite to the list's.
    QVERIFY(createEntries(path, kMade));
    {
        Window w(path);
        // The list holds only the three mp3 files, by name, although the folder also holds
        // cover.jpg and Extras.
        QCOMPARE(w.rowNames(), (QByteArrayList{"a.mp3", "b.mp3", "c.mp3"}));
        auto* menu = w.form->findChild<QMenu*>(u"Actions1"_qs);
        QMenuBar* bar = w.form->menuBar();
        // Answers with OK the single report box the command brings up.
        ModalAnswerer boxes({QMessageBox::Ok});
        // The menu is opened and the command is clicked with the mouse, so the enabled menu entry
        // itself is exercised, not only the action.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        saveShot(*w.form, u"entry-order-menu.png"_qs, menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w.action()).center());
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.constFirst().startsWith(u"The folder's entries were written"_qs),
                 qPrintable(boxes.texts.constFirst()));
        // Rewriting the entries leaves the list as it was.
        QCOMPARE(w.rowNames(), (QByteArrayList{"a.mp3", "b.mp3", "c.mp3"}));
    }
    // Folders stay in their places on this driver; the files come in the list's order.
    const QByteArrayList inImage =
        imageNames(volume.unmount() ? volume.imagePath() : QString(), "Album");
    // Read from the unmounted image, so this is the order stored on the volume: Extras stays
    // first, the tracks follow in list order, and cover.jpg, which isn't in the list, comes last.
    QCOMPARE(inImage, (QByteArrayList{"Extras/", "a.mp3", "b.mp3", "c.mp3", "cover.jpg"}));
}

void TestEntryOrderWindow::optionRememberedAndWrittenAfterRenames()
{
    FuseVolume volume(FuseVolume::Kind::Fat);
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    const QByteArray path = QFile::encodeName(volume.filePath(u"Album"_qs));
    QVERIFY(QDir().mkdir(QFile::decodeName(path)));
    QVERIFY(createEntries(path, {"cover.jpg", "c.mp3", "b.mp3", "a.mp3"}));
    Window w(path);
    QVERIFY(!w.option()->isChecked());
    // Clicked near its left edge at half its height, on the box itself.
    QTest::mouseClick(w.option(), Qt::LeftButton, {}, QPoint(4, w.option()->height() / 2));
    QVERIFY(w.option()->isChecked());
    // Closing and reopening on the same settings shows that the checked state was stored.
    w.form->close();
    w.open(path);
    QVERIFY(w.option()->isChecked());
    saveShot(*w.form, u"entry-order-option.png"_qs);

    // Yes to the rename, OK to its report and to the entry order's.
    ModalAnswerer boxes;
    // The answers are given in the order the boxes appear, and all three texts are recorded.
    boxes.answer(u"&Oui"_qs);
    boxes.answer(QMessageBox::Ok);
    boxes.answer(QMessageBox::Ok);
    // This button starts the rename; with the option on, the entry order is written after it with
    // no further command.
    w.form->findChild<QToolButton*>(u"SpeedButton1"_qs)->click();
    QTRY_COMPARE(boxes.texts.size(), 3);
    QVERIFY2(boxes.texts.at(1).startsWith(u"Rename process completed"_qs),
             qPrintable(boxes.texts.at(1)));
    QVERIFY2(boxes.texts.at(2).startsWith(u"The folder's entries were written"_qs),
             qPrintable(boxes.texts.at(2)));
    // The tracks are numbered with five digits in list order; cover.jpg isn't a track and keeps
    // its name.
    QCOMPARE(listedNames(path),
             (QByteArrayList{"00001 a.mp3", "00002 b.mp3", "00003 c.mp3", "cover.jpg"}));
}

void TestEntryOrderWindow::interruptedRunOfferedWhenTheFolderIsOpened()
{
    TestDir dir;
    QVERIFY(createEntries(dir.pathBytes(), {"a.mp3", "b.mp3", "Extras/"}));
    // Snapshot of the whole tree, to show afterwards that finishing the run restores it exactly.
    const QMap<QByteArray, QByteArray> before = treeOf(dir.pathBytes());
    // What a run killed after its first move out leaves.
    const QByteArray staging = EntryOrderJournal::stagingNameFor(0xbeef);
    {
        // The journal is written as a run would write it, naming the staging folder and the
        // planned order.
        const platform::SyncedFolder folder(dir.pathBytes());
        EntryOrderJournal journal;
        // The comparison requires create to return 0 for this journal.
        QCOMPARE(journal.create(folder, {staging, {"a.mp3", "b.mp3", "Extras"}}), 0);
    }
    // One file is moved into the staging folder by hand, as a run killed after its first move
    // would have done.
    QVERIFY(dir.createDir(QString::fromLatin1(staging)));
    QVERIFY(QFile::rename(dir.filePath(u"b.mp3"_qs),
                          dir.filePath(QString::fromLatin1(staging + "/b.mp3"))));

    ModalAnswerer boxes;
    // The first box, offering the interrupted run, is answered with its Finish button, and the
    // second with OK.
    boxes.answer(text::entry(text::RecoveryTexts, text::recovery::FinishButton, text::English));
    boxes.answer(QMessageBox::Ok);
    Window w(dir.pathBytes());
    QTRY_COMPARE(boxes.texts.size(), 2);
    // The offer must name the staging folder it found.
    QVERIFY2(boxes.texts.constFirst().contains(QString::fromLatin1(staging)),
             qPrintable(boxes.texts.constFirst()));
    // After finishing, b.mp3 is back and the staging folder is gone, so the tree equals the one
    // taken before.
    QCOMPARE(treeOf(dir.pathBytes()), before);
    // The folder Extras isn't listed; only the two tracks are.
    QCOMPARE(w.rowNames(), (QByteArrayList{"a.mp3", "b.mp3"}));
}

QTEST_MAIN(TestEntryOrderWindow)
#include "tst_entryorderwindow.moc"
