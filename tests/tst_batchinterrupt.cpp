#include "core/rename/RenameEngine.h"
#include "core/rename/RenameJournal.h"
#include "tests/support/BatchRun.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The command line's runs interrupted from outside, on the built program: INT or TERM in the
// middle of a rename, an undo or a recovery (slowed down by strace, which delays every rename)
// cancels it as the window's Cancel does; a second run of the same folder is told that one is
// going on. Afterwards every file is checked by its content.
using namespace renametest;

namespace {

constexpr int kTracks = 40;
const QByteArray kJournal = renaming::RenameJournal::fileName();

QByteArrayList trackPairs()
{
    QByteArrayList pairs;
    for (int i = 1; i <= kTracks; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(2, '0');
        pairs << "t" + number + ".mp3>000" + number + " t" + number + ".mp3";
    }
    return pairs;
}

// How many files are under their new names; -1 when the folder holds anything but the run's
// files, each with its own content, under its old or its new name (no journal, no temporary
// name, no file twice or missing).
int renamedCount(const TestDir& dir)
{
    const QMap<QByteArray, QByteArray> found = snapshot(dir.pathBytes());
    const QMap<QByteArray, QByteArray> atOld = placed(trackPairs(), false);
    const QMap<QByteArray, QByteArray> atNew = placed(trackPairs(), true);
    if (found.size() != kTracks)
        return -1;
    int renamed = 0;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (atNew.value(it.key()) == it.value() && !it.value().isEmpty())
            ++renamed;
        else if (atOld.value(it.key()) != it.value() || it.value().isEmpty())
            return -1;
    }
    return renamed;
}

// The files under their new names while a run may be renaming: names only.
int newNamesNow(const TestDir& dir)
{
    return QDir(dir.path()).entryList({u"000*"_qs}, QDir::Files).size();
}

// The program run by strace, every call of `call` held back `delayMicros` first; strace's
// log shows each held call as it begins.
class TracedRun
{
public:
    TracedRun(const QString& call, int delayMicros, const QStringList& arguments)
        : m_log(m_logDir.filePath(u"strace.log"_qs))
    {
        m_process.start(
            u"strace"_qs,
            QStringList{u"-f"_qs, u"-o"_qs, m_log, u"-e"_qs, u"trace="_qs + call, u"-e"_qs,
                        u"inject="_qs + call + u":delay_enter="_qs + QString::number(delayMicros),
                        programPath()} +
                arguments);
    }
    ~TracedRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool hasBegun(const QString& call) const
    {
        QFile log(m_log);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(call.toLatin1() + '(');
    }
    // Sends `signal` ("INT", "TERM") to the program, not to strace.
    bool signal(const QString& signalName) const
    {
        QFile children(u"/proc/%1/task/%1/children"_qs.arg(m_process.processId()));
        if (!children.open(QIODevice::ReadOnly))
            return false;
        const QByteArray child = children.readAll().trimmed();
        return !child.isEmpty() && !child.contains(' ') &&
               QProcess::execute(u"kill"_qs, {u"-"_qs + signalName, QString::fromLatin1(child)}) ==
                   0;
    }
    // The program's exit code (strace ends with it), -1 when it did not end by itself.
    int finish()
    {
        if (!m_process.waitForFinished(60000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        m_err = QString::fromUtf8(m_process.readAllStandardError());
        m_out = QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitCode();
    }
    const QString& err() const { return m_err; }
    const QString& out() const { return m_out; }

private:
    QTemporaryDir m_logDir;
    QString m_log;
    QProcess m_process;
    QString m_out;
    QString m_err;
};

} // namespace

class TestBatchInterrupt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The built program and this test keep their records in a data folder of this test.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8() + "/data");
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8() + "/config");
        if (QStandardPaths::findExecutable(u"strace"_qs).isEmpty())
            QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    }

    void signals_data()
    {
        QTest::addColumn<QString>("signalName");
        QTest::addColumn<int>("code");
        QTest::newRow("INT") << u"INT"_qs << 130;
        QTest::newRow("TERM") << u"TERM"_qs << 143;
    }

    // The group in hand ends, the rest keep their old names, the journal goes, the part done
    // is recorded, and the playlist that was to follow is not written.
    void renameCancelled_data() { signals_data(); }
    void renameCancelled()
    {
        QFETCH(QString, signalName);
        QFETCH(int, code);
        TestDir dir;
        QVERIFY(createFiles(dir, trackPairs()));
        TracedRun run(u"renameat2"_qs, 50000,
                      {u"--rename"_qs, dir.path(), u"--order"_qs, u"name"_qs, u"--playlist"_qs,
                       dir.path() + u"/list.m3u8"_qs});
        QTRY_VERIFY_WITH_TIMEOUT(newNamesNow(dir) >= 3, 30000);
        QVERIFY(run.signal(signalName));
        QCOMPARE(run.finish(), code);
        const int renamed = renamedCount(dir);
        QVERIFY2(renamed >= 3 && renamed < kTracks, qPrintable(run.err()));
        QVERIFY2(run.err().contains(u"cancelled: %1 of %2"_qs.arg(renamed).arg(kTracks)),
                 qPrintable(run.err()));
        const Outcome history = runProgram(programPath(), {u"--history"_qs, dir.path()});
        QVERIFY2(history.out.contains(u"\t%1 files"_qs.arg(renamed)), qPrintable(history.out));
    }

    void undoCancelled_data() { signals_data(); }
    void undoCancelled()
    {
        QFETCH(QString, signalName);
        QFETCH(int, code);
        TestDir dir;
        QVERIFY(createFiles(dir, trackPairs()));
        const Outcome renamed =
            runProgram(programPath(), {u"--rename"_qs, dir.path(), u"--order"_qs, u"name"_qs});
        QVERIFY2(renamed.code == 0, qPrintable(renamed.err));
        QCOMPARE(renamedCount(dir), kTracks);
        TracedRun run(u"renameat2"_qs, 50000, {u"--undo"_qs, dir.path()});
        QTRY_VERIFY_WITH_TIMEOUT(newNamesNow(dir) <= kTracks - 3, 30000);
        QVERIFY(run.signal(signalName));
        QCOMPARE(run.finish(), code);
        const int left = renamedCount(dir);
        QVERIFY2(left > 0 && left <= kTracks - 3, qPrintable(run.err()));
        QVERIFY2(run.err().contains(u"undo was cancelled"_qs), qPrintable(run.err()));
    }

    // A run killed half-way, then its recovery cancelled: the files it had not placed yet stay
    // under their old names and the journal goes all the same.
    void recoveryCancelled_data() { signals_data(); }
    void recoveryCancelled()
    {
        QFETCH(QString, signalName);
        QFETCH(int, code);
        TestDir dir;
        QVERIFY(createFiles(dir, trackPairs()));
        const Outcome killed = runProgram(
            u"strace"_qs, {u"-f"_qs, u"-o"_qs, u"/dev/null"_qs, u"-e"_qs, u"trace=renameat2"_qs,
                           u"-e"_qs, u"inject=renameat2:signal=KILL:when=6"_qs, programPath(),
                           u"--rename"_qs, dir.path(), u"--order"_qs, u"name"_qs});
        QCOMPARE(killed.code, -1);
        QVERIFY(QFile::exists(dir.filePath(QString::fromLatin1(kJournal))));
        const int before = newNamesNow(dir);
        TracedRun run(u"renameat2"_qs, 50000, {u"--recover"_qs, dir.path(), u"finish"_qs});
        QTRY_VERIFY_WITH_TIMEOUT(newNamesNow(dir) >= before + 3, 30000);
        QVERIFY(run.signal(signalName));
        QCOMPARE(run.finish(), code);
        const int renamed = renamedCount(dir);
        QVERIFY2(renamed >= before + 3 && renamed < kTracks, qPrintable(run.err()));
        QVERIFY2(run.err().contains(u"recovery was cancelled"_qs), qPrintable(run.err()));
    }

    // Commands that change nothing end at once, with the same codes.
    void readingCommandsStopAtOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("call"); // held back while the signal comes
        QTest::addColumn<QString>("signalName");
        QTest::addColumn<int>("code");
        QTest::newRow("preview/INT") << u"--preview"_qs << u"getdents64"_qs << u"INT"_qs << 130;
        QTest::newRow("preview/TERM") << u"--preview"_qs << u"getdents64"_qs << u"TERM"_qs << 143;
        QTest::newRow("history/INT") << u"--history"_qs << u"write"_qs << u"INT"_qs << 130;
        QTest::newRow("history/TERM") << u"--history"_qs << u"write"_qs << u"TERM"_qs << 143;
    }
    void readingCommandsStopAtOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, call);
        QFETCH(QString, signalName);
        QFETCH(int, code);
        TestDir dir;
        QVERIFY(createFiles(dir, trackPairs()));
        const QMap<QByteArray, QByteArray> before = snapshot(dir.pathBytes());
        QStringList arguments{command, dir.path()};
        if (command == u"--preview")
            arguments << u"--playlist"_qs << dir.path() + u"/list.m3u8"_qs;
        TracedRun run(call, 2000000, arguments);
        QTRY_VERIFY_WITH_TIMEOUT(run.hasBegun(call), 30000);
        QVERIFY(run.signal(signalName));
        QCOMPARE(run.finish(), code);
        if (command == u"--preview")
            QVERIFY(run.out().isEmpty());
        QCOMPARE(snapshot(dir.pathBytes()), before);
    }

    // While a run holds the folder's journal, a second run and an undo are told it is going on,
    // not that an interrupted run waits; nothing of the first run is disturbed.
    void secondRunIsToldARunIsGoingOn()
    {
        TestDir dir;
        QVERIFY(createFiles(dir, trackPairs()));
        renaming::RenameEngine first;
        QVERIFY(first.prepare(dir.pathBytes(), requestsOf(dir.pathBytes(), trackPairs())));
        QVERIFY(first.runStep());
        for (const QString& command : {u"--rename"_qs, u"--undo"_qs}) {
            const Outcome second = runProgram(programPath(), {command, dir.path()});
            QCOMPARE(second.code, 1);
            QVERIFY2(
                (second.out + second.err).contains(u"A rename run of this folder is going on."_qs),
                qPrintable(second.out + second.err));
            QVERIFY2(!(second.out + second.err).contains(u"nterrupted"_qs),
                     qPrintable(second.out + second.err));
        }
        first.run();
        QVERIFY(!first.journalKept());
        QCOMPARE(renamedCount(dir), kTracks);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestBatchInterrupt)
#include "tst_batchinterrupt.moc"
