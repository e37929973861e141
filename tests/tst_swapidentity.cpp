#include "core/rename/RenameEngine.h"
#include "platform/FsProbe.h"
#include "platform/SyncedFolder.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using renaming::RenameStatus;
using namespace renametest;

namespace {

// Four files going round: swapped three times through the first one's name.
const QByteArrayList kCycle{"a.mp3>b.mp3", "b.mp3>c.mp3", "c.mp3>d.mp3", "d.mp3>a.mp3"};

} // namespace

// A cycle carried out by swaps on files the run's own listing saw: a file deleted and written
// again between the listing and the run is never moved, wherever it stands in the cycle.
class TestSwapIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fileReplacedInACycleStaysPut_data();
    void fileReplacedInACycleStaysPut();
};

void TestSwapIdentity::fileReplacedInACycleStaysPut_data()
{
    QTest::addColumn<int>("replaced"); // the row whose file is replaced, -1 for none
    QTest::newRow("none") << -1;
    for (int row = 0; row < int(kCycle.size()); ++row)
        QTest::newRow(qPrintable(QStringLiteral("row-%1").arg(row))) << row;
}

void TestSwapIdentity::fileReplacedInACycleStaysPut()
{
    QFETCH(int, replaced);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(createFiles(dir, kCycle));
    const platform::SyncedFolder folder(path);
    if (!platform::exchangesWithStableInodes(folder))
        QSKIP("the temporary folder's volume cannot swap two files");
    std::vector<renaming::RenameRequest> requests = requestsOf(path, kCycle);
    for (renaming::RenameRequest& request : requests) {
        platform::FileStat st;
        QCOMPARE(folder.stat(request.oldName, &st), 0);
        request.inode = st.inode;
        request.seen = true;
    }
    std::vector<QByteArray> names;
    QCOMPARE(folder.readNames(&names), 0);
    QMap<QByteArray, QByteArray> before = snapshot(path);
    if (replaced >= 0) {
        // Written beside it first, so the stranger cannot get the inode number of the file.
        const QByteArray name = requests[size_t(replaced)].oldName;
        QVERIFY(dir.createRawFile("stranger", "content of " + name));
        QCOMPARE(std::rename((path + "/stranger").constData(), (path + '/' + name).constData()), 0);
    }

    renaming::RenameEngine engine;
    QVERIFY(engine.prepare(path, requests, &names));
    engine.run();
    if (replaced < 0) {
        QCOMPARE(snapshot(path), placed(kCycle, true));
        return;
    }
    // The cycle is put back whole; the stranger is where it was written.
    QCOMPARE(snapshot(path), before);
    QCOMPARE(engine.results()[size_t(replaced)].status, RenameStatus::SourceChanged);
    for (const renaming::RenameRowResult& result : engine.results())
        QVERIFY(result.status != RenameStatus::Renamed);
}

QTEST_GUILESS_MAIN(TestSwapIdentity)

#include "tst_swapidentity.moc"
