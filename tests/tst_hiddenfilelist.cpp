#include "app/Main.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "explorer/VxConsts.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/ListingWait.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Folder = QMap<QString, QByteArray>;

// Three tracks of different contents, so a file that took another's name would show.
const Folder kTracks{{u"01 - Track 1.mp3"_s, "first track"},
                     {u"02 - Track 2.mp3"_s, "second track"},
                     {u"03 - Track 3.mp3"_s, "third track"}};

// Every entry of the folder, hidden ones too, by name with its contents (a folder as "<dir>").
Folder contents(const QString& path)
{
    Folder found;
    const QDir folder(path);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        found.insert(entry.fileName(),
                     entry.isDir()
                         ? QByteArray("<dir>")
                         : (file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>"));
    }
    return found;
}

QString describe(const Folder& folder)
{
    QStringList entries;
    for (auto entry = folder.cbegin(); entry != folder.cend(); ++entry)
        entries << entry.key() + u'=' + QString::fromUtf8(entry.value());
    return entries.join(u", ");
}

// Says yes to every window that opens while it lives, as a user who answers every question
// with Yes, and closes every menu; it records what opened. The answer is queued from the
// window's Show, so it runs in the window's own event loop: no timer.
class WindowsOpened : public QObject
{
public:
    WindowsOpened() { qApp->installEventFilter(this); }
    ~WindowsOpened() override { qApp->removeEventFilter(this); }

    // "<class>:<text or object name>" of each window in the order they opened.
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            seen << u"QMessageBox:"_s + box->text();
            QMetaObject::invokeMethod(
                box,
                [box] {
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->reject();
                },
                Qt::QueuedConnection);
        } else if (auto* menu = qobject_cast<QMenu*>(window)) {
            seen << u"QMenu:"_s + menu->objectName();
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
            seen << QString::fromLatin1(dialog->metaObject()->className()) + u':' +
                        dialog->windowTitle();
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

// The control of the window that holds `focus`: the nearest named one above it.
QString stopName(QWidget* focus)
{
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        for (const char* name : {"ListView1", "SpinEdit1", "SpinEdit2", "VxDirTreeCombo281",
                                 "OldNumberBox", "TrackTagsBox", "VxFilelistView281"}) {
            if (widget->objectName() == QLatin1String(name))
                return widget->objectName();
        }
    }
    return focus ? QString::fromLatin1(focus->metaObject()->className()) : u"none"_s;
}

// The keys pressed at every stop: each of them runs a file command in a file list that has
// the focus, and Yes is said to every question they ask.
void pressFileListKeys(QWindow* window)
{
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    QTest::keyClick(window, Qt::Key_F2);
    for (const char letter : "Renamed")
        if (letter)
            QTest::keyClick(window, letter);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Menu);
    QTest::keyClick(window, Qt::Key_Return);
}

struct OpenWindow
{
    TestDir dir;
    QString music;
    std::unique_ptr<TForm1> form;
};

// The main window on a folder of the three tracks, its settings in the test's folder.
bool openWindow(OpenWindow& open)
{
    if (!open.dir.isValid() || !open.dir.createDir(u"exe"_s))
        return false;
    for (auto track = kTracks.cbegin(); track != kTracks.cend(); ++track) {
        if (!open.dir.createFile(u"music/"_s + track.key(), track.value()))
            return false;
    }
    open.music = open.dir.filePath(u"music"_s);
    open.form = std::make_unique<TForm1>(SettingsFile(
        open.dir.filePath(u"exe/ORVENFR.cfg"_s), open.dir.filePath(u"config/ORVEN/ORVENFR.cfg"_s)));
    open.form->resize(720, 400);
    open.form->show();
    if (!QTest::qWaitForWindowActive(open.form.get())) {
        qWarning("the window did not become active");
        return false;
    }
    open.form->openStartFolder(QFile::encodeName(open.music));
    waitForListing(open.form);
    const qsizetype listed = open.form->trackListModel()->rows().size();
    if (listed != kTracks.size())
        qWarning("%d tracks listed, %d expected", int(listed), int(kTracks.size()));
    return listed == kTracks.size();
}

QStringList trackNames(const TForm1& form)
{
    QStringList names;
    for (const TrackRow& row : form.trackListModel()->rows())
        names << QString::fromUtf8(row.nameBytes);
    return names;
}

QString trashPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash"_s;
}

} // namespace

class TestHiddenFileList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabReachesTheVisibleControlsOnly();
    void keysSentToTheHiddenListDoNothing_data();
    void keysSentToTheHiddenListDoNothing();
    void focusGivenInCodeIsDropped();
    void aBoxOfTheHiddenListTakesKeys();
    void aListShownOnItsOwnKeepsItsKeys();
};

void TestHiddenFileList::initTestCase()
{
    QVERIFY(qEnvironmentVariable("XDG_DATA_HOME").startsWith(QDir::tempPath()));
    QVERIFY(trashPath().startsWith(QDir::tempPath()));
}

void TestHiddenFileList::tabReachesTheVisibleControlsOnly()
{
    OpenWindow open;
    QVERIFY(openWindow(open));
    TForm1& form = *open.form;
    const QString picked = QDir(open.music).absolutePath();
    const QString folder = picked + u'/';
    QCOMPARE(QDir::cleanPath(form.VxDirTreeCombo281()->SelectedPath()), picked);
    const QStringList listed = trackNames(form);
    QWindow* window = form.windowHandle();
    auto* trackList = form.findChild<QWidget*>(u"ListView1"_s);
    QVERIFY(trackList);
    trackList->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(stopName(QApplication::focusWidget()), u"ListView1"_s);

    QStringList stops;
    WindowsOpened windows;
    // One lap of the Tab chain and one stop more, which must be the first again.
    for (int press = 0; press < 8; ++press) {
        const QString stop = stopName(QApplication::focusWidget());
        if (stops.contains(stop))
            break;
        stops << stop;
        pressFileListKeys(window);
        const QString where = u"at the stop "_s + stop;
        QVERIFY2(contents(open.music) == kTracks,
                 qPrintable(where + u": the folder holds "_s + describe(contents(open.music))));
        QVERIFY2(!QDir(trashPath()).exists() ||
                     QDir(trashPath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot),
                 qPrintable(where + u": the trash is not empty"_s));
        // The picker takes the letters for a path, which it refuses: its own message only.
        QStringList refusals;
        if (stop == u"VxDirTreeCombo281"_s) {
            for (const QString& typed : {u"Renamed"_s, u"Rename"_s})
                refusals << u"QMessageBox:"_s + VxText(form.VxFilelistView281()->Language(),
                                                       VxKey::TypedPathNotWhole)
                                                    .arg(typed);
        }
        QVERIFY2(windows.seen == refusals,
                 qPrintable(where + u": opened "_s + windows.seen.join(u"; ")));
        windows.seen.clear();
        QCOMPARE(QDir::cleanPath(form.VxDirTreeCombo281()->SelectedPath()), picked);
        QCOMPARE(form.VxFilelistView281()->Directory(), folder);
        // A key that picked the folder again lists it anew.
        waitForListing(form);
        QCOMPARE(trackNames(form), listed);
        QTest::keyClick(window, Qt::Key_Tab);
    }
    QCOMPARE(stops, (QStringList{u"ListView1"_s, u"SpinEdit1"_s, u"SpinEdit2"_s,
                                 u"VxDirTreeCombo281"_s, u"OldNumberBox"_s, u"TrackTagsBox"_s}));
}

void TestHiddenFileList::keysSentToTheHiddenListDoNothing_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::newRow("select-all-delete")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_A, QKeyCombination(Qt::Key_Delete)};
    QTest::newRow("select-all-delete-for-good")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_A, Qt::SHIFT | Qt::Key_Delete};
    QTest::newRow("rename") << QList<QKeyCombination>{
        QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_F2), QKeyCombination(Qt::Key_R),
        QKeyCombination(Qt::Key_Return)};
    QTest::newRow("parent-folder") << QList<QKeyCombination>{QKeyCombination(Qt::Key_Backspace)};
    QTest::newRow("new-folder") << QList<QKeyCombination>{QKeyCombination(Qt::Key_Down),
                                                          Qt::CTRL | Qt::Key_N};
    QTest::newRow("cut-paste") << QList<QKeyCombination>{Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_X,
                                                         Qt::CTRL | Qt::Key_V};
    QTest::newRow("menu-key") << QList<QKeyCombination>{QKeyCombination(Qt::Key_Down),
                                                        QKeyCombination(Qt::Key_Menu)};
}

// Whatever sends keys to the hidden list, to itself or to its viewport, they act on nothing.
void TestHiddenFileList::keysSentToTheHiddenListDoNothing()
{
    QFETCH(QList<QKeyCombination>, keys);
    OpenWindow open;
    QVERIFY(openWindow(open));
    TForm1& form = *open.form;
    const QString picked = QDir(open.music).absolutePath();
    const QString folder = picked + u'/';
    TVxFilelistView28* list = form.VxFilelistView281();
    QCOMPARE(list->rowCount(), int(kTracks.size()));

    WindowsOpened windows;
    for (QWidget* target : {static_cast<QWidget*>(list), list->viewport()}) {
        for (const QKeyCombination key : keys)
            QTest::keyClick(target, key.key(), key.keyboardModifiers());
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                               target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &menu);
    }
    QVERIFY2(contents(open.music) == kTracks,
             qPrintable(u"the folder holds "_s + describe(contents(open.music))));
    QVERIFY2(windows.seen.isEmpty(), qPrintable(u"opened "_s + windows.seen.join(u"; ")));
    QVERIFY(!list->isRenaming());
    QCOMPARE(list->Directory(), folder);
    QCOMPARE(QDir::cleanPath(form.VxDirTreeCombo281()->SelectedPath()), picked);
    QCOMPARE(form.trackListModel()->rows().size(), kTracks.size());
    QVERIFY(list->focusPolicy() == Qt::NoFocus);
    QVERIFY(list->viewport()->focusPolicy() == Qt::NoFocus);
}

// Focus put into the hidden list or into the rename editor it opens stays nowhere: the keys
// typed after it rename nothing, and Tab still reaches the controls the user sees.
void TestHiddenFileList::focusGivenInCodeIsDropped()
{
    OpenWindow open;
    QVERIFY(openWindow(open));
    TForm1& form = *open.form;
    TVxFilelistView28* list = form.VxFilelistView281();
    QWindow* window = form.windowHandle();
    WindowsOpened windows;
    list->setFocus(Qt::OtherFocusReason);
    QVERIFY(!list->hasFocus());
    list->selectOnly(1);
    list->StartRename();
    for (const char letter : "Renamed")
        if (letter)
            QTest::keyClick(window, letter);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY2(contents(open.music) == kTracks,
             qPrintable(u"the folder holds "_s + describe(contents(open.music))));
    QVERIFY2(windows.seen.isEmpty(), qPrintable(u"opened "_s + windows.seen.join(u"; ")));
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    QVERIFY(!list->isAncestorOf(QApplication::focusWidget()));
}

// A message box the hidden list opens is seen: Return answers it.
void TestHiddenFileList::aBoxOfTheHiddenListTakesKeys()
{
    OpenWindow open;
    QVERIFY(openWindow(open));
    QMessageBox box(QMessageBox::Question, QString(), u"Go on?"_s,
                    QMessageBox::Yes | QMessageBox::No, open.form->VxFilelistView281());
    box.setDefaultButton(QMessageBox::Yes);
    box.open();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QMessageBox::Yes));
}

// The list keeps its focus and keys wherever it is shown: only the main window's hidden one
// is kept from them.
void TestHiddenFileList::aListShownOnItsOwnKeepsItsKeys()
{
    TestDir dir;
    for (auto track = kTracks.cbegin(); track != kTracks.cend(); ++track)
        QVERIFY(dir.createFile(track.key(), track.value()));
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* field = new QLineEdit(&pane);
    auto* list = new TVxFilelistView28(&pane);
    layout->addWidget(field);
    layout->addWidget(list);
    list->setDirectory(dir.path());
    pane.show();
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(pane.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    QTest::keyClick(pane.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(list->rowCount() >= int(kTracks.size()));
    QCOMPARE(list->selectedRows().size(), list->rowCount());
}

// The trash and the settings live in the user's folders: a home of the test's own.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u".local/share"_s)));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(u".cache"_s)));
    QApplication app(argc, argv);
    TestHiddenFileList test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hiddenfilelist.moc"
