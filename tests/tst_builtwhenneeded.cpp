#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxPathUtils.h"
#include "tests/support/DirTreeNodes.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Calls `seen` at each event of a type that a widget gets.
class EventWatch : public QObject
{
public:
    EventWatch(QWidget* widget, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// What a window's first frame does not show waits until it is needed: the folder picker's tree
// (its nodes, their icons, the change notifications) and the volumes of a list not shown.
class TestBuiltWhenNeeded : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDir> m_dir;

    QString folder(const QString& relative) const
    {
        if (relative == u"/"_s)
            return relative;
        if (relative == u"~"_s)
            return QDir::homePath();
        return m_dir->filePath(relative);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<TestDir>();
        QVERIFY(m_dir->createDir(u"Data/Beta/Inner"_s));
        QVERIFY(m_dir->createFile(u"Data/a.mp3"_s, "one"));
    }

    void pickerNamesItsFolderBeforeItsTree_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("root volume") << u"/"_s;
        QTest::newRow("home") << u"~"_s;
        QTest::newRow("folder") << u"Data"_s;
        QTest::newRow("deep folder") << u"Data/Beta/Inner"_s;
    }

    // The closed picker shows the name and icon the tree's node will have; building the tree
    // after the first paint selects that node and raises nothing.
    void pickerNamesItsFolderBeforeItsTree()
    {
        QFETCH(QString, relative);
        const QString path = folder(relative);
        QWidget window;
        auto* combo = new TVxDirTreeCombo28(&window);
        QSignalSpy changes(combo, &TVxDirTreeCombo28::PathChange);
        combo->OpenPath(path);
        QVERIFY(!combo->treeBuilt());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(combo->SelectedPath(), EnsureTrailingBackslash(path));
        const QString shown = combo->text();
        const int icon = combo->iconIndex();

        window.show();
        QTRY_VERIFY(combo->treeBuilt());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(combo->text(), shown);
        QCOMPARE(combo->iconIndex(), icon);
        QCOMPARE(selectedNodePath(*combo), path);
        QCOMPARE(combo->SelectedPath(), EnsureTrailingBackslash(path));
    }

    void pickerBuildsItsTreeWhenUsed_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("typed");
        QTest::newRow("F4 drops it down") << QList<int>{Qt::Key_F4, Qt::Key_F4} << false;
        QTest::newRow("arrow key") << QList<int>{Qt::Key_Right} << false;
        QTest::newRow("F5 reads it again") << QList<int>{Qt::Key_F5} << false;
        QTest::newRow("Enter commits") << QList<int>{Qt::Key_Return} << false;
        QTest::newRow("typed path") << QList<int>{Qt::Key_Return} << true;
    }

    // Before any paint, as in a window built and driven without being shown.
    void pickerBuildsItsTreeWhenUsed()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, typed);
        QWidget window;
        auto* combo = new TVxDirTreeCombo28(&window);
        QVERIFY(!combo->treeBuilt());
        if (typed) {
            combo->selectAll();
            QTest::keyClicks(combo, folder(u"Data"_s));
        }
        for (const int key : keys)
            QTest::keyClick(combo, Qt::Key(key));
        QVERIFY(combo->treeBuilt());
        if (typed) {
            QCOMPARE(combo->SelectedPath(), folder(u"Data"_s));
            QCOMPARE(selectedNodePath(*combo), folder(u"Data"_s));
        }
    }

    void hiddenListReadsVolumesLater_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("folderFirst");
        QTest::newRow("shown") << true << false;
        QTest::newRow("rows asked for") << false << false;
        QTest::newRow("a folder entered first") << true << true;
    }

    void hiddenListReadsVolumesLater()
    {
        QFETCH(bool, shown);
        QFETCH(bool, folderFirst);
        QWidget window;
        auto* list = new TVxFilelistView28(&window);
        list->setParentDirEnabled(false);
        list->setVisible(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->setDirectory(folder(u"Data"_s));
        list->setDirectory(u"Drives"_s);
        QVERIFY(list->isDrivesLayout());
        QCOMPARE(list->model()->rowCount(), 0);
        if (folderFirst) {
            list->setDirectory(folder(u"Data"_s));
            list->show();
            // The volumes must not come after the folder's rows.
            QCoreApplication::processEvents();
            QStringList captions;
            for (const ListingRow& row : list->rows())
                captions << row.caption();
            QCOMPARE(captions, (QStringList{u"Beta"_s, u"a.mp3"_s}));
            return;
        }
        if (shown) {
            list->show();
            QTRY_VERIFY(list->model()->rowCount() > 0);
        } else {
            QVERIFY(list->rowCount() > 0);
        }
        QCOMPARE(list->model()->rowCount(), list->rowCount());
        // A volume's row, whichever volumes other programs mount meanwhile.
        QCOMPARE(list->rows().first().subItem(5), u"drv"_s);
    }

    void volumesListedOncePainted_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("list in sight") << false;
        QTest::newRow("list under a sibling") << true;
    }

    // A list made in a window still being built reads the volumes after the window's first
    // paint, not before it; one that a sibling hides from sight, and so never paints, too.
    void volumesListedOncePainted()
    {
        QFETCH(bool, covered);
        QWidget window;
        window.resize(320, 240);
        auto* list = new TVxFilelistView28(&window);
        list->setGeometry(0, 0, 200, 150);
        list->setDirectory(folder(u"Data"_s));
        list->setDirectory(u"Drives"_s);
        if (covered) {
            auto* cover = new QWidget(&window);
            cover->setAutoFillBackground(true);
            cover->setGeometry(0, 0, 250, 180);
        }
        int listPaints = 0;
        int rowsAtFirstPaint = -1;
        EventWatch listWatch(list->viewport(), QEvent::Paint, [&] { ++listPaints; });
        EventWatch windowWatch(&window, QEvent::Paint, [&] {
            if (rowsAtFirstPaint < 0)
                rowsAtFirstPaint = list->model()->rowCount();
        });
        window.show();
        QTRY_VERIFY(list->model()->rowCount() > 0);
        QCOMPARE(rowsAtFirstPaint, 0);
        QCOMPARE(list->rows().first().subItem(5), u"drv"_s);
        if (covered)
            QCOMPARE(listPaints, 0);
    }
};

QTEST_MAIN(TestBuiltWhenNeeded)
#include "tst_builtwhenneeded.moc"
