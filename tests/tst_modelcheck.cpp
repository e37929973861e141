// Random sequences of everything that changes files (rename runs, undos, kills and recoveries,
// hand changes, a second process at once), driven through the built program, with the model of
// the folder checked after every step. ORVEN_MODEL_SEED replays a sequence (a race between two
// processes may still end another way), ORVEN_MODEL_VOLUME=tmp|fat|ext2 picks one volume,
// ORVEN_MODEL_STEPS and ORVEN_MODEL_SECONDS bound the steps of each volume.
#include "core/ProgramFolders.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FolderModel.h"
#include "tests/support/FuseVolume.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace modelfolder;

namespace {

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestModelCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void model_data();
    void model();

private:
    quint64 m_seed = 0;
};

void TestModelCheck::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    if (!QFile::exists(programPath()))
        QSKIP("the program is not built");
    // The history is read where the program writes it: isolated-home.sh gave this test a data
    // folder of its own.
    QStandardPaths::setTestModeEnabled(false);
    programfolders::setProgramNames();
    bool ok = false;
    m_seed = qEnvironmentVariable("ORVEN_MODEL_SEED").toULongLong(&ok);
    if (!ok)
        m_seed = quint64(QDateTime::currentMSecsSinceEpoch());
    qInfo("model seed %llu (replay: ORVEN_MODEL_SEED=%llu)", m_seed, m_seed);
}

void TestModelCheck::model_data()
{
    // Seconds of each volume when the environment does not say: together under a minute on two
    // shared cores, the suite's share of tools/model-campaign.sh. FAT and ext2 go through FUSE,
    // where the folder is known to its history only by the files the history records.
    QTest::addColumn<int>("seconds");
    const QString only = qEnvironmentVariable("ORVEN_MODEL_VOLUME");
    const struct
    {
        const char* name;
        int seconds;
    } volumes[] = {{"tmp", 20}, {"fat", 12}, {"ext2", 12}};
    for (const auto& volume : volumes) {
        if (only.isEmpty() || only == QLatin1String(volume.name))
            QTest::newRow(volume.name) << environmentNumber("ORVEN_MODEL_SECONDS", volume.seconds);
    }
}

void TestModelCheck::model()
{
    QFETCH(int, seconds);
    const QString volume = QString::fromLatin1(QTest::currentDataTag());
    std::unique_ptr<FuseVolume> mounted;
    QTemporaryDir temporary;
    QString root = temporary.path();
    if (volume != QStringLiteral("tmp")) {
        mounted = std::make_unique<FuseVolume>(
            volume == QStringLiteral("fat") ? FuseVolume::Kind::Fat : FuseVolume::Kind::Ext2);
        if (!mounted->isMounted())
            QSKIP(mounted->skipReason());
        root = mounted->path();
    }
    QTemporaryDir traces;
    FolderModel model(root, traces.filePath(QStringLiteral("trace")), m_seed, volume);
    QVERIFY2(model.setUp(), qPrintable(model.fault()));
    const int steps = environmentNumber("ORVEN_MODEL_STEPS", 1000);
    QElapsedTimer timer;
    timer.start();
    while ((model.figures().steps < steps && timer.elapsed() < seconds * 1000) || model.isPending())
        QVERIFY2(model.step(), qPrintable(model.fault()));
    const Figures& f = model.figures();
    qInfo("model figures: volume %s seed %llu steps %d kills %d recoveries %d hand %d "
          "concurrent %d files-checked %d kill-leftovers %d unrecorded-after-kill %d",
          qPrintable(volume), m_seed, f.steps, f.kills, f.recoveries, f.hand, f.concurrent,
          f.filesChecked, f.leftovers, f.unrecorded);
}

QTEST_GUILESS_MAIN(TestModelCheck)

#include "tst_modelcheck.moc"
