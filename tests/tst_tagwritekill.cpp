/*
 * Runs this same binary as a child under strace, in one of two modes picked by main's arguments: a
 * rename run that also writes track tags, or a recovery that finishes or rolls back from the
 * journal. Each test slot makes ten files of set tag kinds, has strace kill the child at a chosen
 * call, settles what is left with settleKilledRun, and checks every file with checkFiles. One slot
 * reads a trace log for the order of journal syncs and writes. Another undoes a finished recovery
 * through RenameUndo and RenameEngine. cleanup empties the pending-runs folder after each test and
 * after each loop pass.
 */
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameJournal.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/RunHistory.h"
#include "core/rename/RunRecorder.h"
#include "tests/support/KillRun.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TagFiles.h"
#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using renaming::RenameJournal;
using renaming::RenameRecovery;
using namespace killrun;

// Runs that rename and write tags, killed at reproducible points (strace stops the child at the
// k-th call of one system call), then finished or rolled back from their journal: every file
// must be whole under its old or its new name, its audio unchanged, its tags old or new with
// its name.
namespace {

// main compares argv[1] with these two markers to pick the child mode; any other argument list
// runs the test object.
const QByteArray kChildArgument = QByteArrayLiteral("--tag-child");
const QByteArray kRecoveryArgument = QByteArrayLiteral("--recovery-child");
// Lets a test ask whether a killed run or recovery left its journal in the folder.
const QString kJournal = QString::fromLatin1(RenameJournal::fileName());

// Tags written in place and as copies, with and without ID3v1, and one the run must leave alone.
const QByteArrayList kKinds{"v23-padded",   "v24-padded",    "v23-unpadded",    "untagged",
                            "v1-only",      "v23-padded-v1", "v24-unpadded-v1", "v22",
                            "v24-padded-2", "v23-unpadded-2"};

// Maps the "-2" copies to their base kind so they get the same bytes: "v24-padded-2" gives
// "v24-padded". "v22" ends in "22", not "-2", so it stays as it is.
QByteArray kindOf(const QByteArray& name)
{
    return name.endsWith("-2") ? name.chopped(2) : name;
}

// Builds "old>new" pairs in kKinds order; the new name is the 1-based index, padded to two digits,
// then a space and the old name. Index 0 gives "v23-padded.mp3>01 v23-padded.mp3", and index 9
// gives "…>10 v23-unpadded-2.mp3". checkFiles relies on pairs[i] matching kKinds[i].
QByteArrayList runPairs()
{
    QByteArrayList pairs;
    for (int i = 0; i < kKinds.size(); ++i)
        pairs << kKinds[i] + ".mp3>" + QByteArray::number(i + 1).rightJustified(2, '0') + ' ' +
                     kKinds[i] + ".mp3";
    return pairs;
}

// The text before the first '>' of a runPairs entry.
QByteArray oldName(const QByteArray& pair)
{
    return pair.left(pair.indexOf('>'));
}

// The text after the first '>' of a runPairs entry.
QByteArray newName(const QByteArray& pair)
{
    return pair.mid(pair.indexOf('>') + 1);
}

// Each file holds the bytes of its base kind, so the two "-2" files match their originals byte for
// byte under other names. Stops at the first file that cannot be made.
bool createRunFiles(TestDir& dir)
{
    for (const QByteArray& kind : kKinds) {
        if (!dir.createFile(QString::fromLatin1(kind + ".mp3"), tagfiles::fileOfKind(kindOf(kind))))
            return false;
    }
    return true;
}

// The child of a run. It exits 2 if the engine refuses to prepare and 3 if it kept its journal.
// The parent expects 0 from an uninterrupted run, so a run that ends but leaves a journal fails
// there.
int runChild(const QByteArray& path)
{
    // Qt's test mode moves the standard locations, so the child uses the same pending-runs folder
    // as the parent, which also enables test mode.
    QStandardPaths::setTestModeEnabled(true);
    renaming::RenameEngine engine;
    engine.setWritesTrackTags(true);
    if (!engine.prepare(path, renametest::requestsOf(path, runPairs())))
        return 2;
    engine.run();
    return engine.journalKept() ? 3 : 0;
}

// The child of a recovery. It exits 2 if the journal does not load as Ok and 3 if the journal is
// still there after carrying out the action.
int runRecoveryChild(const QByteArray& path, bool finish)
{
    QStandardPaths::setTestModeEnabled(true);
    RenameRecovery recovery(path);
    if (recovery.load() != RenameJournal::Load::Ok)
        return 2;
    recovery.carryOut(finish ? RenameRecovery::Action::Finish : RenameRecovery::Action::RollBack);
    return recovery.journalRemoved() ? 0 : 3;
}

// The run, or with `recovery` ("finish" or "rollback") a recovery, traced in a child.
int traceChild(const QStringList& straceOptions, const TestDir& dir,
               const QString& recovery = QString())
{
    // Arguments are the mode marker, the folder and, for a recovery only, the action word. That
    // word makes argc 4, which is how main tells the two modes apart.
    QStringList arguments{
        QString::fromLatin1(recovery.isEmpty() ? kChildArgument : kRecoveryArgument), dir.path()};
    if (!recovery.isEmpty())
        arguments << recovery;
    // The result is the child's exit status as the tests read it: 0, or -9 or 137 after a SIGKILL.
    return killrun::traceSelf(straceOptions, arguments);
}

// Empty when every file is whole where `atNew` says, with the tags that go with its name.
QString checkFiles(const TestDir& dir, bool atNew)
{
    // The listing includes hidden files, so a leftover journal or temporary file makes the count
    // differ from the ten pairs and fails at once.
    const QByteArrayList pairs = runPairs();
    const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (names.size() != pairs.size())
        return QStringLiteral("the folder holds %1").arg(names.join(QStringLiteral(", ")));
    for (int i = 0; i < pairs.size(); ++i) {
        const QByteArray kind = kindOf(kKinds[i]);
        const QByteArray original = tagfiles::fileOfKind(kind);
        // Only the expected name is read. A file sitting under the other name is already caught by
        // the count check or by this read coming back empty.
        const QByteArray name = atNew ? newName(pairs[i]) : oldName(pairs[i]);
        const QByteArray now = dir.read(QString::fromLatin1(name));
        const QString what = QString::fromLatin1(name) + QStringLiteral(": ");
        // An empty read counts as missing.
        if (now.isEmpty())
            return what + QStringLiteral("missing");
        // Tag writes may change the tags but never the audio bytes.
        if (tagfiles::audio(now) != tagfiles::audio(original))
            return what + QStringLiteral("audio changed");
        // Refused kinds and files still at their old names must keep every tag as it was, down to
        // whether an ID3v2 tag exists at all.
        if (tagfiles::isRefusedKind(kind) || !atNew) {
            if (tagfiles::trackText(now) != tagfiles::trackText(original) ||
                tagfiles::v1Track(now) != tagfiles::v1Track(original) ||
                tagfiles::hasId3v2(now) != tagfiles::hasId3v2(original))
                return what + QStringLiteral("old tags expected, track ") +
                       QString::fromLatin1(tagfiles::trackText(now));
            continue;
        }
        // The new track text is index+1 over the number of pairs: the third file must read "3/10".
        const QByteArray track = QByteArray::number(i + 1) + '/' + QByteArray::number(pairs.size());
        // An ID3v1 track is expected only where the original had one; otherwise v1Track must stay
        // -1, so no ID3v1 tag may be added.
        const int v1 = tagfiles::v1Track(original) >= 0 ? i + 1 : -1;
        if (tagfiles::trackText(now) != track || tagfiles::v1Track(now) != v1)
            return what + QStringLiteral("new tags expected, track ") +
                   QString::fromLatin1(tagfiles::trackText(now));
    }
    return QString();
}

} // namespace

class TestTagWriteKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void oldBytesAreDurableBeforeTheWrite();
    void killedAtSeededPoints_data();
    void killedAtSeededPoints();
    void killedRecoveryIsRecoveredAgain();
    void finishedRecoveryIsUndone_data();
    void finishedRecoveryIsUndone();

private:
    // Every slot except initTestCase and cleanup skips when this is false.
    bool m_haveStrace = false;
};

void TestTagWriteKill::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The slots need strace on the PATH to trace and kill the child.
    m_haveStrace = !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
    // Clears pending runs left by an earlier process before the first test.
    cleanup();
}

void TestTagWriteKill::cleanup()
{
    // Qt calls this after each test function; the kill loops also call it after each pass, so one
    // pass's pending run never reaches the next.
    QDir(renaming::pendingRunsDir()).removeRecursively();
}

// Every write into a file is preceded by a sync of the journal, with no other write to a file
// of the run in between: the record of its old bytes is on the disk first.
void TestTagWriteKill::oldBytesAreDurableBeforeTheWrite()
{
    if (!m_haveStrace)
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    TestDir dir;
    QVERIFY(createRunFiles(dir));
    // The log sits beside the test folder, not inside it, so it does not add to the file count
    // checkFiles makes.
    const QString log = dir.path() + QStringLiteral(".log");
    QCOMPARE(traceChild({QStringLiteral("-o"), log, QStringLiteral("-e"),
                         QStringLiteral("trace=pwrite64,fdatasync,openat")},
                        dir),
             0);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    file.remove();
    QString journalFd;
    int writes = 0;
    bool journalSynced = false;
    for (const QString& line : lines) {
        // The journal is the file opened with O_CREAT|O_EXCL; strace prints the returned
        // descriptor after the last " = ".
        if (line.contains(QStringLiteral(".orven-rename-journal\", O_RDWR|O_CREAT|O_EXCL")))
            journalFd = line.section(QStringLiteral(" = "), -1).trimmed();
        // Once an fdatasync of that descriptor is seen, the flag stays set for the rest of the
        // log.
        if (!journalFd.isEmpty() &&
            line.contains(QStringLiteral("fdatasync(") + journalFd + QLatin1Char(')')))
            journalSynced = true;
        if (line.contains(QStringLiteral("pwrite64("))) {
            // A pwrite64 seen before the journal's first sync fails the test, and the failing
            // strace line is printed.
            QVERIFY2(journalSynced, qPrintable(line));
            ++writes;
        }
    }
    QVERIFY(!journalFd.isEmpty());
    QCOMPARE(writes, 5); // the TRCK of three tags in place, and two ID3v1 bytes with them
    QCOMPARE(checkFiles(dir, true), QString());
}

void TestTagWriteKill::killedAtSeededPoints_data()
{
    QTest::addColumn<bool>("fallback");
    QTest::newRow("swaps") << false;
    QTest::newRow("volume-refusing-swaps") << true;
}

void TestTagWriteKill::killedAtSeededPoints()
{
    if (!m_haveStrace)
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    QFETCH(bool, fallback);
    // The seed appears in every failure message, so a failing draw can be run again.
    const quint32 seed = killSeed();
    QRandomGenerator random(seed);
    const QStringList kinds{QStringLiteral("pwrite64"),  QStringLiteral("fdatasync"),
                            QStringLiteral("fsync"),     QStringLiteral("write"),
                            QStringLiteral("renameat2"), QStringLiteral("unlinkat"),
                            QStringLiteral("openat"),    QStringLiteral("mknodat")};
    QStringList injection;
    // Every renameat2 fails with EINVAL, so the run has to finish without it.
    if (fallback)
        injection << QStringLiteral("-e") << QStringLiteral("inject=renameat2:error=EINVAL");

    // How many calls of each kind a whole run makes.
    QMap<QString, int> counts;
    {
        // A dry run, traced but never killed, that counts each call kind so the kill points below
        // are drawn inside the run.
        TestDir dir;
        QVERIFY(createRunFiles(dir));
        const QString log = dir.path() + QStringLiteral(".log");
        QCOMPARE(traceChild(QStringList{QStringLiteral("-o"), log, QStringLiteral("-e"),
                                        QStringLiteral("trace=") + kinds.join(QLatin1Char(','))} +
                                injection,
                            dir),
                 0);
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n')) {
            for (const QString& kind : kinds) {
                // A name counts only at the start of a line or after a space, so it cannot match
                // as the tail of a longer call name.
                if (line.contains(' ' + kind.toLatin1() + '(') ||
                    line.startsWith(kind.toLatin1() + '('))
                    ++counts[kind];
            }
        }
        file.remove();
        // The dry run must also leave every file at its new name with its new tags.
        QCOMPARE(checkFiles(dir, true), QString());
    }

    const int kills = 80;
    int recovered = 0;
    for (int iteration = 0; iteration < kills; ++iteration) {
        const QString kind = kinds[int(random.bounded(quint32(kinds.size())))];
        // Draws a kill point from 1 to the call count. qMax keeps the bound at least 1: a kind the
        // run never calls gives when 1, the injection never fires and the run ends normally.
        const int when = 1 + int(random.bounded(quint32(qMax(1, counts.value(kind)))));
        const bool finish = random.bounded(2u) == 0;
        const QString where =
            QStringLiteral("seed %1, kill %2: %3 #%4, %5")
                .arg(seed)
                .arg(iteration)
                .arg(kind)
                .arg(when)
                .arg(finish ? QStringLiteral("finish") : QStringLiteral("roll back"));
        TestDir dir;
        QVERIFY(createRunFiles(dir));
        // With fallback, renameat2 is also traced so that the EINVAL injection added below applies
        // to it as well.
        const QStringList options{
            QStringLiteral("-o"),
            QStringLiteral("/dev/null"),
            QStringLiteral("-e"),
            QStringLiteral("trace=") + kind + (fallback ? QStringLiteral(",renameat2") : QString()),
            QStringLiteral("-e"),
            QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(kind).arg(when)};
        const int exit = traceChild(options + injection, dir);
        // 0 means the kill point was never reached; -9 and 137 are the two forms of a SIGKILL
        // exit.
        QVERIFY2(exit == 0 || exit == -9 || exit == 137, qPrintable(where));

        Settled settled = Settled::NoJournal;
        // settleKilledRun returns error text, empty on success, and reports through settled what
        // it found.
        const QString error = settleKilledRun(dir, finish, &settled);
        QVERIFY2(error.isEmpty(), qPrintable(where + QStringLiteral(": ") + error));
        // After a recovery the files follow the action chosen. If nothing was renamed they stay at
        // the old names. In any other case the first pair's new name decides, and checkFiles then
        // requires every other file to agree.
        bool atNew = finish;
        if (settled == Settled::Recovered)
            ++recovered;
        else if (settled == Settled::NothingRenamed)
            atNew = false;
        else
            atNew = dir.exists(QString::fromLatin1(newName(runPairs().front())));
        const QString wrong = checkFiles(dir, atNew);
        QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + wrong));
        cleanup();
    }
    qInfo("%d kills, %d recovered from their journal", kills, recovered);
    // More than a third of the kills must leave a journal to recover: for 80 kills, more than 26.
    // Otherwise most draws missed the part of the run under test.
    QVERIFY(recovered > kills / 3);
}

// The run killed while it writes tags, then its recovery killed too (after it wrote some tags of
// its own), then recovered once more, either way.
void TestTagWriteKill::killedRecoveryIsRecoveredAgain()
{
    if (!m_haveStrace)
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    const quint32 seed = killSeed();
    QRandomGenerator random(seed);
    // Only four call kinds are used here.
    const QStringList kinds{QStringLiteral("pwrite64"), QStringLiteral("fdatasync"),
                            QStringLiteral("renameat2"), QStringLiteral("unlinkat")};
    const int kills = 30;
    int twice = 0;
    for (int iteration = 0; iteration < kills; ++iteration) {
        const bool firstFinish = random.bounded(2u) == 0;
        const bool finish = random.bounded(2u) == 0;
        const QString kind = kinds[int(random.bounded(quint32(kinds.size())))];
        // The run dies at pwrite64 number 2 to 5, so at least one tag write has already gone
        // through.
        const int runWhen = 2 + int(random.bounded(4u));
        const int recoveryWhen = 1 + int(random.bounded(4u));
        const QString where =
            QStringLiteral("seed %1, kill %2: run at pwrite64 #%3, %4 at %5 "
                           "#%6, then %7")
                .arg(seed)
                .arg(iteration)
                .arg(runWhen)
                .arg(firstFinish ? QStringLiteral("finish") : QStringLiteral("roll back"))
                .arg(kind)
                .arg(recoveryWhen)
                .arg(finish ? QStringLiteral("finish") : QStringLiteral("roll back"));
        TestDir dir;
        QVERIFY(createRunFiles(dir));
        // The exit status is not checked; the journal left behind is what matters.
        traceChild({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                    QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                    QStringLiteral("inject=pwrite64:signal=SIGKILL:when=%1").arg(runWhen)},
                   dir);
        QVERIFY2(dir.exists(kJournal), qPrintable(where));
        // The recovery uses firstFinish and may itself be killed at recoveryWhen.
        const int exit = traceChild(
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
             QStringLiteral("trace=") + kind, QStringLiteral("-e"),
             QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(kind).arg(recoveryWhen)},
            dir, firstFinish ? QStringLiteral("finish") : QStringLiteral("rollback"));
        bool atNew = finish;
        // A recovery that exited 0 and removed its journal was never killed, so the files follow
        // its own action. Otherwise the second recovery, with finish, decides the outcome.
        if (exit == 0 && !dir.exists(kJournal)) {
            atNew = firstFinish;
        } else {
            ++twice;
            Settled settled = Settled::NoJournal;
            const QString error = settleKilledRun(dir, finish, &settled);
            QVERIFY2(error.isEmpty(), qPrintable(where + QStringLiteral(": ") + error));
        }
        const QString wrong = checkFiles(dir, atNew);
        QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + wrong));
        cleanup();
    }
    qInfo("%d runs, %d recoveries killed and recovered again", kills, twice);
    // For 30 runs, more than 10 recoveries must have been killed and recovered again.
    QVERIFY(twice > kills / 3);
}

void TestTagWriteKill::finishedRecoveryIsUndone_data()
{
    QTest::addColumn<int>("when");
    // Killed before any tag, amid those written in place, and at the end of the copies.
    QTest::newRow("before-the-tags") << 1;
    QTest::newRow("amid-the-tags") << 3;
    QTest::newRow("after-the-last-write-in-place") << 5;
}

// The recovery records the run with what the tags held before: an undo puts them back.
void TestTagWriteKill::finishedRecoveryIsUndone()
{
    if (!m_haveStrace)
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    QFETCH(int, when);
    TestDir dir;
    QVERIFY(createRunFiles(dir));
    traceChild({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                QStringLiteral("trace=pwrite64"), QStringLiteral("-e"),
                QStringLiteral("inject=pwrite64:signal=SIGKILL:when=%1").arg(when)},
               dir);
    // This recovery runs in this process, untraced, and must finish.
    RenameRecovery recovery(dir.pathBytes());
    QCOMPARE(recovery.load(), RenameJournal::Load::Ok);
    recovery.carryOut(RenameRecovery::Action::Finish);
    QVERIFY(recovery.journalRemoved());
    // Records the finished recovery in the run history; an empty string means success. The undo
    // below reads from that history.
    QCOMPARE(runrecorder::recordRecovery(recovery), QString());
    QCOMPARE(checkFiles(dir, true), QString());

    // The undo takes its lock, loads and judges the history, and marks the run as being undone;
    // then an engine given the undo's tag targets renames back and writes the old tags.
    renaming::RenameUndo undo(dir.pathBytes());
    QVERIFY(undo.lock());
    QCOMPARE(undo.load(), renaming::RunHistory::Load::Ok);
    QVERIFY(undo.judge());
    QCOMPARE(undo.markUndoing(), 0);
    renaming::RenameEngine engine;
    engine.setTagTargets(undo.tagTargets());
    QVERIFY(engine.prepare(dir.pathBytes(), undo.requests()));
    engine.run();
    QCOMPARE(undo.settle(engine.requests(), engine.results()), 0);
    QCOMPARE(checkFiles(dir, false), QString());
    // cleanup does not touch the history folder, so it is emptied here.
    QDir(renaming::RunHistory::historyDir()).removeRecursively();
}

// Child modes are chosen by exact argument count and marker; the test run gets the same argc and
// argv, so Qt's test options still apply.
int main(int argc, char* argv[])
{
    if (argc == 4 && argv[1] == kRecoveryArgument) {
        QCoreApplication app(argc, argv);
        return runRecoveryChild(QByteArray(argv[2]), QByteArray(argv[3]) == "finish");
    }
    if (argc == 3 && argv[1] == kChildArgument) {
        QCoreApplication app(argc, argv);
        return runChild(QByteArray(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestTagWriteKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tagwritekill.moc"
