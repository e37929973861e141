// Generated plans written by the rename engine into its journal, read back by the recovery after
// a kill, and recovered both ways: names of 1 to 255 bytes, names that are not UTF-8, new names
// longer than the volume allows, cycles, swaps and chains. Seeded; ORVEN_ROUNDTRIP_SEED replays.
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameJournal.h"
#include "core/rename/RenameRecovery.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

using renaming::RenameJournal;
using renaming::RenameRecovery;
using namespace renametest;

namespace {

const QByteArray kChildArgument = QByteArrayLiteral("--roundtrip-child");
constexpr int kNameMax = 255;

// One generated run: the rows that can be renamed, and those whose new name is too long.
struct GeneratedRun
{
    QByteArrayList renamed;
    QByteArrayList refused;
    bool swaps = true;
};

class NameMaker
{
public:
    explicit NameMaker(quint64 seed) : m_random(seed) {}

    int bounded(int n) { return int(m_random.bounded(quint32(n))); }

    // A name no other row has, of 1 to `longest` bytes; some are not valid UTF-8.
    QByteArray fresh(int longest = kNameMax)
    {
        for (;;) {
            const int length = bounded(4) == 0 ? longest - bounded(4) : 1 + bounded(longest);
            QByteArray name;
            const bool raw = bounded(3) == 0;
            while (name.size() < length) {
                const char c = raw ? char(1 + bounded(255)) : char('a' + bounded(26));
                // '>' parts the names of a row written "old>new".
                if (c != '/' && c != '>')
                    name.append(c);
            }
            // Not ".", "..", nor a name of the program's own.
            if (name.startsWith('.') || m_used.contains(name))
                continue;
            m_used.insert(name);
            return name;
        }
    }

private:
    QRandomGenerator m_random;
    QSet<QByteArray> m_used;
};

GeneratedRun generatedRun(quint64 seed)
{
    NameMaker names(seed);
    GeneratedRun run;
    run.swaps = names.bounded(2) == 0;
    const auto pair = [](const QByteArray& from, const QByteArray& to) { return from + '>' + to; };
    const int groups = 3 + names.bounded(6);
    for (int g = 0; g < groups; ++g) {
        switch (names.bounded(4)) {
        case 0: { // a cycle of two (a swap) or more
            QByteArrayList cycle;
            const int length = 2 + names.bounded(4);
            for (int k = 0; k < length; ++k)
                cycle << names.fresh();
            for (int k = 0; k < length; ++k)
                run.renamed << pair(cycle[k], cycle[(k + 1) % length]);
            break;
        }
        case 1: { // a chain: each file takes the name the next one leaves
            QByteArrayList chain;
            const int length = 2 + names.bounded(4);
            for (int k = 0; k < length; ++k)
                chain << names.fresh();
            for (int k = length - 2; k >= 0; --k)
                run.renamed << pair(chain[k], chain[k + 1]);
            break;
        }
        case 2: // a new name longer than the volume allows
            run.refused << [&] {
                const QByteArray old = names.fresh(kNameMax);
                return pair(old, "00001 " + old + QByteArray(kNameMax, 'x'));
            }();
            break;
        default:
            run.renamed << pair(names.fresh(), names.fresh());
            break;
        }
    }
    // Every group drawn may be a refused one: a run that renames nothing cannot be killed.
    if (run.renamed.isEmpty())
        run.renamed << pair(names.fresh(), names.fresh());
    return run;
}

int runChild(const QByteArray& path, quint64 seed)
{
    QStandardPaths::setTestModeEnabled(true);
    const GeneratedRun run = generatedRun(seed);
    renaming::RenameEngine engine;
    engine.setSwapsAllowed(run.swaps);
    if (!engine.prepare(path, requestsOf(path, run.renamed + run.refused)))
        return 2;
    engine.run();
    return 0;
}

QByteArray oldNameOf(const QByteArray& pair)
{
    return pair.left(pair.indexOf('>'));
}

QByteArray newNameOf(const QByteArray& pair)
{
    return pair.mid(pair.indexOf('>') + 1);
}

} // namespace

class TestJournalRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void killedAndRecovered_data();
    void killedAndRecovered();

private:
    quint64 m_seed = 0;
};

void TestJournalRoundTrip::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    bool ok = false;
    m_seed = qEnvironmentVariable("ORVEN_ROUNDTRIP_SEED").toULongLong(&ok);
    if (!ok)
        m_seed = QRandomGenerator::system()->generate64();
    qInfo("seed %llu (replay with ORVEN_ROUNDTRIP_SEED=%llu)", m_seed, m_seed);
    cleanup();
}

void TestJournalRoundTrip::cleanup()
{
    QDir(renaming::pendingRunsDir()).removeRecursively();
}

void TestJournalRoundTrip::killedAndRecovered_data()
{
    QTest::addColumn<int>("plan");
    QTest::addColumn<bool>("finish");
    for (int plan = 0; plan < 8; ++plan) {
        QTest::addRow("plan-%d-finished", plan) << plan << true;
        QTest::addRow("plan-%d-rolled-back", plan) << plan << false;
    }
}

void TestJournalRoundTrip::killedAndRecovered()
{
    QFETCH(int, plan);
    QFETCH(bool, finish);
    const quint64 seed = m_seed + quint64(plan);
    const GeneratedRun run = generatedRun(seed);
    const QString where = QStringLiteral("seed %1 (plan %2)").arg(m_seed).arg(plan);
    TestDir dir;
    QVERIFY(createFiles(dir, run.renamed + run.refused));

    // Killed at one of the renames: every group moves at least one file per two of its rows.
    QRandomGenerator random(seed);
    const int when = 1 + int(random.bounded(quint32(qMax(1, int(run.renamed.size()) / 2))));
    QProcess child;
    child.start(QStringLiteral("strace"),
                {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                 QStringLiteral("-e"), QStringLiteral("trace=renameat2"), QStringLiteral("-e"),
                 QStringLiteral("inject=renameat2:signal=SIGKILL:when=%1").arg(when),
                 QCoreApplication::applicationFilePath(), QString::fromLatin1(kChildArgument),
                 dir.path(), QString::number(seed)});
    QVERIFY2(child.waitForFinished(60000), qPrintable(where));
    QVERIFY2(dir.exists(QString::fromLatin1(RenameJournal::fileName())),
             qPrintable(where + QStringLiteral(": the run was not killed mid-way")));

    // Read back: the plan holds the rows that can be renamed, and those alone.
    RenameRecovery recovery(dir.pathBytes());
    QCOMPARE(recovery.load(), RenameJournal::Load::Ok);
    QVERIFY(recovery.isOwnRun());
    QMap<QByteArray, QByteArray> planned;
    for (const RenameRecovery::Row& row : recovery.rows())
        planned.insert(row.oldName, row.newName);
    QMap<QByteArray, QByteArray> generated;
    for (const QByteArray& pair : run.renamed)
        generated.insert(oldNameOf(pair), newNameOf(pair));
    QVERIFY2(planned == generated, qPrintable(where));

    recovery.carryOut(finish ? RenameRecovery::Action::Finish : RenameRecovery::Action::RollBack);
    QVERIFY2(recovery.journalRemoved(), qPrintable(where));
    QMap<QByteArray, QByteArray> expected = placed(run.renamed, finish);
    const QMap<QByteArray, QByteArray> refused = placed(run.refused, false);
    for (auto it = refused.begin(); it != refused.end(); ++it)
        expected.insert(it.key(), it.value());
    QVERIFY2(snapshot(dir.pathBytes()) == expected, qPrintable(where));
}

int main(int argc, char* argv[])
{
    if (argc == 4 && argv[1] == kChildArgument) {
        QCoreApplication app(argc, argv);
        return runChild(QByteArray(argv[2]), QByteArray(argv[3]).toULongLong());
    }
    QCoreApplication app(argc, argv);
    TestJournalRoundTrip test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journalroundtrip.moc"
