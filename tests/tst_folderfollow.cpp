#include "app/ListedFolderWatcher.h"
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "core/rename/RenameStatus.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

// How long a file another program adds or removes may take to reach the list: a second on a
// quiet machine (bench_watch measures it), with room for a test machine loaded by other tests.
constexpr int FollowMs = 5000;

// A shown main window on dir/top/music holding A, B and C, its settings in the same folder.
struct Window
{
    // Sizes of 1.5, 3 and 4.5 KB give the Size header an order of its own.
    Window()
    {
        QVERIFY(dir.createDir(QStringLiteral("exe")));
        for (int i = 0; i < 3; ++i)
            QVERIFY(dir.createFile(QStringLiteral("top/music/%1.mp3").arg(QChar(u'A' + i)),
                                   QByteArray((i + 1) * 1500, 'x')));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
        form->setProgressDialog(&progress);
        tester = std::make_unique<QAbstractItemModelTester>(
            form->trackListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        form->resize(900, 420);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->openStartFolder(dir.pathBytes() + "/top/music");
        waitForListing(form);
    }
    QString music(const QString& name = QString()) const
    {
        return dir.filePath(QStringLiteral("top/music/") + name);
    }
    QTreeView* view() const { return form->findChild<QTreeView*>(QStringLiteral("ListView1")); }
    void click(const char* button) const
    {
        form->findChild<QToolButton*>(QString::fromLatin1(button))->click();
    }
    QStringList titles() const
    {
        QStringList result;
        for (const TrackRow& row : form->trackListModel()->rows())
            result << row.title();
        return result;
    }
    QString selectedTitle() const
    {
        const QModelIndexList rows = view()->selectionModel()->selectedRows();
        return rows.size() == 1 ? form->trackListModel()->row(rows.first().row()).title()
                                : QString();
    }
    QStringList previews() const
    {
        QStringList result;
        for (const TrackRow& row : form->trackListModel()->rows())
            result << row.subItem(TrackRow::Preview);
        return result;
    }

    TestDir dir;
    TOKBottomDlg1 progress;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The names of rows, sorted, without the parent row.
QByteArrayList sortedNames(const QVector<ListingRow>& rows)
{
    QByteArrayList names;
    for (const ListingRow& row : rows) {
        if (!row.nameBytes.isEmpty())
            names.append(row.nameBytes);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArrayList sortedNames(const QVector<TrackRow>& rows)
{
    QByteArrayList names;
    for (const TrackRow& row : rows)
        names.append(row.nameBytes);
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's entries now, and its tracks.
QByteArrayList entriesOf(const QString& folder, bool tracksOnly)
{
    QByteArrayList names;
    const QStringList filter = tracksOnly ? QStringList{QStringLiteral("*.mp3")} : QStringList();
    for (const QString& name : QDir(folder).entryList(
             filter, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.append(QFile::encodeName(name));
    std::sort(names.begin(), names.end());
    return names;
}

int maxQueuedEvents()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    return limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : -1;
}

QStringList numbered(const QStringList& titles)
{
    QStringList result;
    for (int i = 0; i < titles.size(); ++i)
        result << QStringLiteral("%1 %2").arg(i + 1, 5, 10, QLatin1Char('0')).arg(titles.at(i));
    return result;
}

} // namespace

class TestFolderFollow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // C is moved to the top by hand; then something changes on disk.
    void handMadeOrderSurvivesChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("selected");
        const QStringList kept{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("folder/sibling-created")
            << QStringLiteral("mkdir") << QStringLiteral("top/sibling") << kept
            << QStringLiteral("C");
        QTest::newRow("folder/two-levels-up-created")
            << QStringLiteral("mkdir") << QStringLiteral("far") << kept << QStringLiteral("C");
        QTest::newRow("folder/created-in-the-listed-folder")
            << QStringLiteral("mkdir") << QStringLiteral("top/music/sub") << kept
            << QStringLiteral("C");
        QTest::newRow("track/added-at-the-end")
            << QStringLiteral("create") << QStringLiteral("top/music/0-first.mp3")
            << QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"),
                           QStringLiteral("0-first")}
            << QStringLiteral("C");
        QTest::newRow("track/removed")
            << QStringLiteral("remove") << QStringLiteral("A.mp3")
            << QStringList{QStringLiteral("C"), QStringLiteral("B")} << QStringLiteral("C");
        QTest::newRow("track/selected-one-removed")
            << QStringLiteral("remove") << QStringLiteral("C.mp3")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QString();
        QTest::newRow("track/renamed-by-another-program")
            << QStringLiteral("rename") << QStringLiteral("A.mp3")
            << QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("Z")}
            << QStringLiteral("C");
        QTest::newRow("other/not-a-track-added")
            << QStringLiteral("create") << QStringLiteral("top/music/cover.jpg") << kept
            << QStringLiteral("C");
    }
    void handMadeOrderSurvivesChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        QFETCH(QString, selected);
        Window w;
        w.view()->setCurrentIndex(w.form->trackListModel()->index(2, 0));
        w.click("SpeedButton3");
        QCOMPARE(w.titles(),
                 (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
        QSignalSpy picker(w.form->VxDirTreeCombo281(), &TVxDirTreeCombo28::PathChange);
        QSignalSpy followed(w.form->findChild<ListedFolderWatcher*>(),
                            &ListedFolderWatcher::changed);

        if (change == QStringLiteral("mkdir")) {
            QVERIFY(w.dir.createDir(target));
            // The picker has rebuilt its tree, and the listed folder has been read again.
            QTRY_VERIFY(picker.count() > 0);
            if (target.startsWith(QStringLiteral("top/music/")))
                QTRY_VERIFY(followed.count() > 0);
        } else if (change == QStringLiteral("create")) {
            QVERIFY(w.dir.createFile(target, "new"));
            QTRY_VERIFY_WITH_TIMEOUT(followed.count() > 0, FollowMs);
        } else if (change == QStringLiteral("remove")) {
            QVERIFY(QFile::remove(w.music(target)));
        } else {
            QVERIFY(QFile::rename(w.music(target), w.music(QStringLiteral("Z.mp3"))));
        }
        QTRY_COMPARE_WITH_TIMEOUT(w.titles(), expected, FollowMs);
        QCOMPARE(w.selectedTitle(), selected);
        QCOMPARE(w.previews(), numbered(expected));

        // Export writes the order the user sees.
        const QString exported = w.dir.filePath(QStringLiteral("list.txt"));
        w.form->ExportTrackList(exported);
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray lines;
        for (const QString& title : expected)
            lines += QByteArray(";") + title.toUtf8() + "\r\n";
        QCOMPARE(file.readAll(), lines);

        const QString shots = qEnvironmentVariable("SCREENSHOT_DIR");
        if (!shots.isEmpty() && qstrcmp(QTest::currentDataTag(), "folder/sibling-created") == 0)
            QVERIFY(w.form->grab().save(shots + QStringLiteral("/list-keeps-order.png")));
    }

    // A listed folder that can no longer be read keeps its rows, each saying why it cannot be
    // renamed; nothing passes for an empty folder.
    void unreadableFolderKeepsTheRowsAndSaysWhy()
    {
        Window w;
        w.view()->setCurrentIndex(w.form->trackListModel()->index(2, 0));
        w.click("SpeedButton3");
        QVERIFY(QDir(w.music()).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->trackListModel()->row(0).previewProblem.isEmpty(),
                                 FollowMs);
        QCOMPARE(w.titles(),
                 (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
        for (const TrackRow& row : w.form->trackListModel()->rows())
            QCOMPARE(row.previewProblem,
                     renaming::statusText(renaming::RenameStatus::FolderUnavailable));
    }

    // Picking, the refresh key and the Size header read the folder again, in its own order.
    void rebuildsTakeTheListingOrder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");
        const QStringList byName{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("pick-again") << QStringLiteral("pick") << byName;
        QTest::newRow("refresh-key") << QStringLiteral("F5") << byName;
        QTest::newRow("size-header")
            << QStringLiteral("size")
            << QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};
    }
    void rebuildsTakeTheListingOrder()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        Window w;
        w.view()->setCurrentIndex(w.form->trackListModel()->index(1, 0));
        w.click("SpeedButton2");
        QCOMPARE(w.titles(),
                 (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
        if (how == QStringLiteral("pick")) {
            w.form->openStartFolder(w.dir.pathBytes() + "/top/music");
            waitForListing(w.form);
        } else if (how == QStringLiteral("F5")) {
            w.form->VxDirTreeCombo281()->setFocus();
            QTest::keyClick(w.form->VxDirTreeCombo281(), Qt::Key_F5);
            waitForListing(w.form);
        } else {
            w.form->ListView1ColumnClick(2);
        }
        QCOMPARE(w.titles(), expected);
    }

    // A file added while the rename question is open changes nothing until the command ends.
    void changeDuringTheRenameCommandWaitsForIt()
    {
        Window w;
        w.view()->setCurrentIndex(w.form->trackListModel()->index(2, 0));
        w.click("SpeedButton3");
        auto* watcher = w.form->findChild<ListedFolderWatcher*>();
        QVERIFY(watcher);
        ModalAnswerer boxes;
        QStringList seenDuring;
        boxes.handle([&](QWidget* question) {
            QVERIFY(w.dir.createFile(QStringLiteral("top/music/D.mp3"), "d"));
            QTRY_VERIFY(watcher->hasPendingChange());
            seenDuring = w.titles();
            QTest::keyClick(question, Qt::Key_Escape);
        });
        w.form->SpeedButton1Click();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(seenDuring,
                 (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
        QTRY_COMPARE_WITH_TIMEOUT(w.titles(),
                                  (QStringList{QStringLiteral("C"), QStringLiteral("A"),
                                               QStringLiteral("B"), QStringLiteral("D")}),
                                  FollowMs);
        QVERIFY(QDir(w.music()).exists(QStringLiteral("A.mp3")));
    }

    // Files that arrive together join at the end in name order, whatever order the folder
    // gives; the rows the user placed stay.
    void arrivalsJoinInNameOrder()
    {
        Window w;
        w.view()->setCurrentIndex(w.form->trackListModel()->index(2, 0));
        w.click("SpeedButton3");
        for (const char* name : {"040 added", "039 added", "b 034 added", "034 added"})
            QVERIFY(
                w.dir.createFile(QStringLiteral("top/music/%1.mp3").arg(QLatin1String(name)), "n"));
        const QStringList expected{QStringLiteral("C"),          QStringLiteral("A"),
                                   QStringLiteral("B"),          QStringLiteral("034 added"),
                                   QStringLiteral("039 added"),  QStringLiteral("040 added"),
                                   QStringLiteral("b 034 added")};
        QTRY_COMPARE_WITH_TIMEOUT(w.titles(), expected, FollowMs);
        QCOMPARE(w.previews(), numbered(expected));
    }

    // Files added and removed while the folder is watched, in bursts and one by one: the track
    // list, the hidden file list and the folder pane end with exactly what the folder holds.
    void changesWhileWatchedEndWithTheFolder()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        Window w;
        for (int round = 0; round < 30; ++round) {
            const int steps = random.bounded(1, 8);
            for (int step = 0; step < steps; ++step) {
                const QString name = QStringLiteral("top/music/%1.%2")
                                         .arg(random.bounded(40))
                                         .arg(random.bounded(4) == 0 ? QStringLiteral("jpg")
                                                                     : QStringLiteral("mp3"));
                if (random.bounded(3) == 0)
                    QFile::remove(w.dir.filePath(name));
                else
                    QVERIFY(w.dir.createFile(name, QByteArray(random.bounded(1, 3000), 'x')));
            }
            if (random.bounded(2) == 0)
                QCoreApplication::processEvents();
        }
        // The last changes may touch no track name (a size, a picture): each list is waited for
        // with what it shows. Sizes are those on disk now.
        const QByteArrayList tracks = entriesOf(w.music(), true);
        QStringList onDisk;
        for (const QByteArray& name : tracks)
            onDisk.append(QStringLiteral("%1 %2")
                              .arg(QString::fromUtf8(name))
                              .arg(QFileInfo(w.music(QString::fromUtf8(name))).size()));
        const auto listed = [&w] {
            QStringList rows;
            for (const TrackRow& row : w.form->trackListModel()->rows())
                rows.append(
                    QStringLiteral("%1 %2").arg(QString::fromUtf8(row.nameBytes)).arg(row.size));
            rows.sort();
            return rows;
        };
        QTRY_COMPARE_WITH_TIMEOUT(listed(), onDisk, FollowMs);
        QCOMPARE(sortedNames(w.form->VxFilelistView281()->rows()), tracks);
        QTRY_COMPARE_WITH_TIMEOUT(sortedNames(w.form->folderFilesView()->rows()),
                                  entriesOf(w.music(), false), FollowMs);
        QCOMPARE(w.previews().size(), tracks.size());
    }

    // The picker has the file list read the folder itself after a change in its tree; a file
    // that came and went before the folder watcher told of it must not stay in the list.
    void fileListReadByItselfKeepsToTheWatcher()
    {
        Window w;
        auto* const watcher = w.form->findChild<ListedFolderWatcher*>();
        watcher->hold();
        QVERIFY(w.dir.createFile(QStringLiteral("top/music/X.mp3"), "x"));
        w.form->VxFilelistView281()->UpdateFileList();
        QVERIFY(QFile::remove(w.music(QStringLiteral("X.mp3"))));
        QVERIFY(w.dir.createFile(QStringLiteral("top/music/D.mp3"), "d"));
        watcher->release();
        const QStringList expected{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D")};
        QTRY_COMPARE_WITH_TIMEOUT(w.titles(), expected, FollowMs);
        QCOMPARE(sortedNames(w.form->VxFilelistView281()->rows()), entriesOf(w.music(), true));
        QCOMPARE(w.form->VxFilelistView281()->folderNames().size(), size_t(4));
    }

    // More changes than the system's queue holds: the folder is read whole once, and every
    // list ends with exactly what it holds, the user's order of the rows that stayed kept.
    void overflowEndsWithAWholeRead()
    {
        const int limit = maxQueuedEvents();
        if (limit <= 0 || limit > 200000)
            QSKIP("The queue's length is not readable or too long to fill here");
        Window w;
        w.view()->setCurrentIndex(w.form->trackListModel()->index(2, 0));
        w.click("SpeedButton3");
        QSignalSpy followed(w.form->findChild<ListedFolderWatcher*>(),
                            &ListedFolderWatcher::changed);
        const QString a = w.music(QStringLiteral("A.mp3"));
        const QString x = w.music(QStringLiteral("X.mp3"));
        // Two events a rename, never merged, while the event loop does not run; an odd count
        // of renames leaves the file as X.
        for (int i = 0; i < (limit / 4) * 2 + 3; ++i)
            QVERIFY(i % 2 == 0 ? QFile::rename(a, x) : QFile::rename(x, a));
        QVERIFY(QFile::remove(w.music(QStringLiteral("B.mp3"))));
        QVERIFY(w.dir.createFile(QStringLiteral("top/music/E.mp3"), "e"));
        QVERIFY(w.dir.createFile(QStringLiteral("top/music/D.mp3"), "d"));
        const QStringList expected{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                                   QStringLiteral("X")};
        QTRY_COMPARE_WITH_TIMEOUT(w.titles(), expected, FollowMs);
        QVERIFY(w.form->findChild<ListedFolderWatcher*>()->lastChange().whole);
        QCOMPARE(followed.count(), 1);
        QCOMPARE(w.previews(), numbered(expected));
        QCOMPARE(sortedNames(w.form->folderFilesView()->rows()), entriesOf(w.music(), false));
        QCOMPARE(sortedNames(w.form->VxFilelistView281()->rows()), entriesOf(w.music(), true));
    }

    // The listed folder moved away: its rows stay, each saying why it cannot be renamed, and
    // nothing is renamed where the folder went.
    void folderMovedAwayWhileListed()
    {
        Window w;
        QVERIFY(QDir(w.dir.filePath(QStringLiteral("top")))
                    .rename(QStringLiteral("music"), QStringLiteral("moved")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->trackListModel()->row(0).previewProblem.isEmpty(),
                                 FollowMs);
        QCOMPARE(w.titles(),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        for (const TrackRow& row : w.form->trackListModel()->rows())
            QCOMPARE(row.previewProblem,
                     renaming::statusText(renaming::RenameStatus::FolderUnavailable));
        // A file added where the folder went is not the listed folder's.
        QVERIFY(w.dir.createFile(QStringLiteral("top/moved/D.mp3"), "d"));
        QVERIFY(!w.form->findChild<ListedFolderWatcher*>()->hasPendingChange());
        QCOMPARE(w.titles().size(), 3);
    }

    // A name that is not UTF-8 and one of 255 bytes arrive as rows holding their own bytes.
    void rawAndLongestNamesArrive()
    {
        Window w;
        const QByteArray latin1 = "Caf\xe9 Noir.mp3";
        const QByteArray longest = QByteArray(251, 'x') + ".mp3";
        QVERIFY(w.dir.createRawFile("top/music/" + latin1, "l"));
        QVERIFY(w.dir.createRawFile("top/music/" + longest, "x"));
        QByteArrayList expected{"A.mp3", "B.mp3", "C.mp3", latin1, longest};
        std::sort(expected.begin(), expected.end());
        QTRY_COMPARE_WITH_TIMEOUT(sortedNames(w.form->trackListModel()->rows()), expected,
                                  FollowMs);
        QCOMPARE(w.form->trackListModel()->rows().size(), 5);
        QCOMPARE(w.form->trackListModel()->row(3).nameBytes, latin1);
        QCOMPARE(w.form->trackListModel()->row(4).nameBytes, longest);
    }
};

QTEST_MAIN(TestFolderFollow)
#include "tst_folderfollow.moc"
