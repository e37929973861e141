/*
 * Drives a file list view and its context menu against real temporary folders, and checks the
 * results on disk, on the clipboard and in the list's own rows. Each test builds a ListWindow over
 * a TestDir, selects rows by caption, and then either triggers menu actions by object name or
 * calls the list's operations() directly. init points HOME and the XDG data and configuration
 * folders at a fresh per-test TestDir and clears the clipboard, so the trash, the Send To entries
 * and the desktop all land inside it. Modal dialogs are answered by ModalAnswerer, which records
 * each dialog's name and text for the checks. Data functions feed the parametrized tests one row
 * at a time.
 */
#include "explorer/VxFileClipboardData.h"
#include "explorer/VxFileListOperations.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxFilelistView28PopUp.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Registers the enum with the meta-type system so that QTest::addColumn and QFETCH can carry the
// dialog answers used by pasteOntoExistingNameAsks.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Stands in for the desktop's default application: records what it was asked to open.
class OpenRecorder : public QObject
{
    Q_OBJECT

public:
    // Each URL the handler received, kept in the order the requests came in.
    QList<QUrl> opened;

public slots:
    // QDesktopServices::setUrlHandler invokes this slot by its name, so it must stay named "open"
    // and take a const QUrl&.
    void open(const QUrl& url) { opened.append(url); }
};

// A small window holding a file list, the way a program puts one in its main window.
struct ListWindow
{
    // The layout is parented to the window, so the window owns both the layout and the list.
    explicit ListWindow(const QString& folder)
    {
        window.resize(480, 320);
        auto* layout = new QVBoxLayout(&window);
        list = new TVxFilelistView28(&window);
        list->setObjectName(u"FileList"_s);
        layout->addWidget(list);
        list->setParentDirEnabled(false);
        list->setDirectory(folder);
        // Shown so that tests can wait for exposure, map points to global coordinates and send
        // drag events to a live window.
        window.show();
    }

    // Linear scan over the list's rows that returns the first row whose caption matches, or -1
    // when no row matches.
    int rowOf(const QString& caption) const
    {
        for (int row = 0; row < list->rows().size(); ++row) {
            if (list->rows()[row].caption() == caption)
                return row;
        }
        return -1;
    }

    // Replaces the selection with whole rows. A caption that is not listed fails the test with
    // that caption as the message, and the helper returns at once.
    void select(const QStringList& captions)
    {
        list->clearSelection();
        for (const QString& caption : captions) {
            const int row = rowOf(caption);
            QVERIFY2(row >= 0, qPrintable(caption));
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Looks up an action by object name among the popup menu's children. Returns nullptr when the
    // list has no popup menu or no action has that name.
    QAction* item(const QString& name) const
    {
        return list->popupMenu() ? list->popupMenu()->findChild<QAction*>(name) : nullptr;
    }

    QWidget window;
    // Owned by window through Qt parenting. It is declared after window, so window already exists
    // when the constructor creates it.
    TVxFilelistView28* list;
};

} // namespace

class TestFileListOps : public QObject
{
    Q_OBJECT

private:
    // Replaced in init and released in cleanup, so no test sees another test's trash, Send To
    // folder or desktop.
    std::unique_ptr<TestDir> m_home;

private slots:
    void init()
    {
        // Every test has its own home, data and configuration folders: the trash, the Send To
        // folder and the desktop all live there.
        m_home = std::make_unique<TestDir>();
        // Send To entries are read from data/ORVEN/SendTo, the trash is data/Trash and the desktop
        // is Desktop, all under this home.
        qputenv("HOME", QFile::encodeName(m_home->path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(u"data"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(u"config"_s)));
        // An earlier test's files left on the clipboard would otherwise enable Paste.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup() { m_home.reset(); }

    // Each row gives the captions to select, whether the clipboard holds file URLs, and the exact
    // set of action names that must be enabled when the menu opens.
    void enablingAtPopup_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("clipboardFiles");
        QTest::addColumn<QStringList>("enabled");
        const QStringList always{u"ItemFolder"_s};
        QTest::newRow("none") << QStringList{} << false << always;
        // With file URLs on the clipboard, Paste is enabled even though nothing is selected.
        QTest::newRow("none/files-on-clipboard")
            << QStringList{} << true << QStringList{u"ItemOpPaste"_s, u"ItemFolder"_s};
        // Enabled for any selection. The other rows add the extras that depend on the first
        // selected row and on the number of rows.
        const QStringList selected{
            u"ItemOpen"_s,     u"SubMenuSend"_s, u"ItemOpCut"_s, u"ItemOpCopy"_s, u"ItemDelete"_s,
            u"ItemProperty"_s, u"ItemFolder"_s,  u"Send_To0"_s,  u"Send_To2"_s,   u"Send_To3"_s};
        QTest::newRow("one-song") << QStringList{u"a.mp3"_s} << false
                                  << selected + QStringList{u"ItemRename"_s};
        QTest::newRow("one-text") << QStringList{u"notes.txt"_s} << false
                                  << selected +
                                         QStringList{u"ItemRename"_s, u"ItemView"_s, u"Send_To1"_s};
        QTest::newRow("one-web-page") << QStringList{u"page.html"_s} << false
                                      << selected + QStringList{u"ItemRename"_s, u"ItemView"_s};
        // With two rows selected, Rename drops out. View and Send_To1 stay off because the first
        // row is the song, not the text.
        QTest::newRow("two-first-text")
            << QStringList{u"a.mp3"_s, u"notes.txt"_s} << false << selected;
    }

    void enablingAtPopup()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, clipboardFiles);
        QFETCH(QStringList, enabled);
        TestDir dir;
        for (const QString& name : {u"a.mp3"_s, u"notes.txt"_s, u"page.html"_s})
            QVERIFY(dir.createFile(name, "x"));
        if (clipboardFiles) {
            auto* data = new QMimeData;
            // A file outside the test folders. Only the presence of a URI list matters, because
            // nothing is pasted here.
            data->setData(u"text/uri-list"_s, "file:///etc/hostname\r\n");
            QGuiApplication::clipboard()->setMimeData(data);
        }
        ListWindow w(dir.path());
        w.select(selection);
        // The selected row is the first in row order: the song sorts before the text.
        w.list->popupMenu()->Popup(w.window.mapToGlobal(QPoint(20, 20)));
        // The menu may show after the call returns, so the check polls until it is visible.
        QTRY_VERIFY(w.list->popupMenu()->isVisible());
        QStringList actual;
        // All fourteen names must exist as actions. Only their enabled state decides whether they
        // count.
        for (const QString& name :
             {u"ItemOpen"_s, u"ItemView"_s, u"SubMenuSend"_s, u"ItemOpCut"_s, u"ItemOpCopy"_s,
              u"ItemOpPaste"_s, u"ItemRename"_s, u"ItemDelete"_s, u"ItemProperty"_s,
              u"ItemFolder"_s, u"Send_To0"_s, u"Send_To1"_s, u"Send_To2"_s, u"Send_To3"_s}) {
            QAction* action = w.item(name);
            QVERIFY2(action, qPrintable(name));
            if (action->isEnabled())
                actual << name;
        }
        // Both lists are sorted, so only the set of enabled actions is compared, not the menu's
        // order.
        actual.sort();
        enabled.sort();
        QCOMPARE(actual, enabled);
        // Closed so that no open menu carries over into the next data row.
        w.list->popupMenu()->close();
    }

    void menuShowsBesideThePoint()
    {
        TestDir dir;
        QVERIFY(dir.createFile(u"a.mp3"_s));
        ListWindow w(dir.path());
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TVxFilelistView28PopUp* menu = w.list->popupMenu();
        const QPoint point = w.window.mapToGlobal(QPoint(30, 40));
        menu->Popup(point);
        QTRY_VERIFY(menu->isVisible());
        // Worked case: asked for window point (30, 40) mapped to global coordinates, the menu's
        // top-left corner lands 10 pixels right of and 10 pixels below that point.
        QCOMPARE(menu->pos(), point + QPoint(10, 10));
        QCOMPARE(w.item(u"ItemOpen"_s)->text(), u"&Open"_s);
        // A click on an item runs its command.
        w.select({u"a.mp3"_s});
        menu->Popup(point);
        QTRY_VERIFY(menu->isVisible());
        // Clicks at the centre of the Copy action's rectangle, as a user would.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(w.item(u"ItemOpCopy"_s)).center());
        QTRY_VERIFY(!menu->isVisible());
        // The copy command records the selected file as its encoded local path.
        QCOMPARE(w.list->operations().pendingFiles(),
                 QList<QByteArray>{QFile::encodeName(dir.filePath(u"a.mp3"_s))});

        // In the Drives view, Popup leaves the menu hidden.
        w.list->setDirectory(u"Drives"_s);
        menu = w.list->popupMenu();
        menu->Popup(point);
        QVERIFY(!menu->isVisible());
    }

    void copyOrCutThenPaste_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("sourcesStay");
        QTest::newRow("copy") << u"ItemOpCopy"_s << true;
        QTest::newRow("cut") << u"ItemOpCut"_s << false;
    }

    void copyOrCutThenPaste()
    {
        QFETCH(QString, command);
        QFETCH(bool, sourcesStay);
        TestDir from;
        TestDir to;
        QVERIFY(from.createFile(u"one two.mp3"_s, "first song"));
        QVERIFY(from.createFile(u"b.mp3"_s, "second song"));
        QVERIFY(from.createFile(u"c.mp3"_s, "stays"));
        ListWindow source(from.path());
        source.select({u"one two.mp3"_s, u"b.mp3"_s});
        // Each command copies or cuts both selected files and leaves c.mp3 alone.
        source.item(command)->trigger();

        // Marked the way file managers read a cut: GNOME-style on the first line, KDE-style
        // apart; a copy carries no KDE mark.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray base = QUrl::fromLocalFile(from.path()).toEncoded();
        // The URI list puts b.mp3 before "one two.mp3" in row order, ends every line with CRLF and
        // encodes the space as %20.
        QCOMPARE(data->data(u"text/uri-list"_s), base + "/b.mp3\r\n" + base + "/one%20two.mp3\r\n");
        QCOMPARE(data->data(u"x-special/gnome-copied-files"_s),
                 (sourcesStay ? "copy\n" : "cut\n") + base + "/b.mp3\n" + base + "/one%20two.mp3");
        QCOMPARE(data->hasFormat(u"application/x-kde-cutselection"_s), !sourcesStay);
        if (!sourcesStay)
            QCOMPARE(data->data(u"application/x-kde-cutselection"_s), QByteArray("1"));

        ListWindow target(to.path());
        // Pasted from a second window, which takes the files from the clipboard.
        target.item(u"ItemOpPaste"_s)->trigger();
        QCOMPARE(to.read(u"one two.mp3"_s), QByteArray("first song"));
        QCOMPARE(to.read(u"b.mp3"_s), QByteArray("second song"));
        QVERIFY(!to.exists(u"c.mp3"_s));
        QCOMPARE(from.exists(u"one two.mp3"_s), sourcesStay);
        QCOMPARE(from.exists(u"b.mp3"_s), sourcesStay);
        QVERIFY(from.exists(u"c.mp3"_s));
        // The folder is read again and the pending list emptied; a cut is pasted once.
        QVERIFY(target.rowOf(u"b.mp3"_s) >= 0);
        QVERIFY(target.list->operations().pendingFiles().isEmpty());
        QVERIFY(source.list->operations().pendingFiles().isEmpty());
        // After a copy the clipboard still allows another paste. After a cut it does not.
        QCOMPARE(target.list->operations().canPaste(), sourcesStay);
    }

    // What GNOME-style and KDE-style file managers put on the clipboard, byte for byte, pasted
    // here: a cut moves the files and empties the clipboard, a copy leaves both.
    void pastesOtherProgramsCutAndCopy_data()
    {
        QTest::addColumn<QString>("gnome");
        QTest::addColumn<QString>("uriList");
        QTest::addColumn<QByteArray>("kdeMark");
        QTest::addColumn<bool>("moves");
        // The GNOME-style cut has no trailing newline. The next row adds one plus a URI list, and
        // either form must be read.
        QTest::newRow("gnome-style/cut") << u"cut\n%1\n%2"_s << QString() << QByteArray() << true;
        QTest::newRow("gnome-style/cut-and-uri-list")
            << u"cut\n%1\n%2\n"_s << u"%1\r\n%2\r\n"_s << QByteArray() << true;
        QTest::newRow("gnome-style/copy")
            << u"copy\n%1\n%2"_s << QString() << QByteArray() << false;
        // Without the GNOME format, only the "1" mark tells a cut from a copy.
        QTest::newRow("kde-style/cut") << QString() << u"%1\r\n%2\r\n"_s << QByteArray("1") << true;
        QTest::newRow("kde-style/copy") << QString() << u"%1\r\n%2\r\n"_s << QByteArray() << false;
    }

    void pastesOtherProgramsCutAndCopy()
    {
        QFETCH(QString, gnome);
        QFETCH(QString, uriList);
        QFETCH(QByteArray, kdeMark);
        QFETCH(bool, moves);
        TestDir from;
        TestDir to;
        // The non-ASCII name checks that percent-encoded UTF-8 in the URLs is decoded back to the
        // file's real name.
        QVERIFY(from.createFile(u"caf\u00e9 song.mp3"_s, "first"));
        QVERIFY(from.createFile(u"b.mp3"_s, "second"));
        const QString base = QString::fromLatin1(QUrl::fromLocalFile(from.path()).toEncoded());
        const auto fill = [&](const QString& format) {
            // Fills %1 and %2 with file URLs. "é" is written as its UTF-8 bytes %C3%A9 and the
            // space as %20.
            return format.arg(base + u"/caf%C3%A9%20song.mp3"_s, base + u"/b.mp3"_s).toUtf8();
        };
        auto* data = new QMimeData;
        // Empty columns leave their format off the clipboard, so each row sets only the formats it
        // names.
        if (!gnome.isEmpty())
            data->setData(u"x-special/gnome-copied-files"_s, fill(gnome));
        if (!uriList.isEmpty())
            data->setData(u"text/uri-list"_s, fill(uriList));
        if (!kdeMark.isEmpty())
            data->setData(u"application/x-kde-cutselection"_s, kdeMark);
        // QClipboard takes ownership of data, which is why it is allocated with new and never
        // deleted here.
        QGuiApplication::clipboard()->setMimeData(data);

        ListWindow target(to.path());
        // Checked first so a missing Paste action fails here instead of crashing on trigger.
        QVERIFY(target.item(u"ItemOpPaste"_s));
        target.item(u"ItemOpPaste"_s)->trigger();
        QCOMPARE(to.read(u"caf\u00e9 song.mp3"_s), QByteArray("first"));
        QCOMPARE(to.read(u"b.mp3"_s), QByteArray("second"));
        QCOMPARE(from.exists(u"caf\u00e9 song.mp3"_s), !moves);
        QCOMPARE(from.exists(u"b.mp3"_s), !moves);
        // After a move the clipboard holds no local files. After a copy it still holds both.
        QCOMPARE(vxclipboard::localFiles(QGuiApplication::clipboard()->mimeData()).isEmpty(),
                 moves);
    }

    void pasteOntoExistingNameAsks_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("no-keeps-the-file") << QMessageBox::No << QByteArray("old");
        QTest::newRow("cancel-keeps-the-file") << QMessageBox::Cancel << QByteArray("old");
        QTest::newRow("yes-replaces") << QMessageBox::Yes << QByteArray("new");
    }

    void pasteOntoExistingNameAsks()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QByteArray, kept);
        TestDir from;
        TestDir to;
        QVERIFY(from.createFile(u"a.mp3"_s, "new"));
        QVERIFY(to.createFile(u"a.mp3"_s, "old"));
        ListWindow source(from.path());
        source.select({u"a.mp3"_s});
        // Cut and Paste are called directly, not through the menu, so the only dialog is the
        // replace confirmation.
        source.list->operations().Cut();
        ListWindow target(to.path());
        // Answers the one expected dialog with this data row's button.
        ModalAnswerer answerer({answer});
        target.list->operations().Paste();
        QCOMPARE(answerer.names, QStringList{u"ConfirmReplace"_s});
        QCOMPARE(to.read(u"a.mp3"_s), kept);
        // Only Yes moves the file. No and Cancel leave the source where it was.
        QCOMPARE(from.exists(u"a.mp3"_s), kept == "old");
        // The target holds only a.mp3, hidden files included, so no temporary file is left behind.
        QCOMPARE(QDir(to.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"a.mp3"_s});
    }

    void pasteOfFolderIntoItselfIsRefused_data()
    {
        QTest::addColumn<QString>("into");
        QTest::newRow("itself") << u"album"_s;
        QTest::newRow("its-subfolder") << u"album/disc 1"_s;
    }

    void pasteOfFolderIntoItselfIsRefused()
    {
        QFETCH(QString, into);
        TestDir dir;
        QVERIFY(dir.createFile(u"album/disc 1/a.mp3"_s, "song"));
        ListWindow w(dir.path());
        w.select({u"album"_s});
        w.list->operations().Cut();
        w.list->setDirectory(dir.filePath(into));
        // With no queued answers, every dialog gets Cancel as the fallback.
        ModalAnswerer answerer({}, QMessageBox::Cancel);
        w.list->operations().Paste();
        // The paste is refused with one error dialog, whose text names the reason.
        QCOMPARE(answerer.names, QStringList{u"FileOperationError"_s});
        QVERIFY(answerer.texts.front().contains(u"inside the source folder"_s));
        QCOMPARE(dir.read(u"album/disc 1/a.mp3"_s), QByteArray("song"));
        // Nothing was created under the destination, and the song is still in its place.
        QVERIFY(!dir.exists(into + u"/album"_s));
    }

    void deleteGoesToTheUsersTrash_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::newRow("data-folder-exists") << true;
        QTest::newRow("data-folder-missing") << false;
    }

    void deleteGoesToTheUsersTrash()
    {
        QFETCH(bool, dataFolderExists);
        // The trash must be created whether or not the data folder already exists.
        if (dataFolderExists)
            QVERIFY(m_home->createDir(u"data"_s));
        TestDir dir;
        QVERIFY(dir.createFile(u"a.mp3"_s, "song"));
        QVERIFY(dir.createFile(u"keep.mp3"_s));
        ListWindow w(dir.path());
        w.select({u"a.mp3"_s});
        ModalAnswerer answerer({QMessageBox::Yes});
        // Yes answers the single delete confirmation.
        w.item(u"ItemDelete"_s)->trigger();
        QCOMPARE(answerer.names, QStringList{u"ConfirmDelete"_s});
        QVERIFY(!dir.exists(u"a.mp3"_s));
        QVERIFY(dir.exists(u"keep.mp3"_s));
        // The trash follows the freedesktop layout: the file's contents go in files/, and a
        // matching .trashinfo record goes in info/.
        const QString trash = m_home->filePath(u"data/Trash"_s);
        QFile trashed(trash + u"/files/a.mp3"_s);
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), QByteArray("song"));
        QFile info(trash + u"/info/a.mp3.trashinfo"_s);
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QByteArray record = info.readAll();
        QVERIFY(record.startsWith("[Trash Info]\n"));
        QVERIFY(record.contains(
            "Path=" + QFile::encodeName(dir.filePath(u"a.mp3"_s)).toPercentEncoding("/")));
        // The deleted row is gone from the list without a manual re-read.
        QCOMPARE(w.rowOf(u"a.mp3"_s), -1);
    }

    void newFolderTakesTheNextNumber()
    {
        TestDir dir;
        // "New Folder" and "New Folder(2)" are taken, so the command must create "New Folder(3)".
        QVERIFY(dir.createDir(u"New Folder"_s));
        QVERIFY(dir.createDir(u"New Folder(2)"_s));
        ListWindow w(dir.path());
        w.item(u"ItemFolder"_s)->trigger();
        QVERIFY(QFileInfo(dir.filePath(u"New Folder(3)"_s)).isDir());
        const int row = w.rowOf(u"New Folder(3)"_s);
        QVERIFY(row >= 0);
        // The new folder is the only selected row.
        QCOMPARE(w.list->selectedRows(), QList<int>{row});
        // Its name is open for editing at once.
        auto* editor = w.list->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), u"New Folder(3)"_s);
    }

    void dropOnTheWindow_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("drivesView");
        QTest::addColumn<bool>("copied");
        QTest::newRow("files-from-a-file-manager") << QString() << false << true;
        // Rows dragged within this program carry the item-model format, and the window refuses
        // those drops.
        QTest::newRow("rows-of-this-program")
            << u"application/x-qabstractitemmodeldatalist"_s << false << false;
        QTest::newRow("drives-view") << QString() << true << false;
    }

    void dropOnTheWindow()
    {
        QFETCH(QString, format);
        QFETCH(bool, drivesView);
        QFETCH(bool, copied);
        TestDir from;
        TestDir to;
        QVERIFY(from.createFile(u"a.mp3"_s, "one"));
        QVERIFY(from.createFile(u"b c.mp3"_s, "two"));
        ListWindow w(to.path());
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        if (drivesView)
            w.list->setDirectory(u"Drives"_s);
        // Drop events go to the window, not to the list, so the window itself must accept drops.
        QVERIFY(w.window.acceptDrops());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(from.filePath(u"a.mp3"_s)),
                      QUrl::fromLocalFile(from.filePath(u"b c.mp3"_s))});
        if (!format.isEmpty())
            data.setData(format, "row");
        const QPointF point(10, 10);
        // Both copy and move are offered. Files are copied whether or not the move action is also
        // offered.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &enter);
        QCOMPARE(enter.isAccepted(), copied);
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&w.window, &drop);
        QCOMPARE(drop.isAccepted(), copied);
        if (copied) {
            // The copy may finish after the drop event returns, so the check polls for the file.
            QTRY_COMPARE(to.read(u"b c.mp3"_s), QByteArray("two"));
            QCOMPARE(to.read(u"a.mp3"_s), QByteArray("one"));
            QVERIFY(from.exists(u"a.mp3"_s));
            QTRY_VERIFY(w.rowOf(u"a.mp3"_s) >= 0);
        } else {
            // Lets any deferred work run before confirming that nothing arrived.
            QCoreApplication::processEvents();
            QVERIFY(QDir(to.path()).isEmpty());
        }
    }

    void sendToShortcutOfAFolder_data()
    {
        QTest::addColumn<bool>("desktopEntry");
        QTest::newRow("symbolic-link") << false;
        QTest::newRow("desktop-link") << true;
    }

    void sendToShortcutOfAFolder()
    {
        QFETCH(bool, desktopEntry);
        TestDir dir;
        TestDir backup;
        QVERIFY(dir.createFile(u"a.mp3"_s, "song"));
        QVERIFY(dir.createFile(u"b.mp3"_s, "other"));
        // Send To entries come from this folder. This test's entry is either a symbolic link to a
        // folder or a .desktop file of Type=Link whose URL names the folder.
        QVERIFY(m_home->createDir(u"data/ORVEN/SendTo"_s));
        if (desktopEntry)
            QVERIFY(m_home->createFile(u"data/ORVEN/SendTo/usb.desktop"_s,
                                       "[Desktop Entry]\nType=Link\nName=Backup\nURL=" +
                                           QUrl::fromLocalFile(backup.path()).toEncoded() + '\n'));
        else
            QVERIFY(QFile::link(backup.path(), m_home->filePath(u"data/ORVEN/SendTo/Backup"_s)));
        ListWindow w(dir.path());
        // Send_To0 to Send_To3 are the fixed entries, so the first folder entry is Send_To4. Its
        // text comes from the link's name or from the entry's Name.
        QAction* entry = w.item(u"Send_To4"_s);
        QVERIFY(entry);
        QCOMPARE(entry->text(), u"Backup"_s);
        w.select({u"a.mp3"_s, u"b.mp3"_s});
        entry->trigger();
        QCOMPARE(backup.read(u"a.mp3"_s), QByteArray("song"));
        QCOMPARE(backup.read(u"b.mp3"_s), QByteArray("other"));
        // Sending copies the files, and the originals stay.
        QVERIFY(dir.exists(u"a.mp3"_s));
    }

    void sendToAProgramGivesItTheFirstFile()
    {
        TestDir dir;
        TestDir tools;
        QVERIFY(dir.createFile(u"a b;$(touch x).mp3"_s));
        QVERIFY(dir.createFile(u"z.mp3"_s));
        // A program of the test's own that writes down the arguments it was started with.
        const QString record = tools.filePath(u"record.sh"_s);
        // Writes its arguments to a .part file and then renames it, so .out only appears once the
        // output is complete.
        QVERIFY(tools.createFile(u"record.sh"_s, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\"\n"
                                                 "mv \"$0.part\" \"$0.out\"\n"));
        QVERIFY(QFile::setPermissions(record, QFile::permissions(record) | QFileDevice::ExeOwner));
        QVERIFY(m_home->createFile(u"data/ORVEN/SendTo/record.desktop"_s,
                                   "[Desktop Entry]\nType=Application\nName=Record\nExec=\"" +
                                       QFile::encodeName(record) + "\" --from-menu %f\n"));
        ListWindow w(dir.path());
        QAction* entry = w.item(u"Send_To4"_s);
        QVERIFY(entry);
        QCOMPARE(entry->text(), u"Record"_s);
        // The shell characters in the name must reach the program as plain text.
        w.select({u"a b;$(touch x).mp3"_s, u"z.mp3"_s});
        entry->trigger();
        QTRY_VERIFY(tools.exists(u"record.sh.out"_s));
        QCOMPARE(tools.read(u"record.sh.out"_s),
                 "--from-menu\n" + QFile::encodeName(dir.filePath(u"a b;$(touch x).mp3"_s)) + '\n');
        // If the name had gone through a shell, touch would have created x.
        QVERIFY(!dir.exists(u"x"_s));
    }

    void openNeverRunsAFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << u"ItemOpen"_s;
        QTest::newRow("view") << u"ItemView"_s;
    }

    void openNeverRunsAFile()
    {
        QFETCH(QString, command);
        TestDir dir;
        // The file is executable and holds a script, so running it would leave a .ran file behind.
        QVERIFY(dir.createFile(u"run me.txt"_s, "#!/bin/sh\ntouch \"$0.ran\"\n"));
        QVERIFY(QFile::setPermissions(dir.filePath(u"run me.txt"_s),
                                      QFile::permissions(dir.filePath(u"run me.txt"_s)) |
                                          QFileDevice::ExeOwner));
        OpenRecorder recorder;
        // Routes file: URLs opened through QDesktopServices to the recorder.
        QDesktopServices::setUrlHandler(u"file"_s, &recorder, "open");
        // The handler is removed even when a check fails, so later tests are unaffected.
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
        ListWindow w(dir.path());
        w.select({u"run me.txt"_s});
        w.item(command)->trigger();
        // Both Open and View hand the file's URL to the desktop handler exactly once.
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(u"run me.txt"_s))});
        QVERIFY(!dir.exists(u"run me.txt.ran"_s));
    }

    void openAFolderListsIt()
    {
        TestDir dir;
        QVERIFY(dir.createFile(u"sub/inner.mp3"_s));
        ListWindow w(dir.path());
        w.select({u"sub"_s});
        w.item(u"ItemOpen"_s)->trigger();
        // Opening a folder lists it in place, and the directory is reported with a trailing slash.
        QCOMPARE(w.list->Directory(), dir.filePath(u"sub/"_s));
        QVERIFY(w.rowOf(u"inner.mp3"_s) >= 0);
    }

    void contentsToTheClipboard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        QTest::newRow("text") << u"notes.txt"_s << false;
        QTest::newRow("picture") << u"cover.png"_s << true;
    }

    void contentsToTheClipboard()
    {
        QFETCH(QString, name);
        QFETCH(bool, image);
        TestDir dir;
        // The text ends in "é" as UTF-8, so it must be read as UTF-8.
        QVERIFY(dir.createFile(u"notes.txt"_s, "Track list\nsecond line \xc3\xa9"));
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(dir.filePath(u"cover.png"_s)));
        ListWindow w(dir.path());
        w.select({name});
        // Send_To1 puts a file's contents on the clipboard: text as text, a picture as an image.
        w.item(u"Send_To1"_s)->trigger();
        if (image) {
            QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(7, 5));
        } else {
            QCOMPARE(QGuiApplication::clipboard()->text(), u"Track list\nsecond line \u00e9"_s);
        }
    }

    void sendToAnyFolder_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("typed-path-without-separator") << true;
        QTest::newRow("cancelled") << false;
    }

    void sendToAnyFolder()
    {
        QFETCH(bool, confirm);
        TestDir dir;
        TestDir target;
        QVERIFY(dir.createFile(u"a.mp3"_s, "song"));
        ListWindow w(dir.path());
        w.select({u"a.mp3"_s});
        ModalAnswerer answerer;
        QString caption;
        // Runs on the dialog when it appears: records its title, types the target folder with no
        // trailing separator, then presses OK or Cancel.
        answerer.handle([&](QWidget* modal) {
            caption = modal->windowTitle();
            modal->findChild<QLineEdit*>(u"PathEdit"_s)->setText(target.path());
            const QString button = confirm ? u"OKButton"_s : u"CancelButton"_s;
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        w.item(u"Send_To0"_s)->trigger();
        QCOMPARE(caption, u"Send to any folder"_s);
        QCOMPARE(target.exists(u"a.mp3"_s), confirm);
        // The source stays in place in both cases.
        QVERIFY(dir.exists(u"a.mp3"_s));
    }

    void namesAndShortcutToTheClipboardAndDesktop()
    {
        TestDir dir;
        for (const QString& name : {u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s})
            QVERIFY(dir.createFile(name));
        ListWindow w(dir.path());
        // The selection order is c, a, b.
        w.select({u"c.mp3"_s, u"a.mp3"_s, u"b.mp3"_s});
        w.item(u"Send_To2"_s)->trigger();
        // The names go out in row order, a, b, c, as full paths joined by newlines, whatever order
        // they were selected in.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringList(
                     {dir.filePath(u"a.mp3"_s), dir.filePath(u"b.mp3"_s), dir.filePath(u"c.mp3"_s)})
                     .join(u'\n'));

        w.item(u"Send_To3"_s)->trigger();
        // For this selection the desktop shortcut is created as Desktop/a.desktop under the test
        // home.
        QVERIFY(QFileInfo(m_home->filePath(u"Desktop/a.desktop"_s)).isFile());
    }
};

// A full QApplication is created because the tests use widgets, the clipboard and drag events.
QTEST_MAIN(TestFileListOps)
#include "tst_filelistops.moc"
