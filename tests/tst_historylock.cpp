#include "core/ProgramFolders.h"
#include "core/UndoTexts.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/RunHistory.h"
#include "core/rename/RunRecorder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using renaming::RecordedRun;
using renaming::RunHistory;
using namespace renametest;

namespace {

// The user's data folder of this test and of the program it starts, so both keep their
// histories in one place and neither in the user's own.
QTemporaryDir* dataHome()
{
    static QTemporaryDir dir;
    return &dir;
}

// The built program, run on the command line with the test's data folder.
class Program
{
public:
    void start(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome()->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        m_process.setProcessEnvironment(environment);
        m_process.start(programPath(), arguments);
    }
    bool finish()
    {
        return (isDone() || m_process.waitForFinished(60000)) &&
               m_process.exitStatus() == QProcess::NormalExit;
    }
    bool isDone() const { return m_process.state() == QProcess::NotRunning; }
    int code() const { return m_process.exitCode(); }
    QString err() { return QString::fromUtf8(m_process.readAllStandardError()); }

    // True while it waits for a lock another process holds (the kernel's list of locks marks
    // a waiter with "->").
    bool waitsForALock() const
    {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        const QByteArray pid = QByteArray::number(m_process.processId());
        for (const QByteArray& line : locks.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() > 5 && words[1] == "->" && words[5] == pid)
                return true;
        }
        return false;
    }

private:
    QProcess m_process;
};

QString runAndRecord(const QByteArray& path, const QByteArrayList& pairs)
{
    renaming::RenameEngine engine;
    if (!engine.prepare(path, requestsOf(path, pairs)))
        return QStringLiteral("run refused");
    engine.run();
    return runrecorder::recordRun(path, engine.requests(), engine.results());
}

// Each run of the history: its state and how many of its files are not back.
QStringList runsOf(const QByteArray& path)
{
    RunHistory history(path);
    history.load();
    QStringList runs;
    for (const RecordedRun& run : history.runs())
        runs << QStringLiteral("%1:%2").arg(int(run.state)).arg(run.leftAlone());
    return runs;
}

const QString kDone1 = QStringLiteral("0:1");
const QString kDone2 = QStringLiteral("0:2");
const QString kUndoneAllBack = QStringLiteral("2:0");

} // namespace

// A second process is made to meet this one between its reading and its writing of a folder's
// history, through the history's test hook: the records of both survive, and an undo or a
// run that would act on what the other is changing is refused.
class TestHistoryLock : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QDir(RunHistory::historyDir()).removeRecursively();
        RunHistory::setUpdateHook(nullptr);
    }
    void cleanup() { RunHistory::setUpdateHook(nullptr); }
    void undoWaitsWhileARunIsRecorded();
    void secondUndoIsRefused();
    void runIsRefusedWhileAnUndoGoesOn();
};

// A run is being recorded (its engine gone, as when a recovery records the run it settled)
// when another process undoes the run before: the undo waits for the record, then both
// changes are in the history.
void TestHistoryLock::undoWaitsWhileARunIsRecorded()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    const QByteArrayList first{"a.mp3>01 a.mp3", "b.mp3>02 b.mp3"};
    const QByteArrayList second{"c.mp3>03 c.mp3"};
    QVERIFY(createFiles(dir, first + second));
    QCOMPARE(runAndRecord(path, first), QString());

    std::vector<renaming::RenameRequest> requests;
    std::vector<renaming::RenameRowResult> results;
    {
        renaming::RenameEngine engine;
        QVERIFY(engine.prepare(path, requestsOf(path, second)));
        engine.run();
        requests = engine.requests();
        results = engine.results();
    }
    Program undo;
    RunHistory::setUpdateHook([&] {
        undo.start({QStringLiteral("--undo"), dir.path()});
        QTRY_VERIFY_WITH_TIMEOUT(undo.waitsForALock() || undo.isDone(), 60000);
    });
    QCOMPARE(runrecorder::recordRun(path, requests, results), QString());
    RunHistory::setUpdateHook(nullptr);
    QVERIFY(undo.finish());
    QCOMPARE(undo.err(), QString());
    QCOMPARE(undo.code(), 0);
    QVERIFY(dir.exists(QStringLiteral("a.mp3")) && dir.exists(QStringLiteral("b.mp3")));
    QVERIFY(dir.exists(QStringLiteral("03 c.mp3")));
    QCOMPARE(runsOf(path), (QStringList{kUndoneAllBack, kDone1}));
}

// An undo holds the folder between reading and writing its history when a second undo
// starts: the second is refused, and the run before stays to be undone.
void TestHistoryLock::secondUndoIsRefused()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    const QByteArrayList first{"a.mp3>01 a.mp3", "b.mp3>02 b.mp3"};
    const QByteArrayList second{"01 a.mp3>11 a.mp3", "02 b.mp3>12 b.mp3"};
    QVERIFY(createFiles(dir, first));
    QCOMPARE(runAndRecord(path, first), QString());
    QCOMPARE(runAndRecord(path, second), QString());

    Program other;
    bool started = false;
    // Met once, when the undo records that it begins.
    RunHistory::setUpdateHook([&] {
        if (started)
            return;
        started = true;
        other.start({QStringLiteral("--undo"), dir.path()});
        QVERIFY(other.finish());
    });
    renaming::RenameUndo undo(path);
    QVERIFY(undo.lock());
    QCOMPARE(undo.load(), RunHistory::Load::Ok);
    QVERIFY(undo.judge());
    QCOMPARE(undo.markUndoing(), 0);
    renaming::RenameEngine engine;
    QVERIFY(engine.prepare(path, undo.requests()));
    engine.run();
    QCOMPARE(undo.settle(engine.requests(), engine.results()), 0);

    QCOMPARE(other.code(), 1);
    QVERIFY2(other.err().contains(undotexts::entry(undotexts::UndoBusy)), "not told why");
    QVERIFY(dir.exists(QStringLiteral("01 a.mp3")) && dir.exists(QStringLiteral("02 b.mp3")));
    QCOMPARE(runsOf(path), (QStringList{kDone2, kUndoneAllBack}));
}

// A rename run started while an undo is between reading and writing the history is refused:
// it renames nothing, and the undo's record is whole.
void TestHistoryLock::runIsRefusedWhileAnUndoGoesOn()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    const QByteArrayList first{"a.mp3>01 a.mp3", "b.mp3>02 b.mp3"};
    QVERIFY(createFiles(dir, first));
    QCOMPARE(runAndRecord(path, first), QString());

    Program run;
    renaming::RenameUndo undo(path);
    QVERIFY(undo.lock());
    QCOMPARE(undo.load(), RunHistory::Load::Ok);
    QVERIFY(undo.judge());
    QCOMPARE(undo.markUndoing(), 0);
    renaming::RenameEngine engine;
    QVERIFY(engine.prepare(path, undo.requests()));
    engine.run();
    RunHistory::setUpdateHook([&] {
        run.start({QStringLiteral("--rename"), dir.path()});
        QVERIFY(run.finish());
    });
    QCOMPARE(undo.settle(engine.requests(), engine.results()), 0);

    QCOMPARE(run.code(), 1);
    QVERIFY(dir.exists(QStringLiteral("a.mp3")) && dir.exists(QStringLiteral("b.mp3")));
    QCOMPARE(runsOf(path), QStringList{kUndoneAllBack});
}

int main(int argc, char* argv[])
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()->path()));
    // The program's names, so that this test and the program share the data folder.
    QCoreApplication app(argc, argv);
    programfolders::setProgramNames();
    TestHistoryLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_historylock.moc"
