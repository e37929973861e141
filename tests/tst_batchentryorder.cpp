/*
 * Checks the batch mode's --entry-order on folders made here, running the built program through
 * runBatch. writesOrRefuses builds an Album folder either on a FuseVolume of kind Fat or in the
 * plain test folder, puts its path in place of the FOLDER placeholder, and compares the exit code,
 * the message and the listing afterwards. recoversBothWays forges the leftovers of an interrupted
 * entry-order run with EntryOrderJournal and real moves, then checks what --recover does with
 * them.
 */
#include "core/rename/EntryOrderJournal.h"
#include "platform/SyncedFolder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/EntryOrderFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace entryordertest;
using renaming::EntryOrderJournal;

// The batch mode's --entry-order, alone and after --rename, and --recover of an interrupted
// entry-order run.
class TestBatchEntryOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void writesOrRefuses_data();
    void writesOrRefuses();
    void recoversBothWays_data();
    void recoversBothWays();
    void describedByHelp();
};

void TestBatchEntryOrder::writesOrRefuses_data()
{
    // order is the listing expected after the run; empty means the same listing as before it.
    QTest::addColumn<bool>("onFat");
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QByteArrayList>("order");

    // The entries are made as notes.txt, c.mp3, b.mp3, a.mp3, so this listing shows that the run
    // rewrote the order.
    QTest::newRow("alone") << true << QByteArrayList{"--entry-order", "FOLDER"} << 0
                           << "The folder's entries were written in the list's order (4 entries)."
                           << QByteArrayList{"a.mp3", "b.mp3", "c.mp3", "notes.txt"};
    // notes.txt is never numbered and comes after the three renamed files.
    QTest::newRow("after-renames")
        << true << QByteArrayList{"--rename", "FOLDER", "--entry-order"} << 0
        << "The folder's entries were written"
        << QByteArrayList{"00001 a.mp3", "00002 b.mp3", "00003 c.mp3", "notes.txt"};
    // In the plain test folder the program refuses with code 2, and the listing must not change.
    QTest::newRow("volume-that-does-not-keep-it")
        << false << QByteArrayList{"--entry-order", "FOLDER"} << 2
        << "does not keep the entry order" << QByteArrayList();
    QTest::newRow("renames-refused-with-it")
        << false << QByteArrayList{"--rename", "FOLDER", "--entry-order"} << 2
        << "does not keep the entry order" << QByteArrayList();
    // Under --preview the option itself is unknown, so the code 2 comes from the command line.
    QTest::newRow("not-with-preview")
        << false << QByteArrayList{"--preview", "FOLDER", "--entry-order"} << 2
        << "Unknown option \"--entry-order\"." << QByteArrayList();
}

void TestBatchEntryOrder::writesOrRefuses()
{
    QFETCH(bool, onFat);
    QFETCH(QByteArrayList, options);
    QFETCH(int, code);
    QFETCH(QString, said);
    QFETCH(QByteArrayList, order);

    TestDir dir;
    // Held until the test ends, so the volume outlives the run and the last listing.
    std::unique_ptr<FuseVolume> volume;
    QByteArray path = dir.pathBytes() + "/Album";
    if (onFat) {
        volume = std::make_unique<FuseVolume>(FuseVolume::Kind::Fat);
        // A volume that did not mount skips the row instead of failing it.
        if (!volume->isMounted())
            QSKIP(volume->skipReason());
        path = QFile::encodeName(volume->filePath(QStringLiteral("Album")));
    }
    QVERIFY(QDir().mkdir(QFile::decodeName(path)));
    QVERIFY(createEntries(path, {"notes.txt", "c.mp3", "b.mp3", "a.mp3"}));
    const QByteArrayList before = listedNames(path);
    options.replace(1, path);
    const Outcome outcome = runBatch(options);
    QVERIFY2(outcome.code == code, qPrintable(outcome.out + outcome.err));
    // Success is reported on standard output, refusals on standard error.
    QVERIFY2((code == 0 ? outcome.out : outcome.err).contains(said),
             qPrintable(outcome.out + outcome.err));
    QCOMPARE(listedNames(path), order.isEmpty() ? before : order);
}

void TestBatchEntryOrder::recoversBothWays_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("settled");

    // set-aside is refused with code 2 and leaves the staging folder and the journal in place.
    QTest::newRow("finish") << QByteArray("finish") << 0 << true;
    QTest::newRow("rollback") << QByteArray("rollback") << 0 << true;
    QTest::newRow("set-aside-refused") << QByteArray("set-aside") << 2 << false;
}

void TestBatchEntryOrder::recoversBothWays()
{
    QFETCH(QByteArray, action);
    QFETCH(int, code);
    QFETCH(bool, settled);

    TestDir dir;
    QVERIFY(createEntries(dir.pathBytes(), {"a.mp3", "b.mp3", "Extras/"}));
    const QMap<QByteArray, QByteArray> before = treeOf(dir.pathBytes());
    // What a run killed after two moves out leaves.
    const QByteArray staging = EntryOrderJournal::stagingNameFor(0x5eed);
    {
        // Scoped so that the folder and journal objects are gone before the program runs.
        const platform::SyncedFolder folder(dir.pathBytes());
        EntryOrderJournal journal;
        QCOMPARE(journal.create(folder, {staging, {"a.mp3", "b.mp3", "Extras"}}), 0);
    }
    // b.mp3 and Extras are moved in by hand; a.mp3 stays where it was.
    QVERIFY(dir.createDir(QString::fromLatin1(staging)));
    for (const char* name : {"b.mp3", "Extras"})
        QVERIFY(QDir().rename(dir.filePath(QLatin1String(name)),
                              dir.filePath(QString::fromLatin1(staging + '/' + name))));

    // Nothing else is done in the folder until the run is settled.
    const Outcome refused = runBatch({"--rename", dir.pathBytes()});
    QCOMPARE(refused.code, 2);
    QVERIFY2(refused.err.contains(QStringLiteral("settle it first with --recover")),
             qPrintable(refused.err));
    const Outcome outcome = runBatch({"--recover", dir.pathBytes(), action});
    QCOMPARE(outcome.code, code);
    // For set-aside the tree differs, since two entries are still in the staging folder.
    QCOMPARE(treeOf(dir.pathBytes()) == before, settled);
    // The journal file remains exactly when the run was not settled.
    QCOMPARE(dir.exists(QString::fromLatin1(EntryOrderJournal::fileName())), !settled);
}

void TestBatchEntryOrder::describedByHelp()
{
    const Outcome outcome = runBatch({"--help"});
    QCOMPARE(outcome.code, 0);
    QVERIFY(outcome.out.contains(QStringLiteral("ORVENFR --entry-order FOLDER")));
    QVERIFY(outcome.out.contains(QStringLiteral("An undo gives back names, not this order")));
}

QTEST_GUILESS_MAIN(TestBatchEntryOrder)
#include "tst_batchentryorder.moc"
