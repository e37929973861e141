#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// The fsync and fdatasync calls of one run of the built program, as strace counts them in
// every thread; -1 when the run failed.
int syncCalls(const QStringList& arguments, QString* why)
{
    const TestDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    const Outcome outcome =
        runProgram(QStringLiteral("strace"),
                   QStringList{QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("-e"),
                               QStringLiteral("trace=fsync,fdatasync"), QStringLiteral("-o"), log,
                               programPath()} +
                       arguments);
    if (outcome.code != 0) {
        *why = outcome.err;
        return -1;
    }
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int calls = 0;
    // "% time seconds usecs/call calls [errors] syscall": the calls are the fourth column.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 5 && (words.last() == "fsync" || words.last() == "fdatasync"))
            calls += words[3].toInt();
    }
    return calls;
}

bool makeTracks(TestDir& dir, int count)
{
    for (int i = 1; i <= count; ++i) {
        if (!dir.createFile(QStringLiteral("Track %1.mp3").arg(i), QByteArray::number(i)))
            return false;
    }
    return true;
}

} // namespace

// A run syncs its journal, its folder and its records once each, whatever the number of files:
// the calls of a run of 100 files and of 2,000 are as many.
class TestRunSyncs : public QObject
{
    Q_OBJECT

private slots:
    void syncsDoNotGrowWithTheFiles_data();
    void syncsDoNotGrowWithTheFiles();
};

void TestRunSyncs::syncsDoNotGrowWithTheFiles_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("measured");
    const QStringList first{QStringLiteral("--rename")};
    const QStringList again{QStringLiteral("--rename"), QStringLiteral("--start"),
                            QStringLiteral("1")};
    const QStringList undo{QStringLiteral("--undo")};
    QTest::newRow("first-run") << QStringList() << first;
    const QStringList third{QStringLiteral("--rename"), QStringLiteral("--start"),
                            QStringLiteral("2")};
    // Recorded after two runs of all the files.
    QTest::newRow("run-after-others") << first + QStringList{QStringLiteral("|")} + again << third;
    QTest::newRow("undo") << first << undo;
}

void TestRunSyncs::syncsDoNotGrowWithTheFiles()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, measured);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    std::vector<int> counts;
    for (const int files : {100, 2000}) {
        TestDir dir;
        QVERIFY(makeTracks(dir, files));
        // Earlier runs of the folder, "|" between them.
        QStringList run;
        for (const QString& word : before + QStringList{QStringLiteral("|")}) {
            if (word != QLatin1String("|")) {
                run << word;
                continue;
            }
            if (run.isEmpty())
                continue;
            const Outcome outcome =
                runProgram(programPath(), QStringList{run[0], dir.path()} + run.mid(1));
            QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
            run.clear();
        }
        QString why;
        const int calls = syncCalls(QStringList{measured[0], dir.path()} + measured.mid(1), &why);
        QVERIFY2(calls > 0, qPrintable(why));
        counts.push_back(calls);
    }
    QCOMPARE(counts[0], counts[1]);
}

QTEST_GUILESS_MAIN(TestRunSyncs)

#include "tst_runsyncs.moc"
