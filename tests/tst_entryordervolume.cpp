/*
 * Checks what platform::entryOrderVolume reports for a synced folder: whether its volume keeps
 * directory entries in the order they are written, whether it moves folders whole, and the
 * volume's type string. The data-driven test compares a temporary folder with FAT and ext2 images
 * mounted through FUSE, and skips any row whose image can't be mounted. A second test uses a FAT
 * folder mounted by the kernel, which the environment must name.
 */
#include "platform/EntryOrderVolume.h"
#include "platform/SyncedFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QFile>
#include <QTest>

#include <memory>

// Registered so QFETCH can carry the volume kind through the data table.
Q_DECLARE_METATYPE(FuseVolume::Kind)

class TestEntryOrderVolume : public QObject
{
    Q_OBJECT

private slots:
    void toldByTheVolume_data();
    void toldByTheVolume();
    void kernelFatGivenByTheEnvironment();
};

void TestEntryOrderVolume::toldByTheVolume_data()
{
    QTest::addColumn<bool>("onImage");
    QTest::addColumn<FuseVolume::Kind>("kind");
    QTest::addColumn<bool>("keepsOrder");
    QTest::addColumn<QByteArray>("type");

    // This row has no expected type, so only the check that its type isn't a FUSE one applies.
    QTest::newRow("temporary-folder") << false << FuseVolume::Kind::Fat << false << QByteArray();
    QTest::newRow("fat-through-fuse")
        << true << FuseVolume::Kind::Fat << true << QByteArray("fuse.fusefat");
    QTest::newRow("ext2-through-fuse")
        << true << FuseVolume::Kind::Ext2 << false << QByteArray("fuse.ext4");
}

void TestEntryOrderVolume::toldByTheVolume()
{
    QFETCH(bool, onImage);
    QFETCH(FuseVolume::Kind, kind);
    QFETCH(bool, keepsOrder);
    QFETCH(QByteArray, type);

    TestDir dir;
    std::unique_ptr<FuseVolume> volume;
    QString path = dir.path();
    if (onImage) {
        volume = std::make_unique<FuseVolume>(kind);
        if (!volume->isMounted())
            QSKIP(volume->skipReason());
        path = volume->path();
    }
    const platform::SyncedFolder folder(QFile::encodeName(path));
    QVERIFY(folder.isOpen());
    const platform::EntryOrderVolume told = platform::entryOrderVolume(folder);
    QCOMPARE(told.keepsEntryOrder, keepsOrder);
    // Only the FUSE FAT driver must report that it does not move folders whole; every other type
    // must report that it does.
    QCOMPARE(told.movesFoldersWhole, told.type != "fuse.fusefat");
    if (!type.isEmpty())
        QCOMPARE(told.type, type);
    else
        QVERIFY(!told.type.startsWith("fuse"));
}

void TestEntryOrderVolume::kernelFatGivenByTheEnvironment()
{
    const QByteArray path = qgetenv("ORVEN_TEST_FAT_DIR");
    // Without the variable there is no kernel FAT folder to test, so the test skips rather than
    // fails.
    if (path.isEmpty())
        QSKIP("ORVEN_TEST_FAT_DIR names no folder on a FAT volume the kernel mounted");
    const platform::SyncedFolder folder(path);
    QVERIFY(folder.isOpen());
    QVERIFY(platform::entryOrderVolume(folder).keepsEntryOrder);
}

QTEST_GUILESS_MAIN(TestEntryOrderVolume)
#include "tst_entryordervolume.moc"
