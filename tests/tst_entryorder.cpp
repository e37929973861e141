/*
 * Exercises entry-order runs, which reorder a folder's listing by moving each entry into a staging
 * folder and back under a journal, and the journal that lets a cut-off run be finished or rolled
 * back. The tests check several things: the plan check agrees between the journal writer and a
 * reader of hand-written bytes; a run leaves every entry's content unchanged; a journal already in
 * the folder makes a second run refuse; recovery handles an empty file or folder sitting on a
 * target name; and runs on FAT volumes keep their order. The anonymous-namespace helpers build
 * journal bytes, expected orders and seeded shuffles that can be replayed. Tests that need a FUSE
 * or kernel FAT volume skip themselves when none is available.
 */
#include "core/rename/EntryOrderJournal.h"
#include "core/rename/EntryOrderRun.h"
#include "platform/SyncedFolder.h"
#include "tests/support/EntryOrderFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <memory>

using renaming::EntryOrderJournal;
using renaming::EntryOrderPlan;
using renaming::EntryOrderRun;
using namespace entryordertest;

// These declarations let QTest::addColumn and QFETCH carry the two enum types as row data.
Q_DECLARE_METATYPE(EntryOrderRun::Refusal)
Q_DECLARE_METATYPE(platform::FileError)

namespace {

// Built by the journal's own naming, so it passes the plan check; the rows that must fail use
// hand-written staging names instead.
const QByteArray kStaging = EntryOrderJournal::stagingNameFor(0x1a2b);

// EntryOrderPlan and prepare take a std::vector, while the test data is kept as QByteArrayList.
std::vector<QByteArray> toVector(const QByteArrayList& names)
{
    return std::vector<QByteArray>(names.begin(), names.end());
}

// A journal written the way the program writes one, whatever its plan holds: what a reader
// must refuse is written by hand.
QByteArray journalBytes(const QByteArray& staging, const QByteArrayList& names)
{
    // Layout: an 8-byte tag, a 4-byte big-endian payload length, the payload, then the 16-byte MD5
    // of the payload. For a 100-byte payload the length bytes read 00 00 00 64 and the whole
    // journal is 12 + 100 + 16 = 128 bytes. Because planFits is never consulted here, a reader can
    // be handed a plan that the writer refuses.
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        // Pinning the stream version keeps the encoding of the QByteArray and qint32 values fixed,
        // whatever Qt the test is built with.
        out.setVersion(QDataStream::Qt_6_4);
        // The order is the staging name, then the count as qint32, then each name.
        out << staging << qint32(names.size());
        for (const QByteArray& name : names)
            out << name;
    }
    QByteArray bytes = "ORVENEO1";
    // Grows the tag to 12 bytes; the four new bytes are overwritten by the length on the next
    // line.
    bytes.resize(12);
    qToBigEndian(quint32(payload.size()), bytes.data() + 8);
    return bytes + payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

quint32 seedOf(const char* what)
{
    // The seed is logged in both cases, so that a failure that depends on the shuffled creation
    // order can be rerun with the same order.
    const quint32 seed = qEnvironmentVariableIsSet("ORVEN_ORDER_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ORVEN_ORDER_SEED"))
                             : QRandomGenerator::system()->generate();
    qInfo("%s: seed %u (replay with ORVEN_ORDER_SEED=%u)", what, seed, seed);
    return seed;
}

QByteArrayList shuffled(QByteArrayList names, quint32 seed)
{
    // QRandomGenerator meets the uniform random bit generator requirements of std::shuffle, so the
    // same seed and list give the same permutation.
    QRandomGenerator random(seed);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

// Asks the run to order a folder; the tracks first, then the other entries as the folder
// lists them now.
QByteArrayList expectedOrder(const QByteArray& path, const QByteArrayList& tracks)
{
    // Example: with tracks {"03 c.mp3", "01 a.mp3"} and a listing {"01 a.mp3", "x", "03 c.mp3"},
    // the result is {"03 c.mp3", "01 a.mp3", "x"}.
    QByteArrayList order = tracks;
    for (const QByteArray& name : listedNames(path)) {
        if (!tracks.contains(name))
            order << name;
    }
    return order;
}

// Marks the subfolders as mdir lists them.
QByteArrayList asImageNames(const QByteArray& path, const QByteArrayList& names)
{
    QByteArrayList marked;
    for (const QByteArray& name : names)
        marked << (QFileInfo(QFile::decodeName(path + '/' + name)).isDir() ? name + '/' : name);
    return marked;
}

// The names of `names` that `wanted` holds, in the order of `names`.
QByteArrayList inOrderOf(const QByteArrayList& names, const QByteArrayList& wanted)
{
    // Names outside `wanted` are dropped, so comparing the result with `wanted` checks relative
    // order even when entries left in place sit between them.
    QByteArrayList kept;
    for (const QByteArray& name : names) {
        if (wanted.contains(name))
            kept << name;
    }
    return kept;
}

QByteArrayList imageNamesAfterUnmount(FuseVolume& volume, const QByteArray& folder)
{
    // A failed unmount gives an empty list, which the size comparison in fatFolderInListOrder then
    // rejects.
    return volume.unmount() ? imageNames(volume.imagePath(), folder) : QByteArrayList();
}

} // namespace

// Qt Test object: each private slot is a test, and each _data slot fills the rows for the slot of
// the same name.
class TestEntryOrder : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test-only locations, so anything the code under test
    // stores there stays out of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void planCheckSharedByWriterAndReader_data();
    void planCheckSharedByWriterAndReader();
    void checkAgreesWithTheListing();
    void nameTakenMeanwhileStaysInStaging();
    void refusedWhileTheFolderHasARun_data();
    void refusedWhileTheFolderHasARun();
    void emptyTargetAfterAnnouncedMove_data();
    void emptyTargetAfterAnnouncedMove();
    void refusedBeforeAnyMove_data();
    void refusedBeforeAnyMove();
    void fatFolderInListOrder_data();
    void fatFolderInListOrder();
    void kernelFatNamesBeyondAscii();
    void fuseHiddenFileStaysPut();
};

// Each row pairs a staging name and plan names with whether the plan check must accept them.
void TestEntryOrder::planCheckSharedByWriterAndReader_data()
{
    QTest::addColumn<QByteArray>("staging");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<bool>("fits");

    const QByteArrayList plain{"01 a.mp3", ".hidden", "Extras"};
    QTest::newRow("plain") << kStaging << plain << true;
    QTest::newRow("longest-name") << kStaging << QByteArrayList{QByteArray(255, 'n')} << true;
    // 255 bytes is accepted and 256 refused, the boundary between the two rows.
    QTest::newRow("name-too-long") << kStaging << QByteArrayList{QByteArray(256, 'n')} << false;
    QTest::newRow("deeper-name") << kStaging << QByteArrayList{"Extras/inside.txt"} << false;
    QTest::newRow("parent") << kStaging << QByteArrayList{".."} << false;
    QTest::newRow("empty-name") << kStaging << QByteArrayList{QByteArray()} << false;
    QTest::newRow("twice") << kStaging << QByteArrayList{"a.mp3", "b.mp3", "a.mp3"} << false;
    QTest::newRow("staging-in-plan") << kStaging << QByteArrayList{"a.mp3", kStaging} << false;
    QTest::newRow("journal-in-plan")
        << kStaging << QByteArrayList{EntryOrderJournal::fileName()} << false;
    // These rows require the staging name to be a single name of the form the run itself makes;
    // the last two differ from it only in the part after the prefix.
    QTest::newRow("staging-elsewhere") << QByteArray("../order") << plain << false;
    QTest::newRow("staging-deeper") << QByteArray(kStaging + "/x") << plain << false;
    QTest::newRow("staging-not-the-runs") << QByteArray(".orven-tmp-xyz-order") << plain << false;
    QTest::newRow("staging-too-many-digits")
        << QByteArray(".orven-tmp-123456789-order") << plain << false;
}

void TestEntryOrder::planCheckSharedByWriterAndReader()
{
    QFETCH(QByteArray, staging);
    QFETCH(QByteArrayList, names);
    QFETCH(bool, fits);

    // The same plan goes through planFits, through the writer, and through a reader of hand-made
    // bytes; all three must agree with `fits`.
    const EntryOrderPlan plan{staging, toVector(names)};
    QCOMPARE(EntryOrderJournal::planFits(plan), fits);

    TestDir dir;
    const platform::SyncedFolder folder(dir.pathBytes());
    EntryOrderJournal writer;
    // create returns 0 on success, and a refused plan must leave no journal file behind.
    QCOMPARE(writer.create(folder, plan) == 0, fits);
    QCOMPARE(dir.exists(QString::fromLatin1(EntryOrderJournal::fileName())), fits);
    // Removed so that the raw file written next is the only journal the reader finds.
    writer.remove(folder);

    QVERIFY(dir.createRawFile(EntryOrderJournal::fileName(), journalBytes(staging, names)));
    EntryOrderJournal reader;
    // The hand-written framing and hash are intact in every row, so a Damaged result here comes
    // from the plan check alone.
    QCOMPARE(reader.open(folder),
             fits ? EntryOrderJournal::Load::Ok : EntryOrderJournal::Load::Damaged);
    if (fits)
        QCOMPARE(reader.plan().names, plan.names);
}

// On any volume the comparison must say what a reading of the folder shows.
void TestEntryOrder::checkAgreesWithTheListing()
{
    TestDir dir;
    // The tracks are out of creation order, so the planned order differs from what the folder
    // first lists.
    const QByteArrayList tracks{"03 c.mp3", "01 a.mp3", "02 b.mp3"};
    // The mix covers a subfolder, a hidden file and a 254-byte name beside the tracks.
    QVERIFY(createEntries(dir.pathBytes(), {"02 b.mp3", "Extras/", "01 a.mp3", ".hidden",
                                            "03 c.mp3", QByteArray(250, 'x') + ".mp3"}));
    const QMap<QByteArray, QByteArray> before = treeOf(dir.pathBytes());
    const QByteArrayList wanted = expectedOrder(dir.pathBytes(), tracks);

    EntryOrderRun run(dir.pathBytes());
    QVERIFY(run.prepare(toVector(tracks)));
    QCOMPARE(QByteArrayList(run.plannedOrder().begin(), run.plannedOrder().end()), wanted);
    run.run();
    QCOMPARE(run.refusal(), EntryOrderRun::Refusal::None);
    QCOMPARE(run.sysError(), 0);
    QVERIFY(run.journalRemoved());
    QVERIFY(!run.stagingKept());
    // Each planned entry is moved once into staging and once back.
    QCOMPARE(run.movesMade(), 2 * int(wanted.size()));
    // treeOf also compares contents, so a swapped or emptied entry fails here.
    QCOMPARE(treeOf(dir.pathBytes()), before);
    QVERIFY(run.orderChecked());
    const QByteArrayList listed = listedNames(dir.pathBytes());
    // A volume may not list entries in the order they were put back; the run then names the first
    // one out of place, and the listing must match the plan up to that index and differ exactly
    // there.
    if (run.inOrder()) {
        QCOMPARE(listed, wanted);
    } else {
        const qsizetype at = wanted.indexOf(run.firstOutOfPlace());
        QVERIFY(at >= 0);
        QCOMPARE(listed.mid(0, at), wanted.mid(0, at));
        QVERIFY(listed[at] != wanted[at]);
    }
}

void TestEntryOrder::nameTakenMeanwhileStaysInStaging()
{
    TestDir dir;
    QVERIFY(createEntries(dir.pathBytes(), {"b.mp3", "a.mp3", "Extras/"}));
    EntryOrderRun run(dir.pathBytes());
    QVERIFY(run.prepare({"a.mp3", "b.mp3"}));
    const QString staging = QString::fromLatin1(run.stagingName());
    // Once every entry is out, someone else writes a file under one of their names.
    bool taken = false;
    // The callback receives progress as (done, all); `taken` keeps the file from being written
    // twice if the same count is reported again.
    run.run([&](int done, int all) {
        if (done == all / 2 && !taken)
            taken = dir.createFile(QStringLiteral("b.mp3"), "someone else's");
    });
    QVERIFY(taken);
    // The run does not overwrite the stranger's file: b.mp3 stays in staging, so staging is kept
    // while the journal is still removed.
    QCOMPARE(run.leftInStaging(), std::vector<QByteArray>{"b.mp3"});
    QVERIFY(run.stagingKept());
    QVERIFY(run.journalRemoved());
    QCOMPARE(dir.read(QStringLiteral("b.mp3")), QByteArray("someone else's"));
    // createEntries writes each file's own name as its content, which tells the two b.mp3 files
    // apart.
    QCOMPARE(dir.read(staging + QStringLiteral("/b.mp3")), QByteArray("b.mp3"));
    QCOMPARE(dir.read(QStringLiteral("a.mp3")), QByteArray("a.mp3"));
    QCOMPARE(dir.read(QStringLiteral("Extras/inside.txt")), QByteArray("inside"));
    QVERIFY(!dir.exists(QString::fromLatin1(EntryOrderJournal::fileName())));
}

// A run held open (here, in this process) or one that was cut off keeps the folder: a second
// run moves nothing.
void TestEntryOrder::refusedWhileTheFolderHasARun_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<bool>("held");
    QTest::addColumn<EntryOrderRun::Refusal>("refusal");

    QTest::newRow("entry-order-run-going-on")
        << EntryOrderJournal::fileName() << true << EntryOrderRun::Refusal::RunGoingOn;
    QTest::newRow("entry-order-run-interrupted")
        << EntryOrderJournal::fileName() << false << EntryOrderRun::Refusal::RunPending;
    QTest::newRow("rename-run-interrupted")
        << QByteArray(".orven-rename-journal") << false << EntryOrderRun::Refusal::RunPending;
}

// The rows cover a journal still open in this process, one left by a writer that is gone, and a
// raw file under the rename run's journal name.
void TestEntryOrder::refusedWhileTheFolderHasARun()
{
    QFETCH(QByteArray, journal);
    QFETCH(bool, held);
    QFETCH(EntryOrderRun::Refusal, refusal);

    TestDir dir;
    QVERIFY(createEntries(dir.pathBytes(), {"b.mp3", "a.mp3"}));
    const platform::SyncedFolder folder(dir.pathBytes());
    // A unique_ptr lets the writer be destroyed before the second run when it is not held; when
    // held, it lives to the end of the test.
    auto first = std::make_unique<EntryOrderJournal>();
    if (journal == EntryOrderJournal::fileName())
        QCOMPARE(first->create(folder, {kStaging, {"b.mp3", "a.mp3"}}), 0);
    else
        QVERIFY(dir.createRawFile(journal, "ORVENRJ2"));
    if (!held)
        first.reset();
    const QMap<QByteArray, QByteArray> before = treeOf(dir.pathBytes());

    EntryOrderRun second(dir.pathBytes());
    QVERIFY(!second.prepare({"a.mp3", "b.mp3"}));
    QCOMPARE(second.refusal(), refusal);
    // run() is still called after the failed prepare, to show that a refused run makes no move at
    // all.
    second.run();
    QCOMPARE(second.movesMade(), 0);
    QCOMPARE(treeOf(dir.pathBytes()), before);
}

// A kill between a placeholder and the move onto it leaves an empty file under the target: the
// run's own, taken away by the recovery. A move that failed on an empty file someone else made
// says so in the journal, and that file stays.
void TestEntryOrder::emptyTargetAfterAnnouncedMove_data()
{
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("folder");

    QTest::newRow("placeholder-file-left-by-a-kill") << false << false;
    QTest::newRow("placeholder-folder-left-by-a-kill") << false << true;
    QTest::newRow("empty-file-of-someone-else") << true << false;
    QTest::newRow("empty-folder-of-someone-else") << true << true;
}

void TestEntryOrder::emptyTargetAfterAnnouncedMove()
{
    QFETCH(bool, failed);
    QFETCH(bool, folder);

    TestDir dir;
    const QByteArray staging = kStaging;
    // `whole` is the state to return to, taken before anything is moved.
    QVERIFY(createEntries(dir.pathBytes(), {"b.mp3", folder ? "a/" : "a"}));
    const QMap<QByteArray, QByteArray> whole = treeOf(dir.pathBytes());
    QVERIFY(dir.createDir(QString::fromLatin1(staging)));
    // Moves "a" into staging by hand, as the first half of a run would.
    QVERIFY(QFile::rename(dir.filePath(u"a"_qs),
                          dir.filePath(QString::fromLatin1(staging) + u"/a"_qs)));
    // The empty file or folder now under the name the entry goes back to.
    QVERIFY(folder ? dir.createDir(u"a"_qs) : dir.createFile(u"a"_qs));
    {
        // The block ends the journal's hold before the recovery loads it; otherwise the recovery
        // would meet a run going on, as in refusedWhileTheFolderHasARun.
        const platform::SyncedFolder open(dir.pathBytes());
        EntryOrderJournal journal;
        QCOMPARE(journal.create(open, {staging, {"a", "b.mp3"}}), 0);
        QCOMPARE(journal.recordAllOut(), 0);
        // Announces that entry 0, "a", is moving back; voidIntent then marks that move as having
        // failed.
        QCOMPARE(journal.recordIntent({0, EntryOrderJournal::Direction::Back}), 0);
        if (failed)
            QCOMPARE(journal.voidIntent(), 0);
    }
    EntryOrderRun recovery(dir.pathBytes());
    QCOMPARE(recovery.load(), EntryOrderJournal::Load::Ok);
    recovery.recover(EntryOrderRun::Action::Finish);
    QVERIFY(recovery.journalRemoved());
    QCOMPARE(recovery.stagingKept(), failed);
    if (failed) {
        QCOMPARE(recovery.leftInStaging(), std::vector<QByteArray>{"a"});
        // treeOf shows an empty file as empty content and a folder as "<folder>", so the
        // stranger's entry is confirmed unchanged under "a".
        QCOMPARE(treeOf(dir.pathBytes()).value("a"),
                 folder ? QByteArray("<folder>") : QByteArray());
    } else {
        // Without the voided intent, the empty entry is the run's own placeholder: the recovery
        // removes it, "a" returns, and the tree matches its original state.
        QCOMPARE(treeOf(dir.pathBytes()), whole);
    }
}

void TestEntryOrder::refusedBeforeAnyMove_data()
{
    QTest::addColumn<FuseVolume::Kind>("kind");
    QTest::addColumn<EntryOrderRun::Refusal>("refusal");
    // The ReadOnly row expects that specific error; the StagingNotMade row only needs some nonzero
    // error.
    QTest::addColumn<platform::FileError>("error"); // None: any

    QTest::newRow("read-only-volume")
        << FuseVolume::Kind::ReadOnlyExt2 << EntryOrderRun::Refusal::JournalNotWritten
        << platform::FileError::ReadOnly;
    QTest::newRow("full-fat12-root")
        << FuseVolume::Kind::FullRootFat << EntryOrderRun::Refusal::StagingNotMade
        << platform::FileError::None;
}

void TestEntryOrder::refusedBeforeAnyMove()
{
    QFETCH(FuseVolume::Kind, kind);
    QFETCH(EntryOrderRun::Refusal, refusal);
    QFETCH(platform::FileError, error);

    TestDir content;
    QVERIFY(createEntries(content.pathBytes(), {"b.mp3", "a.mp3"}));
    // The volume is built from `content`, so the entries exist before the run sees the mount.
    FuseVolume volume(kind, content.path());
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    const QByteArray path = QFile::encodeName(volume.path());
    const QMap<QByteArray, QByteArray> before = treeOf(path);
    const QByteArrayList order = listedNames(path);

    EntryOrderRun run(path);
    // prepare succeeds; the refusal only appears once run() tries to write.
    QVERIFY(run.prepare({"a.mp3", "b.mp3"}));
    run.run();
    QCOMPARE(run.refusal(), refusal);
    // The user-space FAT driver says a full root folder is not permitted, the kernel's is full.
    if (error != platform::FileError::None)
        QCOMPARE(platform::fileErrorOf(run.sysError()), error);
    else
        QVERIFY(run.sysError() != 0);
    QCOMPARE(run.movesMade(), 0);
    QCOMPARE(treeOf(path), before);
    // Both contents and listing order must be untouched when a run is refused.
    QCOMPARE(listedNames(path), order);
}

void TestEntryOrder::fatFolderInListOrder_data()
{
    QTest::addColumn<QByteArrayList>("tracks");
    QTest::addColumn<QByteArrayList>("others");

    QByteArrayList numbered;
    // "0" + number gives "01" to "09", the names a sort would put first.
    for (int i = 1; i <= 9; ++i)
        numbered << "0" + QByteArray::number(i) + " Track.mp3";
    QTest::newRow("shuffled-tracks") << numbered << QByteArrayList();
    QByteArrayList longNames;
    for (int i = 1; i <= 6; ++i)
        longNames << QByteArray::number(i).rightJustified(2, '0') + " " +
                         QByteArray(90, char('a' + i)) + " - A Rather Long Title.mp3";
    QTest::newRow("long-names-subfolder-hidden")
        << longNames << QByteArrayList{"Extras/", ".hidden", "cover.jpg", "notes"};
}

void TestEntryOrder::fatFolderInListOrder()
{
    QFETCH(QByteArrayList, tracks);
    QFETCH(QByteArrayList, others);

    FuseVolume volume(FuseVolume::Kind::Fat);
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    const QByteArray path = QFile::encodeName(volume.filePath(QStringLiteral("Album")));
    QVERIFY(QDir().mkdir(QFile::decodeName(path)));
    const quint32 seed = seedOf(QTest::currentDataTag());
    // The user-space driver loses what a folder it renames holds, so folders stay put there;
    // one made first leaves no gap before it that a long name could not fill.
    QByteArrayList folders;
    for (const QByteArray& name : others) {
        if (name.endsWith('/'))
            folders << name;
    }
    QByteArrayList rest = tracks + others;
    for (const QByteArray& folder : folders)
        rest.removeOne(folder);
    // Folders come first, then the tracks and other entries in seeded random order.
    QVERIFY(createEntries(path, folders + shuffled(rest, seed)));
    const QMap<QByteArray, QByteArray> before = treeOf(path);
    QByteArrayList wanted = expectedOrder(path, tracks);
    QByteArrayList wantedInImage = asImageNames(path, wanted);

    {
        EntryOrderRun run(path);
        QVERIFY(run.prepare(toVector(tracks)));
        // Folders the run leaves where they are keep their own slot, so they are dropped from both
        // expected orders.
        for (const QByteArray& folder : run.foldersInPlace()) {
            wanted.removeOne(folder);
            wantedInImage.removeOne(folder + '/');
        }
        run.run();
        QCOMPARE(run.refusal(), EntryOrderRun::Refusal::None);
        QCOMPARE(run.sysError(), 0);
        QVERIFY(run.journalRemoved());
        QVERIFY(!run.stagingKept());
        // firstOutOfPlace is used as the failure message.
        QVERIFY2(run.inOrder(), run.firstOutOfPlace().constData());
    }
    QCOMPARE(treeOf(path), before);
    // The in-place folders may appear anywhere; only the relative order of the rest is checked.
    QCOMPARE(inOrderOf(listedNames(path), wanted), wanted);
    // Reading the image after unmount checks what the FAT image holds, not only what the mounted
    // driver reports.
    const QByteArrayList inImage = imageNamesAfterUnmount(volume, "Album");

    QCOMPARE(inOrderOf(inImage, wantedInImage), wantedInImage);
    // One more than wantedInImage when Extras/ exists, because the run left it in place and it was
    // taken out of wantedInImage.
    QCOMPARE(inImage.size(), wantedInImage.size() + qsizetype(others.contains("Extras/")));
    if (others.contains("Extras/"))
        QCOMPARE(imageNames(volume.imagePath(), "Album/Extras"), QByteArrayList{"inside.txt"});
}

// The user-space FAT driver refuses names beyond ASCII; a FAT volume the kernel mounted
// takes them.
void TestEntryOrder::kernelFatNamesBeyondAscii()
{
    const QByteArray fat = qgetenv("ORVEN_TEST_FAT_DIR");
    if (fat.isEmpty())
        QSKIP("names beyond ASCII need a FAT volume the kernel mounted: set ORVEN_TEST_FAT_DIR");
    // A random hex suffix keeps runs on the same volume apart; the folder is removed at the end.
    const QByteArray path = fat + "/orven-entry-order-" +
                            QByteArray::number(QRandomGenerator::system()->generate(), 16);
    QVERIFY(QDir().mkdir(QFile::decodeName(path)));
    const QByteArrayList tracks{"01 Été.mp3", "02 Ñandú.mp3", "03 日本語の題名.mp3",
                                "04 Ελληνικά.mp3"};
    QVERIFY(
        createEntries(path, shuffled(tracks + QByteArrayList{"Dossier é/"}, seedOf("kernel-fat"))));
    const QMap<QByteArray, QByteArray> before = treeOf(path);
    const QByteArrayList wanted = expectedOrder(path, tracks);
    EntryOrderRun run(path);
    QVERIFY(run.prepare(toVector(tracks)));
    run.run();
    QCOMPARE(run.sysError(), 0);
    QVERIFY(run.inOrder());
    QCOMPARE(treeOf(path), before);
    // Here the listing must equal the plan exactly; no out-of-place case is allowed.
    QCOMPARE(listedNames(path), wanted);
    QDir(QFile::decodeName(path)).removeRecursively();
}

// A file removed while another process holds it open is kept by FUSE under a hidden name until
// it is closed (a rename run's journal just before, say): the run neither moves it nor misses
// it when it goes in the middle of the run.
void TestEntryOrder::fuseHiddenFileStaysPut()
{
    FuseVolume volume(FuseVolume::Kind::Fat);
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    const QByteArray path = QFile::encodeName(volume.filePath(QStringLiteral("Album")));
    QVERIFY(QDir().mkdir(QFile::decodeName(path)));
    QVERIFY(createEntries(path, {"b.mp3", "held.txt", "a.mp3"}));
    // Removing the file while it is open makes FUSE keep it under a .fuse_hidden name.
    QFile held(QFile::decodeName(path + "/held.txt"));
    QVERIFY(held.open(QIODevice::ReadOnly));
    QVERIFY(QFile::remove(held.fileName()));
    const auto hiddenNames = [&] {
        QByteArrayList names = listedNames(path);
        names.removeIf([](const QByteArray& name) { return !name.startsWith(".fuse_hidden"); });
        return names;
    };
    // Exactly one such name must exist before the run starts.
    QCOMPARE(hiddenNames().size(), 1);

    EntryOrderRun run(path);
    QVERIFY(run.prepare({"a.mp3", "b.mp3"}));
    // Neither the hidden file nor the removed held.txt appears in the plan.
    QCOMPARE(QByteArrayList(run.plannedOrder().begin(), run.plannedOrder().end()),
             QByteArrayList({"a.mp3", "b.mp3"}));
    bool gone = false;
    run.run([&](int done, int all) {
        if (done == all / 2 && !gone) {
            held.close();
            // Closing lets FUSE drop the hidden file while the run is underway; qWaitFor polls
            // until the listing shows none or its timeout passes.
            gone = QTest::qWaitFor([&] { return hiddenNames().isEmpty(); });
        }
    });
    QVERIFY(gone);
    QCOMPARE(run.sysError(), 0);
    // The hidden file vanishing mid-run must not be reported as a missing entry.
    QVERIFY(run.missing().empty());
    QVERIFY(run.journalRemoved());
    QVERIFY(run.inOrder());
    QCOMPARE(listedNames(path), QByteArrayList({"a.mp3", "b.mp3"}));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication only; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEntryOrder)
#include "tst_entryorder.moc"
