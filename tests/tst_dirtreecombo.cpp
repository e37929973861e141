/*
 * Drives the folder picker combo in a shown window and checks what each kind of input does. It
 * covers the starting state at the computer node, how arrow, commit and wheel input move the
 * tree's highlight apart from the committed path, which object raises PathChange and when the file
 * list follows, the hint, where the tree drops down, right-button handling, and rebuilds after
 * folder changes on disk. Each test builds a fresh ComboWindow, so no widget state carries from
 * one test to the next. The only shared state is the test folder made once in initTestCase,
 * holding Data/Alpha and Data/Beta/Inner. Row data name folders relative to that folder, and the
 * path helper turns them into absolute paths.
 */
#include "app/ErrorReportingApplication.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxHintTiming.h"
#include "explorer/VxSpeedButton.h"
#include "platform/ChangeNotifier.h"
#include "platform/Volumes.h"
#include "platform/ui/ImageList.h"
#include "tests/support/DirTreeNodes.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"
#include <QElapsedTimer>
#include <QToolTip>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Clicks each key in order on the combo itself with no modifiers, so the combo's own key handling
// decides whether the tree or the line reacts.
void sendKeys(TVxDirTreeCombo28& combo, const QList<int>& keys)
{
    for (const int key : keys)
        QTest::keyClick(&combo, Qt::Key(key));
}

// Delivers a wheel turn straight to the target at local point (5,5) without going through the
// window's routing; delta is in eighths of a degree, so 120 is one notch and a positive value
// turns away from the user.
void sendWheel(QWidget* target, int delta)
{
    // Only the angle delta carries the turn; the pixel delta stays empty and "inverted" is false,
    // so the sign reaches the handler as given.
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

// A window holding the combo at the top of the screen, or near its bottom.
struct ComboWindow
{
    // The combo is parented to the window, so the window owns it and deletes it at the end of each
    // test.
    explicit ComboWindow(bool nearBottom = false) : combo(new TVxDirTreeCombo28(&window))
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Wide, so the labels of deep temporary folders stay inside the drop-down.
        window.setGeometry(screen.left(), nearBottom ? screen.bottom() - 60 : 20, screen.width(),
                           40);
        // The combo keeps its own height and spans the window less a 10-pixel margin on each side.
        combo->setGeometry(10, 10, screen.width() - 20, combo->height());
        // The window is shown before focus is set, because focus only lands on a visible widget.
        window.show();
        combo->setFocus();
    }

    // window must stay declared before combo: members are built in declaration order, and combo's
    // initializer takes the window's address.
    QWidget window;
    TVxDirTreeCombo28* combo;
};

} // namespace

class TestDirTreeCombo : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test; the tests that change folders on disk
    // use a TestDir of their own, so this tree keeps its Data/Alpha and Data/Beta/Inner layout
    // throughout.
    std::unique_ptr<TestDir> m_dir;
    // "Drives" and "/" stay as they are, "~" is the home folder; other paths lie in the test
    // folder, "" is the folder.
    QString path(const QString& relative) const
    {
        if (relative == u"Drives"_s || relative == u"/"_s)
            return relative;
        if (relative == u"~"_s)
            return QDir::homePath();
        // A null string counts as empty too, so the arrow row "left collapses and moves up", whose
        // expected selection is QString(), expects the test folder itself; path(u"Data/Alpha"_s)
        // gives the folder followed by "/Data/Alpha".
        return relative.isEmpty() ? m_dir->path() : m_dir->path() + u'/' + relative;
    }

private slots:
    void initTestCase()
    {
        // Points the standard locations at test paths, so the run does not read or write the
        // user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<TestDir>();
        // The arrow-key rows depend on Data having exactly Alpha and Beta as children in that
        // order, with Inner under Beta.
        QVERIFY(m_dir->createDir(u"Data/Alpha"_s));
        QVERIFY(m_dir->createDir(u"Data/Beta/Inner"_s));
    }

    void startsAtTheComputerNode()
    {
        ComboWindow shown;
        TVxDirTreeCombo28* combo = shown.combo;
        QCOMPARE(combo->text(), platform::computerName());
        // The starting node is the computer node, whose path is the literal "Drives" rather than a
        // folder.
        QCOMPARE(combo->SelectedPath(), u"Drives"_s);
        QCOMPARE(combo->iconIndex(), platform::ImageList::instance().computerIconIndex());
        // A path can be typed into it.
        QVERIFY(!combo->isReadOnly());
        // 240 pixels is the drop-down height the combo starts with; dropDownPlacement checks the
        // shown tree against this value.
        QCOMPARE(combo->TreeHeight(), 240);
        // The computer node starts expanded, so its volumes are listed as soon as the tree drops
        // down.
        QVERIFY(combo->Tree()->computerNode()->isExpanded());
        QVERIFY(!combo->Tree()->isVisible());
        // A tool window of its own, never laid out inside the form.
        QVERIFY(combo->Tree()->isWindow());
        // Although it is a window of its own, the tree has the combo as parent, so it is deleted
        // with the combo.
        QCOMPARE(combo->Tree()->parentWidget(), combo);
    }

    void registrationFailures_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("message");
        // A null QByteArray means no mount table file is written at all, while QByteArray("") is
        // non-null and writes an empty file, so the two rows reach two different failures.
        QTest::newRow("mount table missing") << QByteArray() << u"Unable to load Shell32.dll"_s;
        QTest::newRow("mount table empty")
            << QByteArray("") << u"Unable to link to function SHChangeNotifyRegister"_s;
    }

    // The failure reaches the program's error box, and the picker is made all the same and
    // lists folders, only without change notifications.
    void registrationFailures()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, message);
        TestDir dir;
        // isNull and not isEmpty is tested on purpose, so the empty-table row still creates the
        // file.
        if (!table.isNull())
            QVERIFY(dir.createFile(u"mountinfo"_s, table));
        ModalAnswerer boxes;
        boxes.answer(u"OK"_s);
        QWidget window;
        // The second argument points the combo at the mount table in the local folder, which is
        // either absent or empty depending on the row.
        auto* combo = new TVxDirTreeCombo28(&window, dir.filePath(u"mountinfo"_s));
        window.show();
        // The box may come up only after the constructor returns, so the comparison polls while
        // events run; exactly one box must be seen.
        QTRY_COMPARE(boxes.seen, QStringList{u"ORVEN File Vivider|"_s + message});
        QVERIFY(!boxes.unexpected);

        QCOMPARE(combo->SelectedPath(), u"Drives"_s);
        // Even without notifications, opening a path works and the tree lists Data's children from
        // disk.
        combo->OpenPath(path(u"Data"_s));
        QCOMPARE(combo->text(), u"Data"_s);
        QCOMPARE(childTexts(combo->Tree(), path(u"Data"_s)), (QStringList{u"Alpha"_s, u"Beta"_s}));
        combo->ToggleDropDown();
        QVERIFY(combo->Tree()->isVisible());
    }

    void arrowKeys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QList<int>>("keysPassedOn");
        // Plain int aliases, because the rows hold QList<int> rather than Qt::Key.
        const int up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right;
        // keysPassedOn lists the keys forwarded through KeyDown. Down on a closed combo opens it
        // and is forwarded as F4 rather than as Down.
        QTest::newRow("down on the closed combo opens it")
            << u"Data"_s << false << QList<int>{down} << u"Data"_s << true
            << QList<int>{Qt::Key_F4};
        QTest::newRow("down enters an expanded node")
            << u"Data"_s << true << QList<int>{down} << u"Data/Alpha"_s << false
            << QList<int>{down};
        QTest::newRow("down to the next sibling") << u"Data/Alpha"_s << true << QList<int>{down}
                                                  << u"Data/Beta"_s << false << QList<int>{down};
        // Trace: Down moves from Data to Alpha, Down to Beta, Right expands Beta, and Down enters
        // its child Inner, which is itself not expanded.
        QTest::newRow("right expands one level")
            << u"Data"_s << true << QList<int>{down, down, right, down} << u"Data/Beta/Inner"_s
            << false << QList<int>{down, down, right, down};
        QTest::newRow("up to the previous visible node")
            << u"Data/Alpha"_s << false << QList<int>{up} << u"Data"_s << true << QList<int>{up};
        QTest::newRow("left collapses and moves up")
            << u"Data"_s << true << QList<int>{left} << QString() << true << QList<int>{left};
        // A Left that only collapses a node is not forwarded, hence the empty list here and the
        // missing Lefts in the rows below.
        QTest::newRow("left on the first volume collapses it and stays")
            << u"/"_s << true << QList<int>{left} << u"/"_s << false << QList<int>();
        // Trace: Left collapses "/", Up moves to the computer node and is forwarded, and Left
        // collapses the computer node without being forwarded.
        QTest::newRow("left on the computer node collapses it")
            << u"/"_s << true << QList<int>{left, up, left} << u"Drives"_s << false
            << QList<int>{up};
        // The Home entry sits above the computer node: from "/" the first Up reaches the computer
        // node and the second reaches Home.
        QTest::newRow("up on the computer node goes to the Home entry")
            << u"/"_s << true << QList<int>{up, up} << u"~"_s << false << QList<int>{up, up};
        // The third Up finds nothing above Home, so the selection stays there and that key is not
        // forwarded.
        QTest::newRow("up on the first node stops")
            << u"/"_s << true << QList<int>{up, up, up} << u"~"_s << false << QList<int>{up, up};
        QTest::newRow("left on the Home entry collapses it and stays")
            << u"/"_s << true << QList<int>{up, up, right, left} << u"~"_s << false
            << QList<int>{up, up, right};
        // With the computer node collapsed it is the last visible node, so the final Down moves
        // nothing and is not forwarded.
        QTest::newRow("down on the last visible node stops")
            << u"/"_s << true << QList<int>{left, up, left, down} << u"Drives"_s << false
            << QList<int>{up};
        // After ResetTree nothing is selected; Right then selects the computer node, which stays
        // expanded, and is forwarded.
        QTest::newRow("no selected node selects the computer node")
            << QString() << true << QList<int>{right} << u"Drives"_s << true << QList<int>{right};
    }

    void arrowKeys()
    {
        QFETCH(QString, start);
        QFETCH(bool, open);
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        QFETCH(bool, expanded);
        QFETCH(QList<int>, keysPassedOn);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        // A null start means no node is selected, which is the state the last arrow row needs.
        if (start.isNull())
            combo.ResetTree();
        else
            combo.OpenPath(path(start));
        if (open)
            combo.ToggleDropDown();
        QList<int> passedOn;
        connect(&combo, &TVxDirTreeCombo28::KeyDown, this,
                [&passedOn](QObject*, int key, Qt::KeyboardModifiers) { passedOn.append(key); });
        QSignalSpy changes(&combo, &TVxDirTreeCombo28::PathChange);
        sendKeys(combo, keys);
        // selectedNodePath reads the tree's highlighted node, which arrows move without touching
        // the committed SelectedPath.
        QCOMPARE(selectedNodePath(combo), path(selected));
        QCOMPARE(combo.Tree()->selectedNode()->isExpanded(), expanded);
        QCOMPARE(passedOn, keysPassedOn);
        // Only Down opens a closed tree; no arrow closes an open one.
        QCOMPARE(combo.Tree()->isDroppedDown(), open || keys.first() == Qt::Key_Down);
        // Arrows never commit, so PathChange must not fire for any row.
        QCOMPARE(changes.count(), 0);
    }

    void commitKeys_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("changes");
        const int up = Qt::Key_Up, down = Qt::Key_Down;
        // Rows that commit nothing expect "Data/", the committed form of Data with its trailing
        // separator, as left by the OpenPath call in the test.
        QTest::newRow("enter commits the open tree")
            << true << QList<int>{down, Qt::Key_Return} << u"Data/Alpha"_s << false << 1;
        // Up from Data reaches the test folder, and Enter commits it even with the tree closed; ""
        // maps to that folder through path().
        QTest::newRow("enter commits the closed tree")
            << false << QList<int>{up, Qt::Key_Enter} << u""_s << false << 1;
        QTest::newRow("escape closes without commit")
            << true << QList<int>{down, Qt::Key_Escape} << u"Data/"_s << false << 0;
        QTest::newRow("f4 opens") << false << QList<int>{Qt::Key_F4} << u"Data/"_s << true << 0;
        QTest::newRow("f4 closes") << true << QList<int>{Qt::Key_F4} << u"Data/"_s << false << 0;
        // F5 raises one PathChange while the committed path stays "Data/".
        QTest::newRow("f5 rebuilds and reopens the path")
            << false << QList<int>{Qt::Key_F5} << u"Data/"_s << false << 1;
    }

    void commitKeys()
    {
        QFETCH(bool, open);
        QFETCH(QList<int>, keys);
        QFETCH(QString, committed);
        QFETCH(bool, openAfter);
        QFETCH(int, changes);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(path(u"Data"_s));
        if (open)
            combo.ToggleDropDown();
        QSignalSpy spy(&combo, &TVxDirTreeCombo28::PathChange);
        sendKeys(combo, keys);
        QCOMPARE(combo.SelectedPath(), path(committed));
        QCOMPARE(combo.Tree()->isDroppedDown(), openAfter);
        QCOMPARE(combo.Tree()->isVisible(), openAfter);
        QCOMPARE(spy.count(), changes);
        // When a change fires, its sender is the combo, its path argument equals SelectedPath, and
        // the line shows the committed node's label.
        if (changes > 0) {
            QCOMPARE(spy.last().at(0).value<QObject*>(), &combo);
            QCOMPARE(spy.last().at(1).toString(), combo.SelectedPath());
            QCOMPARE(combo.text(), combo.Tree()->selectedNode()->text(0));
        }
    }

    void enterWithoutSelectedNode()
    {
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(path(u"Data"_s));
        combo.ResetTree();
        QTest::keyClick(&combo, Qt::Key_Return);
        // Enter with no node selected falls back to the computer node, both as the path and as the
        // line text.
        QCOMPARE(combo.SelectedPath(), u"Drives"_s);
        QCOMPARE(combo.text(), platform::computerName());
    }

    void wheel_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("overTree");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("openAfter");
        // Every row starts on Data/Alpha. A notch toward the user only opens a closed tree; it
        // does not move the selection.
        QTest::newRow("toward the user opens the closed combo")
            << false << false << QList<int>{-120} << u"Data/Alpha"_s << true;
        QTest::newRow("away moves up without opening")
            << false << false << QList<int>{120} << u"Data"_s << false;
        QTest::newRow("toward the user moves down one node")
            << true << false << QList<int>{-120} << u"Data/Beta"_s << true;
        QTest::newRow("over the open tree") << true << true << QList<int>{120} << u"Data"_s << true;
        // Two -60 deltas add up to one notch of -120, so the selection moves one node down, from
        // Alpha to Beta.
        QTest::newRow("half notches add up")
            << true << false << QList<int>{-60, -60} << u"Data/Beta"_s << true;
        QTest::newRow("half a notch moves nothing")
            << true << false << QList<int>{-60} << u"Data/Alpha"_s << true;
        // A -60 followed by +60 does not move the selection: the partial sum kept from the first
        // event is dropped when the direction changes.
        QTest::newRow("a turn back starts afresh")
            << true << false << QList<int>{-60, 60} << u"Data/Alpha"_s << true;
    }

    void wheel()
    {
        QFETCH(bool, open);
        QFETCH(bool, overTree);
        QFETCH(QList<int>, deltas);
        QFETCH(QString, selected);
        QFETCH(bool, openAfter);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(path(u"Data/Alpha"_s));
        if (open)
            combo.ToggleDropDown();
        for (const int delta : deltas)
            sendWheel(overTree ? combo.Tree()->viewport() : &combo, delta);
        QCOMPARE(selectedNodePath(combo), path(selected));
        QCOMPARE(combo.Tree()->isDroppedDown(), openAfter);
        // The wheel only moves the highlight and never commits, so the committed path stays
        // Data/Alpha with its separator.
        QCOMPARE(combo.SelectedPath(), path(u"Data/Alpha/"_s));
    }

    void pathChangeSender_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fromTree");
        QTest::addColumn<bool>("listAlreadyThere");
        // listAlreadyThere records whether the file list already shows the new folder when
        // PathChange reaches the handler: yes for a tree click and for Enter, not yet for
        // OpenPath.
        QTest::newRow("click in the tree") << u"click"_s << true << true;
        QTest::newRow("enter") << u"enter"_s << false << true;
        QTest::newRow("open path") << u"open"_s << false << false;
    }

    void pathChangeSender()
    {
        QFETCH(QString, action);
        QFETCH(bool, fromTree);
        QFETCH(bool, listAlreadyThere);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        TVxFilelistView28 list(&shown.window);
        combo.OpenPath(path(u"Data"_s));
        combo.setFileList(&list);
        const QString target = path(u"Data/Beta"_s);
        // A folder change elsewhere may rebuild the tree meanwhile and raise the event once more
        // from the combo, so the event is looked for among those raised.
        QObject* expected = fromTree ? static_cast<QObject*>(combo.Tree()) : &combo;
        QObjectList senders;
        QString listDirectory;
        connect(&combo, &TVxDirTreeCombo28::PathChange, this, [&](QObject* from, const QString&) {
            senders.append(from);
            if (from == expected)
                listDirectory = list.Directory();
        });
        if (action == u"open"_s) {
            combo.OpenPath(target);
        } else {
            combo.ToggleDropDown();
            // From Data, the first Down highlights Alpha and the second Beta, the target.
            sendKeys(combo, {Qt::Key_Down, Qt::Key_Down});
            if (action == u"enter"_s) {
                QTest::keyClick(&combo, Qt::Key_Return);
            } else {
                TVxDirTreeView* tree = combo.Tree();
                const QRect rect = tree->visualItemRect(tree->selectedNode());
                // The click point lies past the icon on the label text, at the row's vertical
                // centre.
                const QPoint label(rect.left() + tree->iconSize().width() + 8, rect.center().y());
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
            }
        }
        QVERIFY(senders.contains(expected));
        // Enter and OpenPath never raise the event from the tree.
        QVERIFY(fromTree || !senders.contains(combo.Tree()));
        QCOMPARE(QDir::cleanPath(combo.SelectedPath()), target);
        QCOMPARE(QDir::cleanPath(listDirectory) == target, listAlreadyThere);
        QCOMPARE(combo.text(), u"Beta"_s);
        QVERIFY(!combo.Tree()->isVisible());
    }

    void selectedPathSetInCode()
    {
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        TVxFilelistView28 list(&shown.window);
        combo.setFileList(&list);
        combo.OpenPath(path(u"Data"_s));
        QSignalSpy spy(&combo, &TVxDirTreeCombo28::PathChange);
        // Setting the path in code moves the file list only: the line, the highlighted node and
        // the signal count all stay as they were.
        combo.setSelectedPath(path(u"Data/Alpha"_s));
        QCOMPARE(combo.SelectedPath(), path(u"Data/Alpha"_s));
        QCOMPARE(QDir::cleanPath(list.Directory()), path(u"Data/Alpha"_s));
        QCOMPARE(combo.text(), u"Data"_s);
        QCOMPARE(selectedNodePath(combo), path(u"Data"_s));
        QCOMPARE(spy.count(), 0);
    }

    void hint_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("hint");
        // %1 is replaced by the combo's SelectedPath before comparing; with the tree open the hint
        // is empty.
        QTest::newRow("selected node") << u"selected"_s << u"SelectedPath =\n%1"_s;
        QTest::newRow("no selected node") << u"reset"_s << u"Selected = nil"_s;
        QTest::newRow("tree open") << u"open"_s << QString();
    }

    void hint()
    {
        QFETCH(QString, state);
        QFETCH(QString, hint);
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(path(u"Data"_s));
        if (state == u"reset"_s)
            combo.ResetTree();
        if (state == u"open"_s)
            combo.ToggleDropDown();
        // The enter event is what updates the tooltip text, so it is compared right after being
        // sent.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), combo.mapToGlobal(QPointF(4, 4)));
        QCoreApplication::sendEvent(&combo, &enter);
        QCOMPARE(combo.toolTip(), hint.contains(u"%1"_s) ? hint.arg(combo.SelectedPath()) : hint);
    }

    // The hint waits its pause, then stays up on its own timing in the info colours.
    void hintTiming()
    {
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(path(u"Data"_s));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QElapsedTimer clock;
        clock.start();
        // A first move to a point outside the combo in the window, so the second move counts as an
        // entry into the combo.
        QTest::mouseMove(&shown.window, QPoint(4, 36));
        QTest::mouseMove(&combo, QPoint(4, 4));
        QTRY_VERIFY(combo.underMouse());
        QVERIFY(!QToolTip::isVisible());
        QTRY_VERIFY(QToolTip::isVisible());
        // A tenth of the pause is allowed as slack for timer granularity; with a pause of P
        // milliseconds the hint must take at least 0.9 P to appear.
        QVERIFY2(clock.elapsed() >= VxHintTiming::Pause * 9 / 10,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(QToolTip::text(), u"SelectedPath =\n"_s + combo.SelectedPath());
        // The hint uses the application's own tooltip base colour.
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase),
                 QApplication::palette().color(QPalette::ToolTipBase));
        // Leaving the combo hides the hint again.
        QTest::mouseMove(&shown.window, QPoint(4, 36));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void dropDownPlacement_data()
    {
        QTest::addColumn<bool>("nearBottom");
        QTest::newRow("below the combo") << false;
        QTest::newRow("above the combo near the bottom of the screen") << true;
    }

    void dropDownPlacement()
    {
        QFETCH(bool, nearBottom);
        ComboWindow shown(nearBottom);
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.ToggleDropDown();
        const QRect tree = combo.Tree()->geometry();
        const QRect comboRect(combo.mapToGlobal(QPoint(0, 0)), combo.size());
        QCOMPARE(tree.height(), combo.TreeHeight());
        QCOMPARE(tree.width(), combo.width());
        // Since QRect::bottom() is top + height - 1, bottom() + 1 is the first row below the
        // combo, so the tree touches the combo edge with no gap or overlap.
        QCOMPARE(tree.left(), comboRect.left());
        if (nearBottom)
            QCOMPARE(tree.bottom(), comboRect.top() - 1);
        else
            QCOMPARE(tree.top(), comboRect.bottom() + 1);
    }

    void rightButtonSwallowed_data()
    {
        QTest::addColumn<bool>("onButton");
        QTest::newRow("drop-down button") << true;
        QTest::newRow("edit") << false;
    }

    void rightButtonSwallowed()
    {
        QFETCH(bool, onButton);
        ComboWindow shown;
        QWidget* target = onButton ? static_cast<QWidget*>(shown.combo->Btn()) : shown.combo;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3),
                            target->mapToGlobal(QPointF(3, 3)), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        // The right-button release must be accepted by the combo or its button, so it does not
        // travel on to a parent.
        QVERIFY(release.isAccepted());
        bool menuShown = false;
        // A zero timer runs once the context-menu event has been handled; if the handler opened a
        // menu with its own loop, this still runs inside that loop, finds the popup and closes it,
        // so the test cannot hang.
        QTimer::singleShot(0, this, [&menuShown] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3),
                               target->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(target, &menu);
        QCoreApplication::processEvents();
        // No popup may appear on either the drop-down button or the edit part.
        QVERIFY(!menuShown);
    }

    void folderChangesRebuildTheTree_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("children");
        // Each row uses its own TestDir holding Data/Alpha and Data/Beta, so the shared folder is
        // never changed.
        QTest::newRow("created in the selected folder")
            << u"create"_s << u"Data"_s << QStringList{u"Alpha"_s, u"Beta"_s, u"Gamma"_s};
        QTest::newRow("removed") << u"remove"_s << u"Data"_s << QStringList{u"Beta"_s};
        // After Alpha is renamed to Omega, the children are listed as Beta then Omega.
        QTest::newRow("renamed") << u"rename"_s << u"Data"_s << QStringList{u"Beta"_s, u"Omega"_s};
        // A null folder means the change happens in the test folder itself, where Extra appears
        // next to Data.
        QTest::newRow("created in a parent folder")
            << u"create-parent"_s << QString() << QStringList{u"Data"_s, u"Extra"_s};
    }

    void folderChangesRebuildTheTree()
    {
        QFETCH(QString, change);
        QFETCH(QString, folder);
        QFETCH(QStringList, children);
        TestDir dir;
        QVERIFY(dir.createDir(u"Data/Alpha"_s) && dir.createDir(u"Data/Beta"_s));
        ComboWindow shown;
        TVxDirTreeCombo28& combo = *shown.combo;
        combo.OpenPath(dir.filePath(u"Data"_s));
        QSignalSpy spy(&combo, &TVxDirTreeCombo28::PathChange);
        QDir data(dir.filePath(u"Data"_s));
        if (change == u"create"_s)
            QVERIFY(data.mkdir(u"Gamma"_s));
        else if (change == u"remove"_s)
            QVERIFY(data.rmdir(u"Alpha"_s));
        else if (change == u"rename"_s)
            QVERIFY(data.rename(u"Alpha"_s, u"Omega"_s));
        else
            QVERIFY(dir.createDir(u"Extra"_s));
        const QString watched = folder.isEmpty() ? dir.path() : dir.filePath(folder);
        // Polls until the notifier has reported the change and the tree has been rebuilt from
        // disk.
        QTRY_COMPARE(childTexts(combo.Tree(), watched), children);
        // A rebuild raises PathChange at least once.
        QTRY_VERIFY(spy.count() > 0);
        // After the rebuild the highlight and the committed path still point at Data.
        QCOMPARE(selectedNodePath(combo), dir.filePath(u"Data"_s));
        QCOMPARE(combo.SelectedPath(), dir.filePath(u"Data/"_s));
    }
};

int main(int argc, char* argv[])
{
    // The program's own application object, whose error handler reports what the picker raises.
    ErrorReportingApplication app(argc, argv);
    // A fixed 96 DPI makes font sizes in pixels, and so row heights, the same on any display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDirTreeCombo test;
    // Records the source directory before the run, for tests that look up files next to this
    // source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dirtreecombo.moc"
