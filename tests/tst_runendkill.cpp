// The built program killed at the end of a run, under strace: the run is in the folder's history
// once whatever the recovery does, and a playlist write cut short leaves nothing behind once the
// next run has looked at the folder. Also the rule that decides which leftover may go.
#include "core/ProgramFolders.h"
#include "core/rename/RenameJournal.h"
#include "core/rename/RunHistory.h"
#include "platform/MomentaryFile.h"
#include "platform/SyncedFolder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QStringList kTracks{QStringLiteral("00001 Song.mp3"), QStringLiteral("00002 Song.mp3"),
                          QStringLiteral("00003 Song.mp3"), QStringLiteral("00004 Song.mp3")};

bool makeTracks(TestDir& dir)
{
    for (const QString& name : kTracks) {
        if (!dir.createFile(name, "content of " + name.toUtf8()))
            return false;
    }
    return true;
}

constexpr int kKilled = -9;

// The built program under strace, which `filter` tells where to kill it: kKilled when it was.
int killedRun(const QStringList& filter, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("strace"), QStringList{QStringLiteral("-f"), QStringLiteral("-o"),
                                                        QStringLiteral("/dev/null")} +
                                                filter + QStringList{programPath()} + arguments);
    if (!process.waitForFinished(60000))
        return -1;
    // strace ends by the signal that ended the program.
    return process.exitStatus() == QProcess::CrashExit ? kKilled : process.exitCode();
}

// The runs the folder's history holds: how many files each renamed.
QList<int> historyOf(const TestDir& dir)
{
    renaming::RunHistory history(dir.pathBytes());
    history.load();
    QList<int> files;
    for (const renaming::RecordedRun& run : history.runs())
        files << int(run.files.size());
    return files;
}

} // namespace

class TestRunEndKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordedOnce_data();
    void recordedOnce();
    void playlistLeftoverGoesWithTheNextRun();
    void onlyAbandonedLeftoversGo_data();
    void onlyAbandonedLeftoversGo();
};

void TestRunEndKill::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    if (!QFile::exists(programPath()))
        QSKIP("the program is not built");
    // The history is read where the program writes it: isolated-home.sh gave this test a data
    // folder of its own.
    QStandardPaths::setTestModeEnabled(false);
    programfolders::setProgramNames();
}

void TestRunEndKill::recordedOnce_data()
{
    const QString journal = QString::fromLatin1(renaming::RenameJournal::fileName());
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QString>("recovery");
    QTest::addColumn<QList<int>>("history");
    const QStringList atJournalRemoval{
        QStringLiteral("-P"), journal,
        QStringLiteral("-e"), QStringLiteral("trace=unlinkat"),
        QStringLiteral("-e"), QStringLiteral("inject=unlinkat:signal=SIGKILL:when=1")};
    // The journal is gone; the run's record in the user's data folder is removed next.
    const QStringList afterJournalRemoval{QStringLiteral("-e"), QStringLiteral("trace=unlink"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("inject=unlink:signal=SIGKILL:when=1")};
    QTest::newRow("killed-at-journal-removal-finished")
        << atJournalRemoval << QStringLiteral("finish") << QList<int>{4};
    QTest::newRow("killed-at-journal-removal-rolled-back")
        << atJournalRemoval << QStringLiteral("rollback") << QList<int>{};
    QTest::newRow("killed-after-journal-removal")
        << afterJournalRemoval << QString() << QList<int>{4};
}

void TestRunEndKill::recordedOnce()
{
    QFETCH(QStringList, filter);
    QFETCH(QString, recovery);
    QFETCH(QList<int>, history);
    TestDir dir;
    QVERIFY(makeTracks(dir));
    QCOMPARE(killedRun(filter, {QStringLiteral("--rename"), dir.path(), QStringLiteral("--start"),
                                QStringLiteral("5")}),
             kKilled);
    QCOMPARE(dir.exists(QString::fromLatin1(renaming::RenameJournal::fileName())),
             !recovery.isEmpty());
    if (!recovery.isEmpty()) {
        const Outcome recovered =
            runProgram(programPath(), {QStringLiteral("--recover"), dir.path(), recovery});
        QVERIFY2(recovered.code == 0, qPrintable(recovered.out + recovered.err));
    }
    QCOMPARE(historyOf(dir), history);
    // The history and the folder agree: an undo takes the files back, or finds no run.
    const Outcome undone = runProgram(programPath(), {QStringLiteral("--undo"), dir.path()});
    QCOMPARE(undone.code, history.isEmpty() ? 1 : 0);
    for (const QString& name : kTracks)
        QCOMPARE(dir.read(name), "content of " + name.toUtf8());
}

// Killed as the playlist takes its place: the file written beside it stays until the next run.
void TestRunEndKill::playlistLeftoverGoesWithTheNextRun()
{
    TestDir dir;
    QVERIFY(makeTracks(dir));
    // Four renames, then the playlist's.
    QCOMPARE(
        killedRun({QStringLiteral("-e"), QStringLiteral("trace=renameat2"), QStringLiteral("-e"),
                   QStringLiteral("inject=renameat2:signal=SIGKILL:when=5")},
                  {QStringLiteral("--rename"), dir.path(), QStringLiteral("--start"),
                   QStringLiteral("5"), QStringLiteral("--playlist"),
                   dir.filePath(QStringLiteral("list.m3u8"))}),
        kKilled);
    const auto leftovers = [&dir] {
        return QDir(dir.path())
            .entryList({QStringLiteral(".orven-new-*")}, QDir::Files | QDir::Hidden);
    };
    QCOMPARE(leftovers().size(), 1);
    const Outcome next = runProgram(programPath(), {QStringLiteral("--rename"), dir.path()});
    QVERIFY2(next.code == 0, qPrintable(next.err));
    QCOMPARE(leftovers(), QStringList());
    QVERIFY(!dir.exists(QStringLiteral("list.m3u8")));
}

void TestRunEndKill::onlyAbandonedLeftoversGo_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("goes");
    QTest::newRow("abandoned-write") << QStringLiteral("abandoned") << true;
    QTest::newRow("abandoned-probe") << QStringLiteral("probe") << true;
    QTest::newRow("being-written") << QStringLiteral("held") << false;
    QTest::newRow("not-our-pattern") << QStringLiteral("other-name") << false;
    QTest::newRow("symbolic-link") << QStringLiteral("link") << false;
    QTest::newRow("fifo") << QStringLiteral("fifo") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
}

void TestRunEndKill::onlyAbandonedLeftoversGo()
{
    QFETCH(QString, what);
    QFETCH(bool, goes);
    TestDir dir;
    const platform::SyncedFolder folder(dir.pathBytes());
    QVERIFY(dir.createFile(QStringLiteral("target.mp3"), "a track"));
    platform::MomentaryFile held;
    QByteArray name = platform::MomentaryFile::replacementPrefix() + "1f2e";
    if (what == QStringLiteral("held") || what == QStringLiteral("abandoned") ||
        what == QStringLiteral("probe")) {
        QCOMPARE(held.create(folder, what == QStringLiteral("probe")
                                         ? platform::MomentaryFile::probePrefix()
                                         : platform::MomentaryFile::replacementPrefix()),
                 0);
        name = held.name();
        if (what != QStringLiteral("held"))
            held.close();
    } else if (what == QStringLiteral("other-name")) {
        name = platform::MomentaryFile::replacementPrefix() + "mine";
        QVERIFY(dir.createRawFile(name, "a file of the user"));
    } else if (what == QStringLiteral("link")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target.mp3")),
                            dir.filePath(QString::fromLatin1(name))));
    } else if (what == QStringLiteral("fifo")) {
        QCOMPARE(
            QProcess::execute(QStringLiteral("mkfifo"), {dir.filePath(QString::fromLatin1(name))}),
            0);
    } else {
        QVERIFY(dir.createDir(QString::fromLatin1(name)));
    }
    std::vector<QByteArray> names;
    QCOMPARE(folder.readNames(&names), 0);
    QCOMPARE(platform::MomentaryFile::removeAbandoned(folder, names), goes ? 1 : 0);
    QCOMPARE(dir.exists(QString::fromLatin1(name)), !goes);
    QCOMPARE(dir.read(QStringLiteral("target.mp3")), QByteArray("a track"));
}

QTEST_GUILESS_MAIN(TestRunEndKill)

#include "tst_runendkill.moc"
