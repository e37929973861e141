#include "core/rename/RenameEngine.h"
#include "platform/SyncedFolder.h"
#include "tests/support/TestDir.h"

#include <QTest>

using renaming::RenameEngine;
using renaming::RenameRequest;
using renaming::RenameStatus;

namespace {

QByteArray nameOf(int i)
{
    return "f" + QByteArray::number(i).rightJustified(6, '0') + ".mp3";
}

} // namespace

// A run whose one group is larger than a counter of renames times steps can hold in 32 bits:
// every file of the cycle reaches its new name, the run ends, and nothing else is left.
class TestLargeRun : public QObject
{
    Q_OBJECT

private slots:
    void oneLongCycle_data()
    {
        QTest::addColumn<bool>("swaps");
        QTest::newRow("swapped-files") << true;
        QTest::newRow("temporary-names") << false;
    }

    void oneLongCycle()
    {
        QFETCH(bool, swaps);
        // 46,341 squared no longer fits in an int.
        constexpr int kFiles = 46400;
        TestDir dir;
        const platform::SyncedFolder folder(dir.pathBytes());
        std::vector<RenameRequest> requests;
        requests.reserve(kFiles);
        for (int i = 0; i < kFiles; ++i) {
            QVERIFY(dir.createRawFile(nameOf(i), nameOf(i)));
            platform::FileStat st;
            QCOMPARE(folder.stat(nameOf(i), &st), 0);
            requests.push_back({nameOf(i), nameOf((i + 1) % kFiles), st.size, st.mtimeNsec});
        }
        RenameEngine engine;
        engine.setSwapsAllowed(swaps);
        QVERIFY(engine.prepare(dir.pathBytes(), requests));
        engine.run();
        QVERIFY(engine.isFinished());
        QVERIFY(!engine.journalKept());
        for (size_t i = 0; i < requests.size(); ++i)
            QCOMPARE(engine.results()[i].status, RenameStatus::Renamed);
        std::vector<QByteArray> names;
        QCOMPARE(folder.readNames(&names), 0);
        QCOMPARE(names.size(), size_t(kFiles));
        for (int i = 0; i < kFiles; i += 997)
            QCOMPARE(readRaw(dir.pathBytes() + '/' + nameOf((i + 1) % kFiles)), nameOf(i));
    }
};

QTEST_GUILESS_MAIN(TestLargeRun)

#include "tst_largerun.moc"
