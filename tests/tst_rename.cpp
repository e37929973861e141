/*
 * Tests the rename core against real folders and against in-memory listings. Real-folder tests
 * write each file with its own first name as content, build requests with the size and time a
 * listing would record, prepare and run RenameEngine, then compare each row's status and a
 * name-to-content snapshot with the expected layout. RenamePlan and RenameCheck tests skip the
 * disk, give zero size and time, and compare statuses, cycle counts and the holder index of each
 * row. Volume tests cover a caseless volume and a folder locked by a read-only mount or by its
 * permissions. Rename rows are written as "old>new" strings.
 */
#include "core/Text.h"
#include "core/rename/RenameCheck.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameJournal.h"
#include "core/rename/RenamePlan.h"
#include "core/rename/RenameReport.h"
#include "platform/FsProbe.h"
#include "platform/SyncedFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using renaming::RenameEngine;
using renaming::RenameRequest;
using renaming::RenameStatus;

// These vector types are used as QTest data columns, which needs them registered as metatypes.
Q_DECLARE_METATYPE(std::vector<RenameStatus>)
Q_DECLARE_METATYPE(std::vector<RenameRequest>)
Q_DECLARE_METATYPE(std::vector<QByteArray>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Every entry of the folder with its content: each test file holds its own first name, so a
// snapshot tells where every file went.
QMap<QByteArray, QByteArray> snapshot(const TestDir& dir)
{
    QMap<QByteArray, QByteArray> files;
    const platform::SyncedFolder folder(dir.pathBytes());
    std::vector<QByteArray> names;
    // Names come back as raw bytes, so the not-UTF-8 row compares byte for byte.
    folder.readNames(&names);
    for (const QByteArray& name : names)
        files.insert(name, readRaw(dir.pathBytes() + '/' + name));
    return files;
}

// Removes what a QTemporaryDir cannot: names that are not valid UTF-8.
void removeAll(const TestDir& dir)
{
    const platform::SyncedFolder folder(dir.pathBytes());
    std::vector<QByteArray> names;
    folder.readNames(&names);
    for (const QByteArray& name : names)
        folder.remove(name);
}

RenameRequest listed(const TestDir& dir, const QByteArray& oldName, const QByteArray& newName)
{
    const platform::SyncedFolder folder(dir.pathBytes());
    platform::FileStat st;
    folder.stat(oldName, &st);
    return {oldName, newName, st.size, st.mtimeNsec};
}

// "old>new" pairs as the requests of a run, read from the folder as a listing would.
std::vector<RenameRequest> requestsOf(const TestDir& dir, const QByteArrayList& pairs)
{
    std::vector<RenameRequest> requests;
    for (const QByteArray& pair : pairs) {
        // Splits at the first '>', so an old name cannot hold '>'.
        const int split = pair.indexOf('>');
        requests.push_back(listed(dir, pair.left(split), pair.mid(split + 1)));
    }
    return requests;
}

std::vector<RenameStatus> statusesOf(const RenameEngine& engine)
{
    std::vector<RenameStatus> statuses;
    for (const renaming::RenameRowResult& result : engine.results())
        statuses.push_back(result.status);
    return statuses;
}

// Maps each final name to the content it must hold, which is the file's first name; "x.mp3>x.mp3"
// means x stays where it was.
QMap<QByteArray, QByteArray> expectedFiles(const QByteArrayList& pairs)
{
    QMap<QByteArray, QByteArray> files;
    for (const QByteArray& pair : pairs) {
        const int split = pair.indexOf('>');
        files.insert(pair.mid(split + 1), pair.left(split));
    }
    return files;
}

bool runsAsRoot()
{
    // Effective user id 0 is the superuser.
    return ::geteuid() == 0;
}

// True only if the program ends within 10 seconds with a normal exit and code 0; readOnlyFolder
// also uses it to run umount.
bool mountCommand(const QStringList& arguments, const QString& program = QStringLiteral("mount"))
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

class TestRename : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runOutcome_data();
    void runOutcome();
    void reversedOrder_data();
    void reversedOrder();
    void ignoringCasePlan_data();
    void ignoringCasePlan();
    void caseChangeOnCaselessVolume();
    void readOnlyFolder();
    void fileRemovedBeforeRun_data();
    void fileRemovedBeforeRun();
    void fileChangedSinceListing();
    void secondRunRefused();
    void longListCheck_data();
    void longListCheck();
};

void TestRename::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRename::runOutcome_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArrayList>("renames");
    QTest::addColumn<std::vector<RenameStatus>>("statuses");
    // Final name -> the file (by its first name) that must be there; every other name gone.
    QTest::addColumn<QByteArrayList>("after");

    using S = RenameStatus;
    // 300 bytes plus ".mp3" is 304, past the 255-byte name limit common on Linux file systems.
    const QByteArray tooLong = QByteArray(300, 'x') + ".mp3";
    QTest::newRow("swap") << QByteArrayList{"00001 A.mp3", "00002 A.mp3"}
                          << QByteArrayList{"00001 A.mp3>00002 A.mp3", "00002 A.mp3>00001 A.mp3"}
                          << std::vector<S>{S::Renamed, S::Renamed}
                          << QByteArrayList{"00001 A.mp3>00002 A.mp3", "00002 A.mp3>00001 A.mp3"};
    QTest::newRow("cycle-of-three") << QByteArrayList{"a.mp3", "b.mp3", "c.mp3"}
                                    << QByteArrayList{"a.mp3>b.mp3", "b.mp3>c.mp3", "c.mp3>a.mp3"}
                                    << std::vector<S>{S::Renamed, S::Renamed, S::Renamed}
                                    << QByteArrayList{"a.mp3>b.mp3", "b.mp3>c.mp3", "c.mp3>a.mp3"};
    // 2.mp3 must leave before 1.mp3 can arrive, so the run orders rows itself rather than
    // following the list; 4.mp3 is free.
    QTest::newRow("chain-listed-backwards")
        << QByteArrayList{"1.mp3", "2.mp3", "3.mp3"}
        << QByteArrayList{"1.mp3>2.mp3", "2.mp3>3.mp3", "3.mp3>4.mp3"}
        << std::vector<S>{S::Renamed, S::Renamed, S::Renamed}
        << QByteArrayList{"1.mp3>2.mp3", "2.mp3>3.mp3", "3.mp3>4.mp3"};
    // y.mp3 exists and no row moves it, so x stays and gets TargetExists; the unrelated z row
    // still runs.
    QTest::newRow("foreign-target-skipped")
        << QByteArrayList{"x.mp3", "y.mp3", "z.mp3"} << QByteArrayList{"x.mp3>y.mp3", "z.mp3>w.mp3"}
        << std::vector<S>{S::TargetExists, S::Renamed}
        << QByteArrayList{"x.mp3>x.mp3", "y.mp3>y.mp3", "z.mp3>w.mp3"};
    // Both rows want z.mp3: the first listed gets it, the second is refused and b stays.
    QTest::newRow("duplicate-target-second-skipped")
        << QByteArrayList{"a.mp3", "b.mp3"} << QByteArrayList{"a.mp3>z.mp3", "b.mp3>z.mp3"}
        << std::vector<S>{S::Renamed, S::DuplicateTarget}
        << QByteArrayList{"a.mp3>z.mp3", "b.mp3>b.mp3"};
    // c.mp3 exists and stays, so b cannot move; a waits on b's name and is blocked, leaving all
    // three files in place.
    QTest::newRow("blocked-by-skipped-row")
        << QByteArrayList{"a.mp3", "b.mp3", "c.mp3"} << QByteArrayList{"a.mp3>b.mp3", "b.mp3>c.mp3"}
        << std::vector<S>{S::BlockedBySkippedRow, S::TargetExists}
        << QByteArrayList{"a.mp3>a.mp3", "b.mp3>b.mp3", "c.mp3>c.mp3"};
    // Targets are used as given, even "00002 .mp3" with nothing after the number, and the unlisted
    // "00007 Title.mp3" is left alone.
    QTest::newRow("remembered-name-not-rebuilt")
        << QByteArrayList{"00007-Title.mp3", "12.mp3", "00007 Title.mp3"}
        << QByteArrayList{"00007-Title.mp3>00001 -Title.mp3", "12.mp3>00002 .mp3"}
        << std::vector<S>{S::Renamed, S::Renamed}
        << QByteArrayList{"00007-Title.mp3>00001 -Title.mp3", "12.mp3>00002 .mp3",
                          "00007 Title.mp3>00007 Title.mp3"};
    QTest::newRow("unchanged") << QByteArrayList{"00001 A.mp3"}
                               << QByteArrayList{"00001 A.mp3>00001 A.mp3"}
                               << std::vector<S>{S::Unchanged}
                               << QByteArrayList{"00001 A.mp3>00001 A.mp3"};
    QTest::newRow("extension-case")
        << QByteArrayList{"Song.MP3"} << QByteArrayList{"Song.MP3>00001 Song.mp3"}
        << std::vector<S>{S::Renamed} << QByteArrayList{"Song.MP3>00001 Song.mp3"};
    // On the case-sensitive test folder a change of case alone is a plain rename.
    QTest::newRow("case-only-change")
        << QByteArrayList{"Song.MP3"} << QByteArrayList{"Song.MP3>Song.mp3"}
        << std::vector<S>{S::Renamed} << QByteArrayList{"Song.MP3>Song.mp3"};
    QTest::newRow("not-utf8-byte-for-byte")
        << QByteArrayList{"00003 \xff\xfe T\xe9.mp3"}
        << QByteArrayList{"00003 \xff\xfe T\xe9.mp3>00001 \xff\xfe T\xe9.mp3"}
        << std::vector<S>{S::Renamed}
        << QByteArrayList{"00003 \xff\xfe T\xe9.mp3>00001 \xff\xfe T\xe9.mp3"};
    QTest::newRow("name-too-long")
        << QByteArrayList{"a.mp3", "b.mp3"} << QByteArrayList{"a.mp3>" + tooLong, "b.mp3>c.mp3"}
        << std::vector<S>{S::NameTooLong, S::Renamed}
        << QByteArrayList{"a.mp3>a.mp3", "b.mp3>c.mp3"};
    // A '/' would move the file into a subfolder, so the row is refused as InvalidName.
    QTest::newRow("slash-in-name")
        << QByteArrayList{"a.mp3"} << QByteArrayList{"a.mp3>sub/a.mp3"}
        << std::vector<S>{S::InvalidName} << QByteArrayList{"a.mp3>a.mp3"};
    // The c row fails on the foreign d.mp3, yet the a/b swap does not depend on it and still
    // completes.
    QTest::newRow("cycle-broken-by-foreign-row-stays")
        << QByteArrayList{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}
        << QByteArrayList{"a.mp3>b.mp3", "b.mp3>a.mp3", "c.mp3>d.mp3"}
        << std::vector<S>{S::Renamed, S::Renamed, S::TargetExists}
        << QByteArrayList{"a.mp3>b.mp3", "b.mp3>a.mp3", "c.mp3>c.mp3", "d.mp3>d.mp3"};
}

void TestRename::runOutcome()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArrayList, renames);
    QFETCH(std::vector<RenameStatus>, statuses);
    QFETCH(QByteArrayList, after);

    TestDir dir;
    for (const QByteArray& name : files)
        QVERIFY(dir.createRawFile(name, name));
    RenameEngine engine;
    QVERIFY(engine.prepare(dir.pathBytes(), requestsOf(dir, renames)));
    // One step per request, duplicates and refused rows included.
    QCOMPARE(engine.stepCount(), renames.size());
    int steps = 0;
    while (engine.runStep())
        ++steps;
    // runStep returns false on the last step, so the loop counts one step fewer than stepCount.
    QCOMPARE(steps + 1, engine.stepCount());
    QVERIFY(engine.isFinished());
    QCOMPARE(statusesOf(engine), statuses);
    const QMap<QByteArray, QByteArray> left = snapshot(dir);
    // Taken after the snapshot, which it would otherwise empty; needed because TestDir cannot
    // remove names that are not valid UTF-8.
    removeAll(dir);
    QCOMPARE(left, expectedFiles(after));
    // A run that finished leaves no journal behind.
    QVERIFY(!engine.journalKept());
}

void TestRename::reversedOrder_data()
{
    QTest::addColumn<bool>("sameTitle");
    QTest::newRow("same-title/every-rename-a-swap") << true;
    QTest::newRow("own-titles/no-name-shared") << false;
}

void TestRename::reversedOrder()
{
    QFETCH(bool, sameTitle);
    constexpr int count = 50;
    TestDir dir;
    QByteArrayList pairs;
    for (int i = 1; i <= count; ++i) {
        // With one shared title, 00001 Song and 00050 Song swap and so on, so every target is
        // another row's source; with own titles no target matches any existing name.
        const QByteArray title = sameTitle ? "Song" : "Song" + QByteArray::number(i);
        const QByteArray from = QByteArray::number(i).rightJustified(5, '0') + ' ' + title;
        const QByteArray to =
            QByteArray::number(count + 1 - i).rightJustified(5, '0') + ' ' + title;
        QVERIFY(dir.createRawFile(from + ".mp3", from + ".mp3"));
        // Prepended, so rows go from the highest number down. The count is even, so no file maps
        // to itself.
        pairs.prepend(from + ".mp3>" + to + ".mp3");
    }
    RenameEngine engine;
    QVERIFY(engine.prepare(dir.pathBytes(), requestsOf(dir, pairs)));
    engine.run();
    QCOMPARE(statusesOf(engine), std::vector<RenameStatus>(count, RenameStatus::Renamed));
    QCOMPARE(snapshot(dir), expectedFiles(pairs));
}

void TestRename::ignoringCasePlan_data()
{
    QTest::addColumn<QByteArrayList>("folder");
    QTest::addColumn<QByteArrayList>("renames");
    QTest::addColumn<std::vector<RenameStatus>>("statuses");
    QTest::addColumn<int>("cycles");

    using S = RenameStatus;
    QTest::newRow("case-change-goes-through-temporary")
        << QByteArrayList{"Song.MP3"} << QByteArrayList{"Song.MP3>Song.mp3"}
        << std::vector<S>{S::Pending} << 1;
    QTest::newRow("foreign-file-differing-in-case-collides")
        << QByteArrayList{"a.mp3", "B.MP3"} << QByteArrayList{"a.mp3>b.mp3"}
        << std::vector<S>{S::TargetExistsIgnoringCase} << 0;
    QTest::newRow("row-file-differing-in-case-is-followed")
        << QByteArrayList{"a.mp3", "B.MP3"} << QByteArrayList{"a.mp3>b.mp3", "B.MP3>c.mp3"}
        << std::vector<S>{S::Pending, S::Pending} << 0;
    QTest::newRow("targets-equal-ignoring-case")
        << QByteArrayList{"a.mp3", "b.mp3"} << QByteArrayList{"a.mp3>X.mp3", "b.mp3>x.mp3"}
        << std::vector<S>{S::Pending, S::DuplicateTarget} << 0;
}

void TestRename::ignoringCasePlan()
{
    QFETCH(QByteArrayList, folder);
    QFETCH(QByteArrayList, renames);
    QFETCH(std::vector<RenameStatus>, statuses);
    QFETCH(int, cycles);

    platform::FsTraits traits;
    // Forced caseless, so the plan is built as for such a volume without one on disk.
    traits.caseInsensitive = true;
    const renaming::RenameCheck check(std::vector<QByteArray>(folder.begin(), folder.end()),
                                      traits);
    std::vector<RenameRequest> requests;
    for (const QByteArray& pair : renames) {
        const int split = pair.indexOf('>');
        // Size and time are zero since nothing is read from disk.
        requests.push_back({pair.left(split), pair.mid(split + 1), 0, 0});
    }
    const renaming::RenamePlan plan =
        renaming::RenamePlan::build(requests, check, {}, QByteArrayLiteral(".tmp-"));
    std::vector<RenameStatus> got;
    int cyclesGot = 0;
    for (const renaming::RenamePlanRow& row : plan.rows())
        got.push_back(row.status);
    for (const renaming::RenameGroup& group : plan.groups())
        cyclesGot += group.cycle ? 1 : 0;
    QCOMPARE(got, statuses);
    QCOMPARE(cyclesGot, cycles);
}

void TestRename::caseChangeOnCaselessVolume()
{
    // A small FAT image mounted through its user-space driver, or a folder the environment names.
    QByteArray path = qgetenv("ORVEN_TEST_CASELESS_DIR");
    std::unique_ptr<FuseVolume> volume;
    if (path.isEmpty()) {
        volume = std::make_unique<FuseVolume>(FuseVolume::Kind::Fat);
        if (!volume->isMounted())
            QSKIP(volume->skipReason());
        path = QFile::encodeName(volume->path());
    }
    const QByteArray sub = path + "/orven-case-test";
    QVERIFY(QDir().mkpath(QFile::decodeName(sub)));
    for (const QByteArray name : {"Song.MP3", "a.mp3", "b.mp3"}) {
        QFile file(QFile::decodeName(sub + '/' + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // Results are gathered before the folder is removed and checked only afterwards, since a
    // failing check returns early and would leave it behind.
    const bool caseless = platform::probeFileSystem(sub).caseInsensitive;
    std::vector<RenameRequest> requests;
    for (const auto& [from, to] :
         {std::pair<QByteArray, QByteArray>{"Song.MP3", "Song.mp3"}, {"a.mp3", "B.mp3"}}) {
        platform::FileStat st;
        platform::SyncedFolder(sub).stat(from, &st);
        requests.push_back({from, to, st.size, st.mtimeNsec});
    }
    RenameEngine engine;
    const bool prepared = engine.prepare(sub, requests);
    engine.run();
    std::vector<QByteArray> names;
    platform::SyncedFolder(sub).readNames(&names);
    std::sort(names.begin(), names.end());
    QDir(QFile::decodeName(sub)).removeRecursively();
    QVERIFY(caseless);
    QVERIFY(prepared);
    QCOMPARE(
        statusesOf(engine),
        (std::vector<RenameStatus>{RenameStatus::Renamed, RenameStatus::TargetExistsIgnoringCase}));
    // Sorted bytewise, "Song.mp3" comes first because 'S' sorts before 'a'.
    QCOMPARE(names, (std::vector<QByteArray>{"Song.mp3", "a.mp3", "b.mp3"}));
}

void TestRename::readOnlyFolder()
{
    TestDir dir;
    // Permissions do not bind the superuser: a volume mounted read-only does.
    const QString ro = dir.filePath(QStringLiteral("ro"));
    QVERIFY(dir.createDir(QStringLiteral("ro")));
    const QByteArray path = QFile::encodeName(ro);
    // The superuser mounts a tmpfs on the folder so it can later be remounted read-only; if the
    // mount fails the test is skipped.
    if (runsAsRoot() &&
        !mountCommand({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), ro}))
        QSKIP("No read-only volume can be made here");
    const QByteArrayList pairs{"a.mp3>b.mp3", "b.mp3>a.mp3", "c.mp3>d.mp3"};
    std::vector<RenameRequest> requests;
    for (const QByteArray name : {"a.mp3", "b.mp3", "c.mp3"}) {
        QFile file(QFile::decodeName(path + '/' + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    for (const QByteArray& pair : pairs) {
        const int split = pair.indexOf('>');
        platform::FileStat st;
        platform::SyncedFolder(path).stat(pair.left(split), &st);
        requests.push_back({pair.left(split), pair.mid(split + 1), st.size, st.mtimeNsec});
    }
    // Locked only after the files are written and stat-ed, which both need the folder open; root
    // remounts read-only, other users drop write permission.
    const bool locked = runsAsRoot()
                            ? mountCommand({QStringLiteral("-o"), QStringLiteral("remount,ro"), ro})
                            : ::chmod(path.constData(), 0555) == 0;
    RenameEngine engine;
    // The engine runs only on a locked folder; if locking failed its statuses stay empty, but the
    // check on locked fails first.
    if (locked) {
        engine.prepare(path, requests);
        engine.run();
    }
    std::vector<QByteArray> names;
    platform::SyncedFolder(path).readNames(&names);
    // Unlocked before the checks so a failure does not leave a folder TestDir cannot remove; the
    // lazy umount detaches even if something is still open.
    if (runsAsRoot())
        mountCommand({QStringLiteral("-l"), ro}, QStringLiteral("umount"));
    else
        ::chmod(path.constData(), 0755);
    QVERIFY(locked);
    const RenameStatus expected =
        runsAsRoot() ? RenameStatus::ReadOnlyFileSystem : RenameStatus::PermissionDenied;
    // Every row fails, the swap included, and no file moved.
    QCOMPARE(statusesOf(engine), std::vector<RenameStatus>(3, expected));
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (std::vector<QByteArray>{"a.mp3", "b.mp3", "c.mp3"}));
}

void TestRename::fileRemovedBeforeRun_data()
{
    QTest::addColumn<QByteArray>("removed");
    QTest::addColumn<bool>("swaps");
    QTest::addColumn<std::vector<RenameStatus>>("statuses");
    QTest::addColumn<QByteArrayList>("after");

    using S = RenameStatus;
    // Rows: a and b swap, c moves on to d, e stands alone.
    QTest::newRow("lone-row") << QByteArray("e.mp3") << true
                              << std::vector<S>{S::Renamed, S::Renamed, S::Renamed,
                                                S::SourceVanished}
                              << QByteArrayList{"a.mp3>b.mp3", "b.mp3>a.mp3", "c.mp3>d.mp3"};
    // Without swaps, a goes first; b is then missing, so a is put back to its old name.
    QTest::newRow("second-of-a-swap-put-back")
        << QByteArray("b.mp3") << false
        << std::vector<S>{S::RolledBack, S::SourceVanished, S::Renamed, S::Renamed}
        << QByteArrayList{"a.mp3>a.mp3", "c.mp3>d.mp3", "e.mp3>f.mp3"};
    // A swap checks both files first and does nothing when one is gone.
    QTest::newRow("second-of-a-swap-never-swapped")
        << QByteArray("b.mp3") << true
        << std::vector<S>{S::BlockedBySkippedRow, S::SourceVanished, S::Renamed, S::Renamed}
        << QByteArrayList{"a.mp3>a.mp3", "c.mp3>d.mp3", "e.mp3>f.mp3"};
    // Removing the first file of the swap ends the same way in both modes: its row fails and b,
    // waiting on a's name, stays.
    for (const bool swaps : {false, true}) {
        QTest::addRow("first-of-a-swap-%s", swaps ? "swapping" : "temporary-names")
            << QByteArray("a.mp3") << swaps
            << std::vector<S>{S::SourceVanished, S::BlockedBySkippedRow, S::Renamed, S::Renamed}
            << QByteArrayList{"b.mp3>b.mp3", "c.mp3>d.mp3", "e.mp3>f.mp3"};
    }
}

void TestRename::fileRemovedBeforeRun()
{
    QFETCH(QByteArray, removed);
    QFETCH(bool, swaps);
    QFETCH(std::vector<RenameStatus>, statuses);
    QFETCH(QByteArrayList, after);

    TestDir dir;
    for (const QByteArray name : {"a.mp3", "b.mp3", "c.mp3", "e.mp3"})
        QVERIFY(dir.createRawFile(name, name));
    RenameEngine engine;
    engine.setSwapsAllowed(swaps);
    QVERIFY(engine.prepare(dir.pathBytes(), requestsOf(dir, {"a.mp3>b.mp3", "b.mp3>a.mp3",
                                                             "c.mp3>d.mp3", "e.mp3>f.mp3"})));
    // Removed after prepare and before run, so the listing still held it.
    QVERIFY(QFile::remove(dir.filePath(QString::fromLatin1(removed))));
    engine.run();
    QCOMPARE(statusesOf(engine), statuses);
    QCOMPARE(snapshot(dir), expectedFiles(after));
    // No journal is kept even after a row was put back.
    QVERIFY(!engine.journalKept());
}

void TestRename::fileChangedSinceListing()
{
    TestDir dir;
    QVERIFY(dir.createRawFile("a.mp3", "a"));
    QVERIFY(dir.createRawFile("b.mp3", "b"));
    std::vector<RenameRequest> requests = requestsOf(dir, {"a.mp3>c.mp3", "b.mp3>a.mp3"});
    // Rewritten after the listing: the content grows from 1 byte to 11, so the stat recorded in
    // the request no longer matches.
    QVERIFY(dir.createRawFile("a.mp3", "grown since"));
    RenameEngine engine;
    QVERIFY(engine.prepare(dir.pathBytes(), requests));
    engine.run();
    QCOMPARE(statusesOf(engine), (std::vector<RenameStatus>{RenameStatus::SourceChanged,
                                                            RenameStatus::BlockedBySkippedRow}));
    QCOMPARE(snapshot(dir).keys(), (QByteArrayList{"a.mp3", "b.mp3"}));
}

void TestRename::secondRunRefused()
{
    TestDir dir;
    QVERIFY(dir.createRawFile("a.mp3", "a.mp3"));
    QVERIFY(dir.createRawFile("b.mp3", "b.mp3"));
    RenameEngine first;
    QVERIFY(first.prepare(dir.pathBytes(), requestsOf(dir, {"a.mp3>b.mp3", "b.mp3>a.mp3"})));
    // One step of the swap leaves the journal file in the folder while steps remain.
    QVERIFY(first.runStep());
    QVERIFY(dir.exists(QString::fromLatin1(renaming::RenameJournal::fileName())));

    RenameEngine second;
    // Prepare is refused while the first run's journal is there, and run still fills a status for
    // the row.
    QVERIFY(!second.prepare(dir.pathBytes(), requestsOf(dir, {"a.mp3>c.mp3"})));
    second.run();
    // The first run is alive: the second is told so, not that a run waits to be recovered.
    QCOMPARE(statusesOf(second), std::vector<RenameStatus>{RenameStatus::RunGoingOn});

    // The first run goes on undisturbed and completes the swap.
    first.run();
    QCOMPARE(snapshot(dir), expectedFiles({"a.mp3>b.mp3", "b.mp3>a.mp3"}));
}

void TestRename::longListCheck_data()
{
    QTest::addColumn<std::vector<QByteArray>>("folder");
    QTest::addColumn<std::vector<RenameRequest>>("rows");
    QTest::addColumn<std::vector<RenameStatus>>("statuses");
    QTest::addColumn<std::vector<int>>("holders");

    // Thousands of rows, so the names fill tables far past any first size and collide.
    constexpr int Count = 3000;
    const auto name = [](int i) { return "n" + QByteArray::number(i) + ".mp3"; };
    std::vector<QByteArray> files;
    for (int i = 0; i < Count; ++i)
        files.push_back(name(i));

    // Row i renames file i to the name of file i + 1, the last one to `lastTarget`.
    const auto chain = [&](const QByteArray& lastTarget, bool backwards) {
        std::vector<RenameRequest> rows;
        // With lastTarget free every row can go ahead; row i's target is held by row i + 1.
        for (int i = 0; i < Count; ++i)
            rows.push_back({name(i), i + 1 < Count ? name(i + 1) : lastTarget, 0, 0});
        if (backwards)
            std::reverse(rows.begin(), rows.end());
        return rows;
    };
    const auto ordered = [](std::vector<RenameStatus> statuses, bool backwards) {
        if (backwards)
            std::reverse(statuses.begin(), statuses.end());
        return statuses;
    };

    // A chain ending on a foreign file: the last row hits it and every earlier row is blocked in
    // turn.
    std::vector<RenameStatus> blocked(Count, RenameStatus::BlockedBySkippedRow);
    blocked.back() = RenameStatus::TargetExists;
    std::vector<int> none(Count, -1);
    std::vector<int> next(Count, -1);
    std::vector<int> nextBackwards(Count, -1);
    for (int i = 0; i + 1 < Count; ++i) {
        next[size_t(i)] = i + 1;
        // Reversed, row j is original row 2999 - j, whose target is held at index j - 1; index 0
        // renames to the last target and keeps -1.
        nextBackwards[size_t(Count - 1 - i)] = Count - 2 - i;
    }
    std::vector<QByteArray> withForeign = files;
    withForeign.push_back("foreign.mp3");

    for (const bool backwards : {false, true}) {
        const QByteArray order = backwards ? "/backwards" : "/in-order";
        QTest::newRow("chain-ends-free" + order)
            << files << chain("free.mp3", backwards)
            << std::vector<RenameStatus>(Count, RenameStatus::Pending)
            << (backwards ? nextBackwards : next);
        QTest::newRow("chain-ends-on-foreign-file" + order)
            << withForeign << chain("foreign.mp3", backwards) << ordered(blocked, backwards)
            << none;
    }

    // Pairs of rows want one name: the first of each pair gets it.
    std::vector<RenameRequest> pairs;
    std::vector<RenameStatus> pairStatuses;
    for (int i = 0; i < Count; ++i) {
        // i / 2 gives rows 0 and 1 the name t0.mp3, rows 2 and 3 t1.mp3, and so on; odd rows lose.
        pairs.push_back({name(i), "t" + QByteArray::number(i / 2) + ".mp3", 0, 0});
        pairStatuses.push_back(i % 2 ? RenameStatus::DuplicateTarget : RenameStatus::Pending);
    }
    QTest::newRow("duplicate-targets") << files << pairs << pairStatuses << none;

    // Every file listed twice: the second row of each is refused.
    std::vector<RenameRequest> twice;
    std::vector<RenameStatus> twiceStatuses;
    for (int i = 0; i < Count; ++i) {
        // Rows 0 and 1 both rename n0.mp3, each to its own target; the second row of each pair is
        // refused.
        twice.push_back({name(i / 2), "u" + QByteArray::number(i) + ".mp3", 0, 0});
        twiceStatuses.push_back(i % 2 ? RenameStatus::DuplicateSource : RenameStatus::Pending);
    }
    QTest::newRow("duplicate-sources") << files << twice << twiceStatuses << none;
}

void TestRename::longListCheck()
{
    QFETCH(std::vector<QByteArray>, folder);
    QFETCH(std::vector<RenameRequest>, rows);
    QFETCH(std::vector<RenameStatus>, statuses);
    QFETCH(std::vector<int>, holders);

    const renaming::RenameCheck check(folder, platform::FsTraits());
    const renaming::RenameCheck::Result result = check.check(rows);
    // result.status and result.holder run parallel to the rows; -1 is expected where no row holds
    // the target.
    QCOMPARE(result.status, statuses);
    QCOMPARE(result.holder, holders);
}

QTEST_GUILESS_MAIN(TestRename)

#include "tst_rename.moc"
