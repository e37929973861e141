#include "platform/FileIdentity.h"
#include "platform/SyncedFolder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// What one run of the built program did to the files of its folder, as strace saw it in every
// thread: status calls and opens naming a track, and readings of the folder to its end.
struct Looks
{
    int statusCalls = 0;
    int opens = 0;
    int listings = 0;
};

bool traceRun(const QStringList& arguments, const QByteArray& folder, Looks* looks, QString* why)
{
    const TestDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    // -y names each descriptor's file, so a reading of the folder is told from others.
    const Outcome outcome = runProgram(
        QStringLiteral("strace"),
        QStringList{QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-e"),
                    QStringLiteral("trace=stat,lstat,newfstatat,statx,open,openat,getdents64"),
                    QStringLiteral("-o"), log, programPath()} +
            arguments);
    QFile file(log);
    if (outcome.code != 0 || !file.open(QIODevice::ReadOnly)) {
        *why = outcome.err;
        return false;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const bool namesTrack = line.contains(".mp3\"");
        if (namesTrack && (line.contains("stat") || line.contains("statx(")))
            ++looks->statusCalls;
        else if (namesTrack && line.contains("open"))
            ++looks->opens;
        // A reading ends with a call that finds no more entries.
        else if (line.contains("getdents64(") && line.contains("<" + folder + ">") &&
                 line.trimmed().endsWith("= 0"))
            ++looks->listings;
    }
    return true;
}

} // namespace

// A run reads its folder once and looks at each file once: the listing's status call gives the
// checks, the journal and the history all they need, and where the volume keeps birth times
// no file is opened to tell it apart. An undo looks once at each file of the run.
class TestRunLooks : public QObject
{
    Q_OBJECT

private slots:
    void eachFileLookedAtOnce_data();
    void eachFileLookedAtOnce();
};

void TestRunLooks::eachFileLookedAtOnce_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("measured");
    // A run also looks up one name in both letter cases, to learn whether the volume tells
    // them apart: once a run, whatever the number of files.
    QTest::addColumn<int>("caseProbes");
    const QStringList first{QStringLiteral("--rename")};
    const QStringList again{QStringLiteral("--rename"), QStringLiteral("--start"),
                            QStringLiteral("4")};
    const QStringList byDate{QStringLiteral("--rename"), QStringLiteral("--order"),
                             QStringLiteral("date")};
    QTest::newRow("first-run") << QStringList() << first << 1;
    QTest::newRow("run-after-another") << first << again << 1;
    QTest::newRow("reversed-by-date") << first << byDate << 1;
    QTest::newRow("undo") << first << QStringList{QStringLiteral("--undo")} << 1;
    QTest::newRow("preview") << QStringList() << QStringList{QStringLiteral("--preview")} << 0;
}

void TestRunLooks::eachFileLookedAtOnce()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, measured);
    QFETCH(int, caseProbes);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    constexpr int kFiles = 60;
    TestDir dir;
    for (int i = 1; i <= kFiles; ++i)
        QVERIFY(dir.createFile(QStringLiteral("Track %1.mp3").arg(i), QByteArray::number(i)));
    if (platform::identityKind(platform::SyncedFolder(dir.pathBytes())) !=
        platform::IdentityKind::BirthTime)
        QSKIP("the temporary folder's volume keeps no birth times: files are read to tell them "
              "apart");
    if (!before.isEmpty()) {
        const Outcome outcome =
            runProgram(programPath(), QStringList{before[0], dir.path()} + before.mid(1));
        QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
    }
    Looks looks;
    QString why;
    QVERIFY2(traceRun(QStringList{measured[0], dir.path()} + measured.mid(1), dir.pathBytes(),
                      &looks, &why),
             qPrintable(why));
    QCOMPARE(looks.statusCalls, kFiles + caseProbes);
    QCOMPARE(looks.opens, 0);
    QCOMPARE(looks.listings, 1);
}

QTEST_GUILESS_MAIN(TestRunLooks)

#include "tst_runlooks.moc"
