#include "core/rename/EntryOrderJournal.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/RenameRecovery.h"
#include "tests/support/EntryOrderFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/KillRun.h"
#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using renaming::EntryOrderJournal;
using renaming::EntryOrderRun;
using namespace entryordertest;

// Entry-order runs are killed at reproducible points: strace stops the child at the k-th call
// of one system call, on a volume that moves entries with no-replace renames or (its refusal
// injected) through placeholders. After each kill the run is finished or rolled back from its
// journal, and every entry must be back in the folder with its content, the staging folder and
// the journal gone.
namespace {

const QByteArray kChildArgument = QByteArrayLiteral("--order-child");
const QByteArrayList kTracks{"01 Song.mp3", "02 Song.mp3", "03 Song.mp3",
                             "04 Song.mp3", "05 Song.mp3", "06 Song.mp3"};

int runChild(const QByteArray& path)
{
    QStandardPaths::setTestModeEnabled(true);
    EntryOrderRun run(path);
    if (!run.prepare(std::vector<QByteArray>(kTracks.begin(), kTracks.end())))
        return 2;
    run.run();
    return run.journalRemoved() ? 0 : 3;
}

struct KillKind
{
    const char* name;
    QString call;
    bool placeholders; // every renameat2 refused, as volumes without no-replace renames do
    bool fat;          // on a FAT image through FUSE, whose driver refuses them itself
};

const KillKind kKinds[] = {
    {"move", QStringLiteral("renameat2"), false, false},
    {"placeholder-move", QStringLiteral("renameat"), true, false},
    {"placeholder-made", QStringLiteral("mknodat"), true, false},
    {"folder-placeholder-or-staging-made", QStringLiteral("mkdirat"), true, false},
    {"journal-sync", QStringLiteral("fdatasync"), false, false},
    {"placeholder-journal-sync", QStringLiteral("fdatasync"), true, false},
    {"folder-sync", QStringLiteral("fsync"), false, false},
    {"fat-move", QStringLiteral("renameat"), false, true},
};

// The folder a run is killed in: the tracks made last first, beside a subfolder, an empty
// file (what a placeholder looks like), a hidden file and a long name; on the temporary
// folder also an empty folder, a name of 255 bytes, one that is not UTF-8, a FIFO and a link
// that leads nowhere, which a FAT volume cannot hold.
struct KillFolder
{
    explicit KillFolder(bool fat)
    {
        if (fat) {
            volume = std::make_unique<FuseVolume>(FuseVolume::Kind::Fat);
            if (!volume->isMounted())
                return;
            path = volume->filePath(QStringLiteral("Album"));
            made = QDir().mkdir(path);
        } else {
            path = dir.filePath(QStringLiteral("Album"));
            made = QDir().mkdir(path);
        }
        QByteArrayList names{"Extras/", ".hidden", "empty.txt",
                             QByteArray(fat ? 120 : 251, 'L') + ".mp3"};
        if (!fat)
            names << "\xff\xfe not UTF-8.mp3";
        for (qsizetype i = kTracks.size() - 1; i >= 0; --i)
            names << kTracks[i];
        const auto file = [this](const char* name) { return path + u'/' + QLatin1String(name); };
        made = made && createEntries(QFile::encodeName(path), names) &&
               QFile::resize(file("empty.txt"), 0);
        if (!fat)
            made = made && QDir().mkdir(file("Empty folder")) &&
                   QProcess::execute(QStringLiteral("mkfifo"), {file("pipe")}) == 0 &&
                   QFile::link(QStringLiteral("nowhere"), file("dangling"));
    }
    QByteArray pathBytes() const { return QFile::encodeName(path); }

    TestDir dir;
    std::unique_ptr<FuseVolume> volume;
    QString path;
    bool made = false;
};

// The trace goes to `log`: nowhere when only the injection counts.
QStringList straceOptions(const KillKind& kind, const QString& log = QStringLiteral("/dev/null"))
{
    QStringList options{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log};
    if (kind.placeholders)
        options << QStringLiteral("-e") << QStringLiteral("inject=renameat2:error=EINVAL");
    return options;
}

int traceChild(QStringList options, const KillFolder& folder)
{
    QProcess child;
    options << QCoreApplication::applicationFilePath() << QString::fromLatin1(kChildArgument)
            << folder.path;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral("strace"), options);
    if (!child.waitForStarted() || !child.waitForFinished(60000))
        return -1;
    return child.exitStatus() == QProcess::CrashExit ? -9 : child.exitCode();
}

// How many calls of the kind a whole run makes, counted in a traced run.
int callsOfWholeRun(const KillKind& kind)
{
    KillFolder folder(kind.fat);
    if (!folder.made)
        return -1;
    const QString log = folder.dir.filePath(QStringLiteral("trace.log"));
    QStringList options = straceOptions(kind, log);
    // The injected refusal acts only on what is traced.
    options << QStringLiteral("-e") << QStringLiteral("trace=renameat2,") + kind.call;
    if (traceChild(options, folder) != 0)
        return -1;
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    const int calls = int(file.readAll().count(kind.call.toLatin1() + '('));
    file.remove();
    return calls;
}

// Settles what a killed run left; empty, or what went wrong.
QString settle(const KillFolder& folder, bool finish, bool* recovered)
{
    *recovered = false;
    if (!EntryOrderRun::hasJournal(folder.pathBytes()))
        return QString();
    EntryOrderRun recovery(folder.pathBytes());
    switch (recovery.load()) {
    case EntryOrderJournal::Load::Incomplete:
        return recovery.discardJournal() ? QString() : QStringLiteral("journal not removed");
    case EntryOrderJournal::Load::Ok:
        break;
    default:
        return QStringLiteral("journal not readable");
    }
    recovery.recover(finish ? EntryOrderRun::Action::Finish : EntryOrderRun::Action::RollBack);
    *recovered = true;
    if (!recovery.journalRemoved())
        return QStringLiteral("journal left after recovery");
    if (recovery.stagingKept() || !recovery.missing().empty())
        return QStringLiteral("entries left in the staging folder or lost");
    return QString();
}

} // namespace

class TestEntryOrderKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedRunsRecoveredBothWays_data();
    void killedRunsRecoveredBothWays();
};

void TestEntryOrderKill::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
}

void TestEntryOrderKill::killedRunsRecoveredBothWays_data()
{
    QTest::addColumn<int>("kind");
    for (int k = 0; k < int(std::size(kKinds)); ++k)
        QTest::newRow(kKinds[k].name) << k;
}

// Every kill point of the kind once a round (ORVEN_ORDER_KILL_ROUNDS rounds), each settled by
// finishing or rolling back as the seed says, so that two rounds give both. Without the
// variable, the suite's share: one round through every third point, from a point the seed
// draws.
void TestEntryOrderKill::killedRunsRecoveredBothWays()
{
    QFETCH(int, kind);
    const KillKind& killKind = kKinds[kind];
    if (killKind.fat) {
        const KillFolder probe(true);
        if (!probe.volume->isMounted())
            QSKIP(probe.volume->skipReason());
    }
    const int calls = callsOfWholeRun(killKind);
    QVERIFY2(calls > 0, "a traced run did not end well");
    const bool campaign = qEnvironmentVariableIsSet("ORVEN_ORDER_KILL_ROUNDS");
    const int rounds =
        campaign ? qMax(1, qEnvironmentVariableIntValue("ORVEN_ORDER_KILL_ROUNDS")) : 1;
    QRandomGenerator random(killrun::killSeed());
    const int stride = campaign ? 1 : 3;
    const int first = 1 + int(random.bounded(quint32(stride)));
    int kills = 0;
    int recovered = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool finishFirst = random.bounded(2) == 0;
        for (int when = first; when <= calls; when += stride) {
            const KillFolder folder(killKind.fat);
            QVERIFY(folder.made);
            const QMap<QByteArray, QByteArray> before = treeOf(folder.pathBytes());
            const bool finish = (when % 2 == 0) == (finishFirst != (round % 2 == 1));
            QStringList options = straceOptions(killKind);
            options
                << QStringLiteral("-e")
                << QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(killKind.call).arg(when);
            const QString where =
                QStringLiteral("%1 kill at call %2, %3")
                    .arg(QString::fromLatin1(killKind.name))
                    .arg(when)
                    .arg(finish ? QStringLiteral("finished") : QStringLiteral("rolled back"));
            QVERIFY2(traceChild(options, folder) == -9,
                     qPrintable(where + QStringLiteral(": not killed")));
            ++kills;
            bool fromJournal = false;
            const QString error = settle(folder, finish, &fromJournal);
            QVERIFY2(error.isEmpty(), qPrintable(where + QStringLiteral(": ") + error));
            recovered += fromJournal ? 1 : 0;
            QVERIFY2(treeOf(folder.pathBytes()) == before,
                     qPrintable(where + QStringLiteral(": entries differ")));
            // A record whose folder holds no journal is dropped when it is looked at.
            QVERIFY2(renaming::RenameRecovery::pendingFolders().empty(),
                     qPrintable(where + QStringLiteral(": record left")));
        }
    }
    qInfo("%s: %d kills, %d recovered from their journal", killKind.name, kills, recovered);
    // A single kill of the suite's share may come before the journal.
    QVERIFY(recovered > 0 || !campaign);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && argv[1] == kChildArgument)
        return runChild(QByteArray(argv[2]));
    TestEntryOrderKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entryorderkill.moc"
