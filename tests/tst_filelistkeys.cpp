/*
 * Tests the keyboard, mouse, rename, delete and menu behaviour of the TVxFilelistView28 file list
 * against real folders on disk. Each test fills a scratch TestDir through populate, opens a shown
 * list on it with ListOnFolder and drives the view with QTest key or mouse events. ModalAnswerer
 * scripts the answers to message boxes and records their texts. Most tests are data driven: a
 * `_data` slot adds named rows and the matching slot reads them with QFETCH. main moves HOME and
 * the XDG folders into a temporary folder before QApplication exists, so settings and trash writes
 * stay out of the real user folders. initTestCase checks that this redirection took effect.
 */
#include "explorer/VxConsts.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFileListOperations.h"
#include "explorer/VxFileListShortCuts.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxFilelistView28PopUp.h"
#include "explorer/VxParentIcon.h"
#include "explorer/VxPathUtils.h"
#include "platform/ui/ImageList.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file list on a folder, shown, with a model tester watching it.
struct ListOnFolder
{
    // Lists `folder` in a shown 640×360 view. The model tester is attached only after the first
    // listing, so it checks the filled model. It then checks every later change and fails the
    // running test through QtTest reporting if the model breaks its contract.
    explicit ListOnFolder(const QString& folder)
    {
        view.resize(640, 360);
        view.show();
        // The directory is set first and then read. Tests that change settings afterwards, such as
        // setParentDirEnabled or setHideFileExt, call UpdateFileList again so those settings
        // apply.
        view.setDirectory(folder);
        view.UpdateFileList();
        tester = std::make_unique<QAbstractItemModelTester>(
            view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Declared before `tester`, so members are destroyed in reverse order and the tester goes away
    // before the model it watches.
    TVxFilelistView28 view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The name that stands for a file name that is not valid UTF-8.
const QByteArray kRawName("\xff-raw.mp3");

// Maps the placeholder "raw" to the raw bytes of kRawName and any other name to its UTF-8 bytes.
// For example, "a.mp3" becomes the five bytes of "a.mp3".
QByteArray nameBytes(const QString& name)
{
    return name == "raw"_L1 ? kRawName : name.toUtf8();
}

// Creates each name of `names` in `dir`: "name/" a folder, "name:N" a file of N bytes; the name
// "raw" stands for kRawName.
bool populate(TestDir& dir, const QStringList& names)
{
    // Stops at the first entry that cannot be created and returns false. Entries created before
    // that point stay on disk.
    for (const QString& entry : names) {
        // A trailing slash marks a folder, and chopped(1) drops it, so "sub/" creates the folder
        // "sub".
        if (entry.endsWith(u'/')) {
            if (!dir.createDir(entry.chopped(1)))
                return false;
            continue;
        }
        // The text after the first colon is the size. "c.mp3:300" gives a 300-byte file, and
        // "a.mp3" with no colon gives a 1-byte file. A size that is not a number reads as 0 and
        // gives an empty file.
        const qsizetype colon = entry.indexOf(u':');
        const QString name = colon < 0 ? entry : entry.left(colon);
        const int size = colon < 0 ? 1 : entry.mid(colon + 1).toInt();
        if (!dir.createRawFile(nameBytes(name), QByteArray(size, 'x')))
            return false;
    }
    return true;
}

// Linear scan that compares raw name bytes rather than captions, so hidden extensions and
// non-UTF-8 names still match. Returns the first matching row, or -1 when no row matches.
int rowOf(const TVxFilelistView28& view, const QByteArray& name)
{
    for (int row = 0; row < view.rowCount(); ++row) {
        if (view.rows().at(row).nameBytes == name)
            return row;
    }
    return -1;
}

// Clears the selection first, so only the named rows end up selected, each as a whole row. A
// missing name fails the test through QVERIFY2, which returns only from this helper.
void selectNames(TVxFilelistView28& view, const QStringList& names)
{
    view.selectionModel()->clearSelection();
    for (const QString& name : names) {
        const int row = rowOf(view, nameBytes(name));
        QVERIFY2(row >= 0, qPrintable(name));
        view.selectionModel()->select(view.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Lists hidden entries too, without "." and "..", sorted by name with case. Upper case sorts
// first, so "A.MP3" comes before "a.mp3" and "b.mp3".
QStringList namesOnDisk(const TestDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Settings key under which the list keeps the index of its parent-row image. The test reads and
// writes this key directly.
QString storedParentIndexKey()
{
    return u"ParentImgIdx"_s;
}

// Builds the component's settings store by organisation and application name. Because main
// redirects XDG_CONFIG_HOME, the store lives inside the temporary home.
QSettings componentSettings()
{
    return QSettings(u"Marrel"_s, u"VeVuraRavidize"_s);
}

// The rows of pixels where `image` differs from `reference`, each with how many pixels differ.
QList<int> differingPixelsPerRow(const QImage& image, const QImage& reference)
{
    // Counts differing pixels row by row and keeps only rows with at least one difference, so the
    // result lists the touched rows from top to bottom. An up-pointing triangle 1, 3 and 5 pixels
    // wide yields [1, 3, 5]. Both images are expected to have the same size.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
        if (count > 0)
            rows.append(count);
    }
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named `x_data` supplies the rows for the slot
// `x`.
class TestFileListKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectionStatus_data();
    void selectionStatus();
    void parentImageIndex_data();
    void parentImageIndex();
    void keyTable_data();
    void keyTable();
    void permanentDelete_data();
    void permanentDelete();
    void backspace_data();
    void backspace();
    void inPlaceRename_data();
    void inPlaceRename();
    void renameOnVolumeIgnoringCase_data();
    void renameOnVolumeIgnoringCase();
    void clicks_data();
    void clicks();
    void comboLink();
    void comboKeys_data();
    void comboKeys();
    void newFolderIsRenamedBeforeTheListMoves_data();
    void newFolderIsRenamedBeforeTheListMoves();
    void contextMenu_data();
    void contextMenu();
    void languageRebuildsLayout_data();
    void languageRebuildsLayout();
    // Has no data slot and runs once.
    void sortArrowPointsUpWhenAscending();

public slots:
    // Stands in for the desktop's handler of file addresses.
    void recordUrl(const QUrl& url) { m_openedUrls << url.toString(); }

private:
    // URLs that recordUrl received. keyTable clears the list before each key press.
    QStringList m_openedUrls;
};

// Test mode makes QStandardPaths return test locations. The HOME check stops the run early if
// main's redirection into the temporary folder did not happen.
void TestFileListKeys::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(qEnvironmentVariable("HOME").startsWith(QDir::tempPath()));
}

// Columns: the entries to create, the names to select, the expected SelectedNumber and the
// expected SelectedSize in bytes.
void TestFileListKeys::selectionStatus_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("number");
    QTest::addColumn<qint64>("size");

    // With nothing selected, the number counts every row (3 here) while the size stays 0.
    QTest::newRow("none-selected-counts-all-rows")
        << QStringList{u"a.mp3:10"_s, u"b.mp3:20"_s, u"c.mp3:30"_s} << QStringList{} << 3
        << qint64(0);
    QTest::newRow("one-file") << QStringList{u"a.mp3:10"_s, u"b.mp3:20"_s}
                              << QStringList{u"b.mp3"_s} << 1 << qint64(20);
    // Only the selected sizes add up: 10 + 300 = 310, and the 20-byte b.mp3 is left out.
    QTest::newRow("two-files") << QStringList{u"a.mp3:10"_s, u"b.mp3:20"_s, u"c.mp3:300"_s}
                               << QStringList{u"a.mp3"_s, u"c.mp3"_s} << 2 << qint64(310);
    QTest::newRow("name-not-utf8") << QStringList{u"raw:40"_s, u"b.mp3:20"_s}
                                   << QStringList{u"raw"_s, u"b.mp3"_s} << 2 << qint64(60);
    // The folder counts towards the number, 2, but adds nothing to the size, so the size stays at
    // a.mp3's 10 bytes.
    QTest::newRow("folder-adds-nothing") << QStringList{u"a.mp3:10"_s, u"sub/"_s}
                                         << QStringList{u"a.mp3"_s, u"sub"_s} << 2 << qint64(10);
}

// The parent row is switched off so row counts equal the created entries. The list is re-read
// after that change.
void TestFileListKeys::selectionStatus()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, selected);
    QFETCH(int, number);
    QFETCH(qint64, size);

    TestDir dir;
    QVERIFY(populate(dir, files));
    ListOnFolder list(dir.path());
    list.view.setParentDirEnabled(false);
    list.view.UpdateFileList();
    selectNames(list.view, selected);

    // Another folder holding the same names with other sizes is the working folder.
    TestDir elsewhere;
    // The same names at 1000 bytes each sit in a second folder that becomes the working folder.
    // The expected sizes hold only if SelectedSize measures the files of the listed folder and not
    // names taken relative to the working folder.
    for (const QString& name : selected)
        QVERIFY(elsewhere.createRawFile(nameBytes(name), QByteArray(1000, 'y')));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const qint64 measured = list.view.SelectedSize();
    // Restores the working folder before any comparison can return from the test. Otherwise a
    // failure would leave the process inside a folder that TestDir is about to remove.
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(list.view.SelectedNumber(), number);
    QCOMPARE(measured, size);
    // Free space is read from the volume of the listed folder and must be positive.
    QVERIFY(list.view.DriveFreeSpace() > 0);
}

// `stored` is the state of the saved parent-image index before the list is built. `appends` tells
// whether the shared image list must grow by one image.
void TestFileListKeys::parentImageIndex_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("appends");

    QTest::newRow("first-run-appends-and-stores") << u"none"_s << true;
    QTest::newRow("reuse-within-the-process") << u"valid"_s << false;
    QTest::newRow("stored-index-holds-another-image") << u"other-image"_s << true;
    QTest::newRow("stored-index-past-the-list") << u"out-of-range"_s << true;
    QTest::newRow("stored-value-not-a-number") << u"text"_s << true;
}

// Also checks that the index ends up stored in settings, that it points at the parent icon and
// that the parent row is drawn with that icon.
void TestFileListKeys::parentImageIndex()
{
    QFETCH(QString, stored);
    QFETCH(bool, appends);

    // A process-wide singleton, so its count keeps growing across rows. The test therefore
    // compares against `before` rather than a fixed number.
    platform::ImageList& images = platform::ImageList::instance();
    {
        QSettings settings = componentSettings();
        // "valid" builds a throwaway view so a correct index is already stored. "other-image"
        // appends a blank 36×31 image and stores its index, which is in range but holds the wrong
        // picture. "out-of-range" stores 5 past the end. The last branch stores text, which toInt
        // reads as 0.
        if (stored == "none"_L1)
            settings.remove(storedParentIndexKey());
        else if (stored == "valid"_L1)
            settings.setValue(storedParentIndexKey(), TVxFilelistView28().parentImageIndex());
        else if (stored == "other-image"_L1)
            settings.setValue(
                storedParentIndexKey(),
                images.append(QIcon(QPixmap::fromImage(QImage(36, 31, QImage::Format_RGB32)))));
        else if (stored == "out-of-range"_L1)
            settings.setValue(storedParentIndexKey(), images.count() + 5);
        else
            settings.setValue(storedParentIndexKey(), u"seven"_s);
    }
    // Taken after the setup above, so the image added by "other-image" is already counted.
    const int before = images.count();
    // For "valid", this is the index the new list must reuse.
    const int previous = componentSettings().value(storedParentIndexKey()).toInt();

    TestDir dir;
    QVERIFY(dir.createDir(u"sub"_s));
    // Opens the empty folder "sub", so the parent row is its only row.
    ListOnFolder list(dir.filePath(u"sub"_s));

    const int index = list.view.parentImageIndex();
    // When the list appends, the new image lands at the old end, index `before`, and that index is
    // written back to settings. Otherwise the stored index is reused unchanged.
    QCOMPARE(images.count(), appends ? before + 1 : before);
    QCOMPARE(index, appends ? before : previous);
    QCOMPARE(componentSettings().value(storedParentIndexKey()).toInt(), index);
    QVERIFY(VxParentIcon::sameImage(images.icon(index), VxParentIcon::icon()));
    QCOMPARE(list.view.rowCount(), 1);
    QCOMPARE(list.view.rows().at(0).kind, ListingRow::Kind::Parent);
    const QModelIndex parentCell = list.view.model()->index(0, 0);
    QVERIFY(VxParentIcon::sameImage(
        list.view.model()->data(parentCell, Qt::DecorationRole).value<QIcon>(),
        VxParentIcon::icon()));
}

// Adds one row per key for each selection state. `happens` is true when a row is selected or when
// the key needs no selection. For example, "f2/none-selected" expects no rename, while
// "f5/none-selected" still re-reads the list.
void TestFileListKeys::keyTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("rowSelected");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("happens");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const struct
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* effect;
        bool needsSelection;
    } keys[] = {
        {"ctrl-v", Qt::Key_V, ctrl, "paste", true},
        {"ctrl-n", Qt::Key_N, ctrl, "new-folder", true},
        {"ctrl-c", Qt::Key_C, ctrl, "copy", true},
        {"f2", Qt::Key_F2, none, "rename", true},
        {"backspace", Qt::Key_Backspace, none, "parent", false},
        {"f3", Qt::Key_F3, none, "find", false},
        {"f5", Qt::Key_F5, none, "re-read", false},
        {"ctrl-a", Qt::Key_A, ctrl, "select-all", false},
    };
    for (const auto& entry : keys) {
        for (const bool selected : {true, false}) {
            QTest::addRow("%s/%s", entry.name, selected ? "row-selected" : "none-selected")
                << entry.key << entry.modifiers << selected << QString::fromLatin1(entry.effect)
                << (selected || !entry.needsSelection);
        }
    }
}

// Every key is pressed on a list of a.mp3 and b.mp3, with a file ready on the clipboard and a file
// created after the listing. The branch for `effect` then checks only the outcome that key should
// cause.
void TestFileListKeys::keyTable()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, rowSelected);
    QFETCH(QString, effect);
    QFETCH(bool, happens);

    TestDir dir;
    QVERIFY(dir.createDir(u"list"_s));
    QVERIFY(dir.createFile(u"list/a.mp3"_s, "a"));
    QVERIFY(dir.createFile(u"list/b.mp3"_s, "b"));
    QVERIFY(dir.createFile(u"source/pasted.mp3"_s, "p"));
    // The folder is written with its trailing separator, as the list reports it.
    const QString folder = EnsureTrailingBackslash(dir.filePath(u"list"_s));
    ListOnFolder list(folder);
    list.view.setParentDirEnabled(false);
    list.view.UpdateFileList();
    if (rowSelected)
        list.view.selectOnly(rowOf(list.view, "a.mp3"));
    else
        list.view.selectionModel()->clearSelection();

    // The clipboard takes ownership of the mime data. Holding source/pasted.mp3 lets paste bring
    // in a file and lets a copy that did not happen show as an unchanged clipboard.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(dir.filePath(u"source/pasted.mp3"_s))});
    QApplication::clipboard()->setMimeData(mime);
    // Created after the listing, so only a re-read makes late.mp3 appear.
    QVERIFY(dir.createFile(u"list/late.mp3"_s, "l"));
    m_openedUrls.clear();
    // Routes file URLs to recordUrl instead of the desktop. The scope guard removes the handler on
    // every exit, including a failed check.
    QDesktopServices::setUrlHandler(u"file"_s, this, "recordUrl");
    const auto unhandle = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });

    // No answers are scripted and Ok is given to any box. The test fails at the end if the
    // answerer saw an unexpected box.
    ModalAnswerer boxes({}, QMessageBox::Ok);
    QTest::keyClick(&list.view, Qt::Key(key), modifiers);

    // Polls with QTRY when the paste should happen. When it should not, the file is checked once,
    // right after the key press.
    if (effect == "paste"_L1) {
        if (happens)
            QTRY_VERIFY(dir.exists(u"list/pasted.mp3"_s));
        else
            QVERIFY(!dir.exists(u"list/pasted.mp3"_s));
    } else if (effect == "copy"_L1) {
        // Without a selection, copy leaves the clipboard holding the file placed there above.
        const QString copied = happens ? u"list/a.mp3"_s : u"source/pasted.mp3"_s;
        QCOMPARE(QApplication::clipboard()->mimeData()->urls(),
                 QList<QUrl>{QUrl::fromLocalFile(dir.filePath(copied))});
    } else if (effect == "new-folder"_L1) {
        if (happens)
            QTRY_VERIFY(QFileInfo(dir.filePath(u"list/New Folder"_s)).isDir());
        else
            QVERIFY(!dir.exists(u"list/New Folder"_s));
    } else if (effect == "rename"_L1) {
        QCOMPARE(list.view.isRenaming(), happens);
    } else if (effect == "parent"_L1) {
        QCOMPARE(list.view.Directory(), EnsureTrailingBackslash(dir.path()));
        QCOMPARE(list.view.SelectedItem(), StripTrailingBackslash(folder));
    } else if (effect == "find"_L1) {
        // Find opens the listed folder through the desktop URL handler, which recordUrl stands in
        // for.
        QTRY_COMPARE(m_openedUrls, QStringList{QUrl::fromLocalFile(folder).toString()});
    } else if (effect == "re-read"_L1) {
        QVERIFY(rowOf(list.view, "late.mp3") >= 0);
    } else if (effect == "select-all"_L1) {
        QCOMPARE(list.view.selectedRows().size(), list.view.rowCount());
    }
    QVERIFY(!boxes.unexpected);
}

// Columns: the scripted answers, whether everything is selected, the questions expected in order
// and the names left on disk.
void TestFileListKeys::permanentDelete_data()
{
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("left");

    const QString question = u"Are you sure you want to permanently delete file\r  \"%1\"?"_s;
    // Sorted by name descending, the files come before the folder.
    const QStringList bothAsked{question.arg(u"b.mp3"_s), question.arg(u"a.mp3"_s)};
    // Both files are answered Yes and deleted. The folder "c" is never asked about and stays with
    // its contents.
    QTest::newRow("two-files-yes-then-folder-stops")
        << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Yes} << true
        << bothAsked << QStringList{u"c"_s};
    // The first question concerns b.mp3, so No keeps b.mp3 and the following Yes deletes a.mp3.
    QTest::newRow("no-keeps-the-file")
        << QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::Yes} << true
        << bothAsked << QStringList{u"b.mp3"_s, u"c"_s};
    QTest::newRow("nothing-selected-asks-nothing")
        << QList<QMessageBox::StandardButton>{} << false << QStringList{}
        << QStringList{u"a.mp3"_s, u"b.mp3"_s, u"c"_s};
}

// Shift+Delete on the selection must ask once per file and delete only the files answered Yes. The
// list must then shrink to what is left on disk.
void TestFileListKeys::permanentDelete()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, selectAll);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, left);

    TestDir dir;
    QVERIFY(populate(dir, {u"a.mp3"_s, u"b.mp3"_s, u"c/"_s}));
    QVERIFY(dir.createFile(u"c/inside.mp3"_s, "i"));
    ListOnFolder list(dir.path());
    list.view.setParentDirEnabled(false);
    list.view.UpdateFileList();
    // As the following check confirms, a click on the name column sorts it descending, which fixes
    // the order of the questions.
    list.view.ColumnClickSort(0);
    QVERIFY(list.view.sortDescending());
    list.view.selectionModel()->clearSelection();
    if (selectAll)
        list.view.selectAll();

    ModalAnswerer boxes(answers);
    QTest::keyClick(&list.view, Qt::Key_Delete, Qt::ShiftModifier);

    QCOMPARE(boxes.texts, asked);
    QCOMPARE(namesOnDisk(dir), left);
    // The folder's own file survives in every row.
    QVERIFY(dir.exists(u"c/inside.mp3"_s));
    QCOMPARE(list.view.rowCount(), left.size());
}

// `start` and `after` are folders relative to the TestDir unless they are absolute or "Drives". A
// trailing slash on `after` means Directory ends with a separator. An empty `selectedPath` means
// no row ends up selected.
void TestFileListKeys::backspace_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selectedPath");

    QTest::newRow("subfolder-lists-parent-and-selects-it")
        << u"sub/inner"_s << u"sub/"_s << u"sub/inner"_s;
    // Backspace on the root of the file system goes to the drives view and selects "/".
    QTest::newRow("volume-root-lists-the-drives") << u"/"_s << u"Drives"_s << u"/"_s;
    QTest::newRow("drives-view-stays") << u"Drives"_s << u"Drives"_s << QString();
}

// Backspace must list the parent, select the folder it left and announce that selection through
// exactly one OnItemChange. Where there is nothing to go up to, nothing changes.
void TestFileListKeys::backspace()
{
    QFETCH(QString, start);
    QFETCH(QString, after);
    QFETCH(QString, selectedPath);

    TestDir dir;
    QVERIFY(dir.createDir(u"sub/inner"_s));
    // Leaves empty, absolute and "Drives" paths as they are. Others go under the TestDir and keep
    // a trailing slash, so "sub/" becomes the TestDir path followed by "sub/".
    const auto resolve = [&dir](const QString& path) {
        if (path.isEmpty() || path.startsWith(u'/') || path == "Drives"_L1)
            return path;
        return dir.filePath(path) + (path.endsWith(u'/') ? u"/"_s : QString());
    };
    ListOnFolder list(resolve(start));
    list.view.selectionModel()->clearSelection();
    QSignalSpy itemChanges(&list.view, &TVxFilelistView28::OnItemChange);

    QTest::keyClick(&list.view, Qt::Key_Backspace);

    // cleanPath removes doubled or trailing separators and one is added back for folder results.
    // So "sub/" gives the full path ending in a separator, while "/" and "Drives" stay as they
    // are.
    QCOMPARE(list.view.Directory(),
             QDir::cleanPath(resolve(after)) +
                 (after.endsWith(u'/') && after != "/"_L1 ? u"/"_s : QString()));
    if (selectedPath.isEmpty()) {
        QCOMPARE(list.view.selectedRow(), -1);
        QCOMPARE(itemChanges.count(), 0);
        return;
    }
    QVERIFY(list.view.selectedRow() >= 0);
    const QString expected = resolve(selectedPath);
    // Both sides get a trailing separator, so the check holds whether or not SelectedItem ends
    // with one.
    QCOMPARE(EnsureTrailingBackslash(list.view.SelectedItem()), EnsureTrailingBackslash(expected));
    QCOMPARE(itemChanges.count(), 1);
}

// `setting` is one of hide-ext, read-only-row, read-only-list or no-rename. `typed` is
// "<as-shown>" when the editor text is left untouched. `message` is the expected box text, empty
// for none, and `after` is the sorted name list expected on disk.
void TestFileListKeys::inPlaceRename_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("edits");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("after");

    const QStringList two{u"a.mp3"_s, u"b.mp3"_s};
    const QString invalidName = VxText(lnEnglish, VxKey::InvalidDirName);
    const QString invalidChars = VxText(lnEnglish, VxKey::InvalidFolderChars);
    const QString readOnly = VxText(lnEnglish, VxKey::ItsReadOnly);

    QTest::newRow("new-name") << two << u"a.mp3"_s << QString() << u"c.mp3"_s << true << QString()
                              << QStringList{u"b.mp3"_s, u"c.mp3"_s};
    QTest::newRow("unchanged") << two << u"a.mp3"_s << QString() << u"a.mp3"_s << true << QString()
                               << two;
    QTest::newRow("existing-name-kept")
        << two << u"a.mp3"_s << QString() << u"b.mp3"_s << true
        << u"\"b.mp3\" "_s + VxText(lnEnglish, VxKey::AlreadyExists) << two;
    // A change of case alone renames the file, and the new upper-case name sorts first.
    QTest::newRow("case-only-change-renames")
        << two << u"a.mp3"_s << QString() << u"A.MP3"_s << true << QString()
        << QStringList{u"A.MP3"_s, u"b.mp3"_s};
    // Both case variants already exist, so renaming a.mp3 to A.MP3 is refused with the
    // already-exists message.
    QTest::newRow("case-variant-of-another-file-kept")
        << QStringList{u"A.MP3"_s, u"a.mp3"_s} << u"a.mp3"_s << QString() << u"A.MP3"_s << true
        << u"\"A.MP3\" "_s + VxText(lnEnglish, VxKey::AlreadyExists)
        << QStringList{u"A.MP3"_s, u"a.mp3"_s};
    QTest::newRow("folder") << QStringList{u"dir/"_s} << u"dir"_s << QString() << u"music"_s << true
                            << QString() << QStringList{u"music"_s};
    // With extensions hidden the editor shows "a", and the typed "c" gets the hidden extension
    // back as c.mp3.
    QTest::newRow("hidden-extension-kept") << two << u"a.mp3"_s << u"hide-ext"_s << u"c"_s << true
                                           << QString() << QStringList{u"b.mp3"_s, u"c.mp3"_s};
    QTest::newRow("hidden-extension-unchanged-renames-nothing")
        << two << u"a.mp3"_s << u"hide-ext"_s << u"a"_s << true << QString() << two;
    // Only the last extension is hidden, so "a.live" is shown and "b.live" becomes b.live.mp3.
    QTest::newRow("hidden-extension-of-a-dotted-name-kept")
        << QStringList{u"a.live.mp3"_s} << u"a.live.mp3"_s << u"hide-ext"_s << u"b.live"_s << true
        << QString() << QStringList{u"b.live.mp3"_s};
    QTest::newRow("unchanged-name-not-utf8-renames-nothing")
        << QStringList{u"raw"_s} << u"raw"_s << QString() << u"<as-shown>"_s << true << QString()
        << QStringList{};
    // An empty name is refused even though the hidden extension would be added to it.
    QTest::newRow("hidden-extension-empty-refused")
        << two << u"a.mp3"_s << u"hide-ext"_s << QString() << true << invalidName + u"\n\"\""_s
        << two;
    QTest::newRow("invalid/slash") << two << u"a.mp3"_s << QString() << u"x/y.mp3"_s << true
                                   << invalidChars + u"\n\"x/y.mp3\""_s << two;
    // The `_s` literal keeps the embedded NUL, so the typed name really contains it.
    QTest::newRow("invalid/nul") << two << u"a.mp3"_s << QString() << u"x\0y"_s << true
                                 << invalidChars + u"\n\"x\0y\""_s << two;
    QTest::newRow("invalid/empty")
        << two << u"a.mp3"_s << QString() << QString() << true << invalidName + u"\n\"\""_s << two;
    QTest::newRow("invalid/dot-dot")
        << two << u"a.mp3"_s << QString() << u".."_s << true << invalidName + u"\n\"..\""_s << two;
    // 128 copies of é take 256 bytes in UTF-8, one more than the 255-byte name limit of common
    // Linux file systems.
    QTest::newRow("invalid/256-bytes")
        << two << u"a.mp3"_s << QString() << QString(128, u'é') << true
        << invalidName + u"\n\""_s + QString(128, u'é') + u'"' << two;
    // The folder is made read-only, so F2 opens no editor and only shows the read-only warning.
    QTest::newRow("read-only-row-warns")
        << QStringList{u"locked/"_s} << u"locked"_s << u"read-only-row"_s << QString() << false
        << readOnly << QStringList{u"locked"_s};
    QTest::newRow("read-only-list-warns")
        << two << u"a.mp3"_s << u"read-only-list"_s << QString() << false << readOnly << two;
    // With the rename action excluded, F2 does nothing and shows no box.
    QTest::newRow("rename-action-removed")
        << two << u"a.mp3"_s << u"no-rename"_s << QString() << false << QString() << two;
}

// Selects `row`, presses F2, types into the editor and confirms with Return. It then compares the
// boxes shown, the names on disk and the names the list shows.
void TestFileListKeys::inPlaceRename()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, row);
    QFETCH(QString, setting);
    QFETCH(QString, typed);
    QFETCH(bool, edits);
    QFETCH(QString, message);
    QFETCH(QStringList, after);

    TestDir dir;
    QVERIFY(populate(dir, entries));
    if (setting == "read-only-row"_L1)
        QVERIFY(QFile::setPermissions(dir.filePath(row), QFile::ReadOwner | QFile::ExeOwner));
    // Runs on every exit and gives the owner write permission back so the TestDir can be removed.
    // For rows without the read-only setting it merely resets the row's permissions.
    const auto restore = qScopeGuard([&dir, &row] {
        QFile::setPermissions(dir.filePath(row),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    ListOnFolder list(dir.path());
    list.view.setParentDirEnabled(false);
    list.view.setHideFileExt(setting == "hide-ext"_L1);
    list.view.setReadOnly(setting == "read-only-list"_L1);
    if (setting == "no-rename"_L1)
        list.view.ShortCuts().Actions.exclude(vaRename);
    list.view.UpdateFileList();
    // Settings are applied and the list re-read before the target row is selected.
    list.view.selectOnly(rowOf(list.view, nameBytes(row)));

    ModalAnswerer boxes({}, QMessageBox::Ok);
    QTest::keyClick(&list.view, Qt::Key_F2);
    // The rename editor is a child line edit found by its object name. It must be visible exactly
    // when editing is expected.
    auto* editor = list.view.findChild<QLineEdit*>(u"RenameEditor"_s);
    QCOMPARE(editor != nullptr && editor->isVisible(), edits);
    if (edits) {
        // The editor starts from the row's caption, which leaves out the extension when extensions
        // are hidden.
        QCOMPARE(editor->text(), list.view.rows().at(list.view.selectedRow()).caption());
        if (typed != "<as-shown>"_L1)
            editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The rename may finish after Return is handled, so the test polls until the editor
        // closes.
        QTRY_VERIFY(!list.view.isRenaming());
    }
    if (!message.isEmpty())
        QTRY_COMPARE(boxes.texts, QStringList{message});
    if (typed == "<as-shown>"_L1) {
        // The directory listing leaves out a name that is not UTF-8; the list reads its bytes.
        list.view.UpdateFileList();
        QCOMPARE(list.view.rowCount(), 1);
        QCOMPARE(list.view.rows().first().nameBytes, kRawName);
        return;
    }
    QTRY_COMPARE(namesOnDisk(dir), after);
    // Exactly one box when a message is expected, otherwise none.
    QCOMPARE(boxes.texts.size(), message.isEmpty() ? 0 : 1);
    QStringList listed;
    // The list's row names must match the disk, converted from their raw bytes.
    for (const ListingRow& listedRow : list.view.rows())
        listed << QString::fromUtf8(listedRow.nameBytes);
    QTRY_COMPARE(listed, after);
}

// On a file system that ignores case, a change of case to the same file still renames it. A name
// that differs from another file only in case is refused.
void TestFileListKeys::renameOnVolumeIgnoringCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("case-only-change")
        << u"A.MP3"_s << QString() << QStringList{u"A.MP3"_s, u"b.mp3"_s};
    QTest::newRow("other-file-in-other-case")
        << u"B.MP3"_s << u"\"B.MP3\" "_s + VxText(lnEnglish, VxKey::AlreadyExists)
        << QStringList{u"a.mp3"_s, u"b.mp3"_s};
}

// Runs on a mounted FAT volume and is skipped when the volume cannot be mounted in this
// environment.
void TestFileListKeys::renameOnVolumeIgnoringCase()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, after);

    const FuseVolume volume(FuseVolume::Kind::Fat);
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    for (const QString& name : {u"a.mp3"_s, u"b.mp3"_s}) {
        QFile file(volume.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("x"), qint64(1));
    }
    ListOnFolder list(volume.path());
    list.view.setParentDirEnabled(false);
    list.view.UpdateFileList();
    list.view.selectOnly(rowOf(list.view, "a.mp3"));

    ModalAnswerer boxes({}, QMessageBox::Ok);
    QTest::keyClick(&list.view, Qt::Key_F2);
    auto* editor = list.view.findChild<QLineEdit*>(u"RenameEditor"_s);
    QVERIFY(editor);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);

    if (!message.isEmpty())
        QTRY_COMPARE(boxes.texts, QStringList{message});
    // Lists files only, sorted by name.
    QTRY_COMPARE(QDir(volume.path()).entryList(QDir::Files, QDir::Name), after);
    QCOMPARE(boxes.texts.size(), message.isEmpty() ? 0 : 1);
}

// `dragOperation` of -1 means it is not checked. `directory` is the listed folder relative to the
// TestDir, empty when the list moved to the TestDir itself. An empty `row` targets the parent row.
void TestFileListKeys::clicks_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("dragOperation");
    QTest::addColumn<QString>("selectedItem");
    QTest::addColumn<QString>("directory");

    QTest::newRow("click-takes-the-path")
        << u"click"_s << u"b.mp3"_s << 2 << u"b.mp3"_s << u"list"_s;
    QTest::newRow("ctrl-click-copies")
        << u"ctrl-click"_s << u"b.mp3"_s << 0 << u"b.mp3"_s << u"list"_s;
    QTest::newRow("down-key-takes-the-next-path")
        << u"down"_s << u"a.mp3"_s << -1 << u"b.mp3"_s << u"list"_s;
    // Both double-click rows expect the list to go up and select "list". The second turns on
    // DblClickToOpen, which must not change that outcome.
    QTest::newRow("double-click-parent-goes-up")
        << u"double-click"_s << QString() << 2 << u"list"_s << QString();
    QTest::newRow("double-click-parent-opens-it")
        << u"double-click-open"_s << QString() << 2 << u"list"_s << QString();
}

// Each gesture must update SelectedItem, emit OnItemChange with the view and the full path, and
// leave the list in the expected folder.
void TestFileListKeys::clicks()
{
    QFETCH(QString, gesture);
    QFETCH(QString, row);
    QFETCH(int, dragOperation);
    QFETCH(QString, selectedItem);
    QFETCH(QString, directory);

    TestDir dir;
    QVERIFY(dir.createFile(u"list/a.mp3"_s, "a"));
    QVERIFY(dir.createFile(u"list/b.mp3"_s, "b"));
    ListOnFolder list(dir.filePath(u"list"_s));
    list.view.ShortCuts().DblClickToOpen = gesture == "double-click-open"_L1;
    // Waits until the view is on screen so visualRect and mouse positions refer to drawn rows.
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    QSignalSpy itemChanges(&list.view, &TVxFilelistView28::OnItemChange);
    // The parent row comes first.
    const int target = row.isEmpty() ? 0 : rowOf(list.view, row.toUtf8());
    // Aims at the centre of column 1 of the target row.
    const QPoint point = list.view.visualRect(list.view.model()->index(target, 1)).center();
    QWidget* viewport = list.view.viewport();

    if (gesture == "click"_L1) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    } else if (gesture == "ctrl-click"_L1) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, point);
    } else if (gesture == "down"_L1) {
        list.view.selectOnly(target);
        list.view.setFocus();
        QTest::keyClick(&list.view, Qt::Key_Down);
    } else {
        // A click comes before the double click, as a real double click delivers.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    }

    // dragOperation is a static of the view class, so each gesture is checked against the value it
    // must leave there.
    if (dragOperation >= 0)
        QCOMPARE(TVxFilelistView28::dragOperation(), dragOperation);
    // For "click" this is the TestDir path, then "list/b.mp3". For the double-click rows it is the
    // "list" folder itself.
    const QString expectedPath =
        dir.filePath(directory.isEmpty() ? selectedItem : directory + u'/' + selectedItem);
    QCOMPARE(list.view.SelectedItem(), expectedPath);
    QVERIFY(itemChanges.count() >= 1);
    QCOMPARE(itemChanges.last().at(1).toString(), expectedPath);
    QCOMPARE(itemChanges.last().at(0).value<QObject*>(), &list.view);
    QCOMPARE(list.view.Directory(),
             EnsureTrailingBackslash(directory.isEmpty() ? dir.path() : dir.filePath(directory)));
}

// Linking is two-way and moves. Linking a second combo unlinks the first, and destroying the
// linked combo clears the view's pointer, after which the first combo can be linked again.
void TestFileListKeys::comboLink()
{
    TVxFilelistView28 view;
    auto first = std::make_unique<TVxDirTreeCombo28>();
    auto second = std::make_unique<TVxDirTreeCombo28>();

    view.setDirTreeCombo(first.get());
    QCOMPARE(view.DirTreeCombo(), first.get());
    QCOMPARE(first->FileList(), &view);

    view.setDirTreeCombo(second.get());
    QCOMPARE(first->FileList(), nullptr);
    QCOMPARE(second->FileList(), &view);

    second.reset();
    QCOMPARE(view.DirTreeCombo(), nullptr);
    view.setDirTreeCombo(first.get());
    QCOMPARE(first->FileList(), &view);
}

// F4 toggles the tree of a linked combo and Escape closes an open one. Without a link, F4 opens
// nothing and Escape leaves an already open tree open.
void TestFileListKeys::comboKeys_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("droppedDown");

    QTest::newRow("f4-opens-the-tree") << true << false << int(Qt::Key_F4) << true;
    QTest::newRow("f4-closes-the-open-tree") << true << true << int(Qt::Key_F4) << false;
    QTest::newRow("escape-closes-the-open-tree") << true << true << int(Qt::Key_Escape) << false;
    QTest::newRow("f4-without-combo") << false << false << int(Qt::Key_F4) << false;
    QTest::newRow("escape-without-combo") << false << true << int(Qt::Key_Escape) << true;
}

// The combo and the list are children of one window, which deletes them. The tree is opened first
// for rows that start open.
void TestFileListKeys::comboKeys()
{
    QFETCH(bool, linked);
    QFETCH(bool, openFirst);
    QFETCH(int, key);
    QFETCH(bool, droppedDown);

    TestDir dir;
    QWidget window;
    window.resize(500, 400);
    auto* combo = new TVxDirTreeCombo28(&window);
    combo->setGeometry(0, 0, 300, 24);
    auto* view = new TVxFilelistView28(&window);
    view->setGeometry(0, 30, 500, 370);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (linked)
        view->setDirTreeCombo(combo);
    view->setDirectory(dir.path());
    if (openFirst) {
        combo->ToggleDropDown();
        QTRY_VERIFY(combo->Tree()->isDroppedDown());
    }

    QTest::keyClick(view, Qt::Key(key));

    QTRY_COMPARE(combo->Tree()->isDroppedDown(), droppedDown);
    // Closes a tree left open so its popup does not outlive the test.
    if (combo->Tree()->isDroppedDown())
        combo->ToggleDropDown();
}

// `entered` is the folder the list must end up in. Return with no text keeps the default name, and
// Escape cancels the typed name and keeps the default too.
void TestFileListKeys::newFolderIsRenamedBeforeTheListMoves_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("entered");

    const QString defaultName = VxText(lnEnglish, VxKey::NewFolderName);
    QTest::newRow("renamed") << u"songs"_s << int(Qt::Key_Return) << u"songs"_s;
    QTest::newRow("kept-with-enter") << QString() << int(Qt::Key_Return) << defaultName;
    QTest::newRow("cancelled") << u"songs"_s << int(Qt::Key_Escape) << defaultName;
}

// NewFolder must create the folder and open the rename editor while the list stays where it is.
// Only after the name is confirmed or cancelled may the list and the combo move into the folder.
void TestFileListKeys::newFolderIsRenamedBeforeTheListMoves()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, entered);

    TestDir dir;
    QVERIFY(populate(dir, {u"a.mp3"_s}));
    QWidget window;
    window.resize(500, 400);
    auto* combo = new TVxDirTreeCombo28(&window);
    combo->setGeometry(0, 0, 300, 24);
    auto* view = new TVxFilelistView28(&window);
    view->setGeometry(0, 30, 500, 370);
    // English, so the default folder name matches the expected `entered`.
    view->setLanguage(lnEnglish);
    view->setDirTreeCombo(combo);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->OpenPath(dir.path());
    view->setDirectory(dir.path());
    QSignalSpy pathChanges(combo, &TVxDirTreeCombo28::PathChange);
    // Any warning matching this pattern fails the test.
    QTest::failOnWarning(QRegularExpression(u"editor that does not belong"_s));

    view->operations().NewFolder();
    auto* editor = view->findChild<QLineEdit*>(u"RenameEditor"_s);
    QVERIFY(editor && editor->isVisible());
    // While the editor is open the list still shows the parent folder.
    QCOMPARE(EnsureTrailingBackslash(view->Directory()), EnsureTrailingBackslash(dir.path()));
    if (!typed.isEmpty())
        editor->setText(typed);
    QTest::keyClick(editor, Qt::Key(key));

    const QString inside = EnsureTrailingBackslash(dir.filePath(entered));
    QTRY_COMPARE(view->Directory(), inside);
    QVERIFY(QFileInfo(inside).isDir());
    // The count of 2 is a.mp3 plus the one new folder, so the folder was not created a second
    // time.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
    QCOMPARE(combo->SelectedPath(), inside);
    // The picker says where the list went, as if the user had picked the folder.
    QVERIFY(!pathChanges.isEmpty());
    QCOMPARE(pathChanges.last().at(1).toString(), inside);
}

// F10 only opens the menu with Shift. No menu opens in the drives view or when the menu is
// switched off.
void TestFileListKeys::contextMenu_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("shown");

    QTest::newRow("menu-key") << u"menu-key"_s << QString() << true;
    QTest::newRow("shift-f10") << u"shift-f10"_s << QString() << true;
    QTest::newRow("right-click") << u"right-click"_s << QString() << true;
    QTest::newRow("plain-f10-is-no-menu-key") << u"f10"_s << QString() << false;
    QTest::newRow("drives-view") << u"menu-key"_s << u"drives"_s << false;
    QTest::newRow("menu-switched-off") << u"right-click"_s << u"disabled"_s << false;
}

// Selects the last row and opens the context menu by `gesture`. When the menu must appear, it is
// checked to sit beside the right row.
void TestFileListKeys::contextMenu()
{
    QFETCH(QString, gesture);
    QFETCH(QString, setting);
    QFETCH(bool, shown);

    TestDir dir;
    QVERIFY(populate(dir, {u"a.mp3"_s, u"b.mp3"_s}));
    ListOnFolder list(setting == "drives"_L1 ? u"Drives"_s : dir.path());
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    list.view.setPopUpMenuEnabled(setting != "disabled"_L1);
    list.view.selectOnly(list.view.rowCount() - 1);
    // The popup menu object exists even when the menu is switched off, so `menu` can also be
    // checked for staying hidden.
    TVxFilelistView28PopUp* menu = list.view.popupMenu();
    QVERIFY(menu);

    if (gesture == "menu-key"_L1) {
        QTest::keyClick(&list.view, Qt::Key_Menu);
    } else if (gesture == "shift-f10"_L1) {
        QTest::keyClick(&list.view, Qt::Key_F10, Qt::ShiftModifier);
    } else if (gesture == "f10"_L1) {
        QTest::keyClick(&list.view, Qt::Key_F10);
    } else {
        // Sends a mouse context-menu event to the viewport at the centre of row 0 instead of a
        // real right click.
        const QPoint point = list.view.visualRect(list.view.model()->index(0, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, point,
                                list.view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.view.viewport(), &click);
    }

    if (shown) {
        QTRY_VERIFY(menu->isVisible());
        // The menu opens beside the selected row for a key, beside the pointer for a click.
        const int row = gesture == "right-click"_L1 ? 0 : list.view.selectedRow();
        const QRect rowArea = list.view.visualRect(list.view.model()->index(row, 0));
        const QPoint rowCentre = list.view.viewport()->mapToGlobal(rowArea.center());
        // The menu must cover the point 11 pixels right of and below the row's centre, which
        // places it next to that row.
        QVERIFY(menu->geometry().contains(rowCentre + QPoint(11, 11)));
        menu->close();
    } else {
        QVERIFY(!menu->isVisible());
    }
}

// The same five header captions are expected in French, with different columns in the drives
// layout than in the folder layout.
void TestFileListKeys::languageRebuildsLayout_data()
{
    QTest::addColumn<bool>("drives");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("folder-layout")
        << false
        << QStringList{VxText(lnFrench, VxKey::ColName), VxText(lnFrench, VxKey::ColSize),
                       VxText(lnFrench, VxKey::ColType), VxText(lnFrench, VxKey::ColModified),
                       VxText(lnFrench, VxKey::ColAttr)};
    QTest::newRow("drives-layout")
        << true
        << QStringList{VxText(lnFrench, VxKey::ColName), VxText(lnFrench, VxKey::ColType),
                       VxText(lnFrench, VxKey::ColDiskSize), VxText(lnFrench, VxKey::ColFreeSpace),
                       VxText(lnFrench, VxKey::ColAttr)};
}

// Switching language must rebuild the header in the new language, keep the layout kind, drop the
// sort indicator, keep the row captions, and replace the popup menu with a new one that is enabled
// again.
void TestFileListKeys::languageRebuildsLayout()
{
    QFETCH(bool, drives);
    QFETCH(QStringList, captions);

    TestDir dir;
    QVERIFY(populate(dir, {u"b.mp3"_s, u"a.mp3"_s, u"c.mp3"_s}));
    ListOnFolder list(drives ? u"Drives"_s : dir.path());
    list.view.setLanguage(lnEnglish);
    // Sorting by column 1 first means the cleared sort indicator proves the rebuild reset it.
    if (!drives)
        list.view.ColumnClickSort(1);
    QStringList before;
    for (const ListingRow& row : list.view.rows())
        before << row.caption();
    const TVxFilelistView28PopUp* oldMenu = list.view.popupMenu();
    // Watches the old menu, which must be destroyed exactly once by the language change.
    QSignalSpy menuGone(oldMenu, &QObject::destroyed);
    // Disabling the menu here checks that the rebuilt menu comes back enabled.
    list.view.setPopUpMenuEnabled(false);

    list.view.setLanguage(lnFrench);

    QStringList shown;
    for (int column = 0; column < 5; ++column)
        shown << list.view.model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shown, captions);
    QCOMPARE(list.view.isDrivesLayout(), drives);
    QCOMPARE(list.view.header()->sortIndicatorSection(), -1);
    QStringList after;
    for (const ListingRow& row : list.view.rows())
        after << row.caption();
    QCOMPARE(after, before);
    QCOMPARE(menuGone.count(), 1);
    QVERIFY(list.view.popupMenu());
    QVERIFY(list.view.PopUpMenuEnabled());
    // Puts the view back into English before it is destroyed.
    list.view.setLanguage(lnEnglish);
}

// Grabs the header with and without a sort indicator on column 0 and keeps only the rows whose
// pixels differ. An arrow pointing up is narrowest in its first differing row.
void TestFileListKeys::sortArrowPointsUpWhenAscending()
{
    TestDir dir;
    QVERIFY(populate(dir, {u"a.mp3"_s, u"b.mp3"_s}));
    ListOnFolder list(dir.path());
    QVERIFY(QTest::qWaitForWindowExposed(&list.view));
    QHeaderView* header = list.view.header();
    const auto arrowRows = [header](Qt::SortOrder order) {
        header->setSortIndicatorShown(false);
        const QImage plain = header->grab().toImage();
        header->setSortIndicatorShown(true);
        header->setSortIndicator(0, order);
        return differingPixelsPerRow(header->grab().toImage(), plain);
    };
    const QList<int> ascending = arrowRows(Qt::AscendingOrder);
    const QList<int> descending = arrowRows(Qt::DescendingOrder);
    // At least two rows are needed to compare the arrow's top with its bottom.
    QVERIFY(ascending.size() >= 2);
    QVERIFY(descending.size() >= 2);
    // An arrow pointing up is narrowest at its top.
    QVERIFY2(ascending.first() < ascending.last(), qPrintable(QString::number(ascending.first())));
    QVERIFY(descending.first() > descending.last());
}

// The component's settings and the trash live in the user's folders: a home of its own.
int main(int argc, char** argv)
{
    // The folder is removed when main returns.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Set before QApplication exists, so settings and standard paths pick up the temporary home.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u".local/share"_s)));
    QApplication app(argc, argv);
    TestFileListKeys test;
    // Records the source folder so Qt Test can find test data relative to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filelistkeys.moc"
