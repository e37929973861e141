/*
 * Checks that a journal left in a folder, whether written by a stopped run or forged byte by byte,
 * can never move files outside that folder, and that odd, damaged, oversized or foreign journals
 * never block the folder for good. The helpers either stop a real RenameEngine part way with
 * stopRunAfter or build journal bytes with writeJournal. A RenameRecovery then loads the folder,
 * and folder snapshots taken before and after carryOut are compared. The dialog tests go through
 * recoveryoffer::offerRecovery, with a ModalAnswerer pressing buttons by object name. Each test
 * empties the pending-runs records folder in cleanup, because whether a run counts as this user's
 * own depends on those records.
 */
#include "app/Main.h"
#include "app/RecoveryOffer.h"
#include "core/SettingsFile.h"
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameJournal.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameReport.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFilelistView28.h"
#include "platform/SyncedFolder.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using renaming::RenameEngine;
using renaming::RenameGroup;
using renaming::RenameJournal;
using renaming::RenamePlan;
using renaming::RenamePlanRow;
using renaming::RenameRecovery;
using renaming::RenameRequest;

// Registers the load result enum with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(renaming::RenameJournal::Load)

using namespace renametest;

namespace {

// A QString copy of the journal's name, for the TestDir calls that take QString paths.
const QString kJournal = QString::fromLatin1(RenameJournal::fileName());

// A swap and a chain; stopped after `steps` rows it leaves a journal behind, as a crash would.
const QByteArrayList kRun{"a.mp3>b.mp3", "b.mp3>a.mp3", "c.mp3>d.mp3"};

// Returns true only if a journal is still present after `steps` steps, which shows the run was
// stopped before it ended. With `swaps` false, the swap goes through a temporary name.
bool stopRunAfter(TestDir& dir, int steps, bool swaps = true)
{
    if (!createFiles(dir, kRun))
        return false;
    RenameEngine engine;
    engine.setSwapsAllowed(swaps);
    if (!engine.prepare(dir.pathBytes(), requestsOf(dir.pathBytes(), kRun)))
        return false;
    // run() is never called, so the engine is destroyed mid-way once the function returns.
    for (int i = 0; i < steps; ++i)
        engine.runStep();
    return dir.exists(kJournal);
}

// Writes a journal whose plan renames one file, through its temporary name when one is given.
// A journal of one chain written byte by byte as anyone could, since this program's own writer
// refuses names its reader would refuse; `tempName` is unused by a chain but must still be safe.
int writeJournal(const QByteArray& folderPath, const QByteArray& oldName, const QByteArray& newName,
                 const QByteArray& tempName)
{
    QByteArray plan;
    QDataStream out(&plan, QIODevice::WriteOnly);
    // Pinning the stream version keeps the bytes the same whatever Qt version runs the test.
    out.setVersion(QDataStream::Qt_6_4);
    // One row: its three names, two 64-bit zeros, a Pending status and a 64-bit zero.
    out << qint32(1) << oldName << newName << tempName << qint64(0) << qint64(0)
        << quint8(renaming::RenameStatus::Pending) << quint64(0);
    // One group: a count of 1, two false flags, and one row index, 0.
    out << qint32(1) << false << false << qint32(1) << qint32(0);
    // The header is the 8-byte magic followed by the plan's length as a 4-byte big-endian number
    // at offset 8.
    QByteArray bytes = QByteArrayLiteral("ORVENRJ2");
    bytes.resize(bytes.size() + 4);
    qToBigEndian(quint32(plan.size()), bytes.data() + 8);
    // The MD5 covers the plan alone and is correct. So when namesStayInTheFolder sees a load
    // rejected, only the names can be the cause.
    bytes += plan + QCryptographicHash::hash(plan, QCryptographicHash::Md5);
    QFile file(QFile::decodeName(folderPath + '/' + RenameJournal::fileName()));
    // NewOnly fails if a journal is already there. The function returns 0 on success and 1 on
    // failure, and callers compare the result with 0.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size()
               ? 0
               : 1;
}

// Clicks the button a message box would take on Enter, after noting which one it is.
ModalAnswerer::Handler pressDefault(QString* defaultName, QStringList* buttons)
{
    // Every button's name is collected before the click, because clicking answers the box and
    // closes it.
    return [defaultName, buttons](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        for (const QAbstractButton* button : box->buttons())
            buttons->append(button->objectName());
        *defaultName = box->defaultButton()->objectName();
        box->defaultButton()->click();
    };
}

// Puts the recovery question for the folder, answered by `handler`; the offer's result, and in
// `boxes` how many modal boxes came.
bool answerOffer(const QByteArray& folder, const ModalAnswerer::Handler& handler,
                 qsizetype* boxes = nullptr)
{
    // A throwaway parent widget on the stack owns the modal boxes that the offer shows.
    QWidget parent;
    ModalAnswerer answerer;
    answerer.handle(handler);
    // offerRecovery blocks while its boxes are open. The answerer's handler is what answers them.
    const bool result = recoveryoffer::offerRecovery(&parent, folder);
    if (boxes)
        *boxes = answerer.names.size();
    return result;
}

// Finds the button by object name in whichever modal appears. The failure message names the
// missing button.
ModalAnswerer::Handler press(const QString& objectName)
{
    return [objectName](QWidget* modal) {
        auto* button = modal->findChild<QPushButton*>(objectName);
        QVERIFY2(button, qPrintable(objectName));
        button->click();
    };
}

} // namespace

class TestJournalSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void namesStayInTheFolder_data();
    void namesStayInTheFolder();
    void plainNames_data();
    void plainNames();
    void oversizedJournal();
    void journalOverTheLimitIsNotWritten();
    void journalThatIsNotAFile_data();
    void journalThatIsNotAFile();
    void foreignJournalNeedsAnExplicitChoice();
    void movedFolderKeepsItsRun();
    void damagedPlanNamesTemporaryFiles();
    void runWithoutRecordDoesNotStart();
    void questionIsNotPutTwice();
    void journalOfTheEarlierVersion();
};

void TestJournalSafety::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    cleanup();
}

void TestJournalSafety::cleanup()
{
    QDir(renaming::pendingRunsDir()).removeRecursively();
}

void TestJournalSafety::namesStayInTheFolder_data()
{
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QByteArray>("newName");
    QTest::addColumn<QByteArray>("tempName");
    QTest::addColumn<bool>("usable");

    // An empty temporary name means the row has none, as a chain row does.
    QTest::newRow("plain-names") << QByteArray("in.mp3") << QByteArray("out.mp3") << QByteArray()
                                 << true;
    // Temporary names have the form .orven-tmp-<hex>-<number>. The rejected rows below pin that
    // pattern: hex digits only, no more than eight of them, and no suffix.
    QTest::newRow("run-temporary-name") << QByteArray("in.mp3") << QByteArray("out.mp3")
                                        << QByteArray(".orven-tmp-9fa0b1c2-17") << true;
    QTest::newRow("old-name-climbs-out")
        << QByteArray("../outside.mp3") << QByteArray("in.mp3") << QByteArray() << false;
    QTest::newRow("new-name-climbs-out")
        << QByteArray("in.mp3") << QByteArray("../autostart/x.desktop") << QByteArray() << false;
    QTest::newRow("absolute-old-name")
        << QByteArray("/tmp/elsewhere.mp3") << QByteArray("in2.mp3") << QByteArray() << false;
    QTest::newRow("name-with-folder")
        << QByteArray("in.mp3") << QByteArray("sub/out.mp3") << QByteArray() << false;
    QTest::newRow("dot") << QByteArray("in.mp3") << QByteArray(".") << QByteArray() << false;
    QTest::newRow("dot-dot") << QByteArray("..") << QByteArray("in.mp3") << QByteArray() << false;
    QTest::newRow("nul-byte") << QByteArray("in.mp3") << QByteArray("out\0.mp3", 8) << QByteArray()
                              << false;
    // One byte over the 255-byte limit on a name.
    QTest::newRow("256-bytes") << QByteArray("in.mp3") << QByteArray(256, 'x') << QByteArray()
                               << false;
    // The journal's own name may not be the target of a rename.
    QTest::newRow("journal-name") << QByteArray("in.mp3") << RenameJournal::fileName()
                                  << QByteArray() << false;
    QTest::newRow("temporary-name-climbs-out") << QByteArray("in.mp3") << QByteArray("out.mp3")
                                               << QByteArray("../.orven-tmp-1-0") << false;
    QTest::newRow("temporary-name-not-hexadecimal")
        << QByteArray("in.mp3") << QByteArray("out.mp3") << QByteArray(".orven-tmp-xyz-1") << false;
    QTest::newRow("temporary-name-nine-digits") << QByteArray("in.mp3") << QByteArray("out.mp3")
                                                << QByteArray(".orven-tmp-123456789-1") << false;
    QTest::newRow("temporary-name-not-ours")
        << QByteArray("in.mp3") << QByteArray("out.mp3") << QByteArray("notes.txt") << false;
    QTest::newRow("temporary-name-with-suffix") << QByteArray("in.mp3") << QByteArray("out.mp3")
                                                << QByteArray(".orven-tmp-1-2.mp3") << false;
}

// Anyone can write a journal into a folder; its names must never reach outside it.
void TestJournalSafety::namesStayInTheFolder()
{
    QFETCH(QByteArray, oldName);
    QFETCH(QByteArray, newName);
    QFETCH(QByteArray, tempName);
    QFETCH(bool, usable);

    // outside.mp3 lies outside the folder and must never be touched. autostart is an empty folder
    // that an escaping new name would write into.
    TestDir root;
    QVERIFY(root.createFile(QStringLiteral("outside.mp3"), "outside"));
    QVERIFY(root.createFile(QStringLiteral("music/in.mp3"), "inside"));
    QVERIFY(root.createDir(QStringLiteral("autostart")));
    const QByteArray music = root.pathBytes() + "/music";
    QCOMPARE(writeJournal(music, oldName, newName, tempName), 0);
    // Taken after the journal is written, so any later difference must come from carryOut.
    const QMap<QByteArray, QByteArray> rootBefore = snapshot(root.pathBytes());

    RenameRecovery recovery(music);
    // Usable rows must load Ok. All the others must load as Damaged with a non-empty reason.
    QCOMPARE(recovery.load() == RenameJournal::Load::Ok, usable);
    if (!usable) {
        QCOMPARE(recovery.loadResult(), RenameJournal::Load::Damaged);
        QVERIFY(!recovery.loadDetail().isEmpty());
    }
    // Finish is run even on a damaged journal, to show that it then moves nothing.
    recovery.carryOut(RenameRecovery::Action::Finish);
    QCOMPARE(snapshot(root.pathBytes()), rootBefore);
    QCOMPARE(snapshot(root.pathBytes() + "/autostart").size(), 0);
    const QMap<QByteArray, QByteArray> inside = snapshot(music);
    // For example, "plain-names" leaves "inside" in out.mp3, while "new-name-climbs-out" leaves it
    // in in.mp3.
    QCOMPARE(inside.value(usable ? "out.mp3" : "in.mp3"), QByteArray("inside"));
}

void TestJournalSafety::oversizedJournal()
{
    TestDir dir;
    QVERIFY(stopRunAfter(dir, 1));
    // Sparse: six gigabytes on paper, nothing on the disk; reading it whole would abort.
    QFile journal(dir.filePath(kJournal));
    // qint64(6) << 30 is 6 GiB. Extending the file with resize allocates no data blocks.
    QVERIFY(journal.resize(qint64(6) << 30));
    QElapsedTimer timer;
    timer.start();
    RenameRecovery recovery(dir.pathBytes());
    // The size alone must be enough to reject the journal, which the five-second limit below
    // enforces.
    QCOMPARE(recovery.load(), RenameJournal::Load::Damaged);
    QVERIFY(recovery.loadDetail().contains(QStringLiteral("larger")));
    QVERIFY2(timer.elapsed() < 5000, "the journal must not be read");
    // Setting aside must succeed even for a journal that cannot be read, freeing the journal's
    // name.
    QCOMPARE(recovery.setAside(), 0);
    QVERIFY(!dir.exists(kJournal));
}

void TestJournalSafety::journalOverTheLimitIsNotWritten()
{
    TestDir dir;
    // 200 rows joined into one group by the row indices 0 to 199, enough to exceed 4096 bytes.
    std::vector<RenamePlanRow> rows(200);
    RenameGroup chain;
    for (int i = 0; i < 200; ++i) {
        rows[size_t(i)].oldName = "old " + QByteArray::number(i) + ".mp3";
        rows[size_t(i)].newName = "new " + QByteArray::number(i) + ".mp3";
        chain.rows.push_back(i);
    }
    const RenamePlan plan(std::move(rows), {chain});
    const platform::SyncedFolder folder(dir.pathBytes());
    // The constructor's argument is the size limit in bytes. create returns the errno value EFBIG
    // and leaves no file behind.
    RenameJournal small(4096);
    QCOMPARE(small.create(folder, plan), EFBIG);
    QVERIFY(!dir.exists(kJournal));
    {
        // The inner scope ends the writer's life before the reader opens the same file.
        RenameJournal large(1 << 20);
        QCOMPARE(large.create(folder, plan), 0);
        QVERIFY(dir.exists(kJournal));
    }
    // The reader keeps to the same limit.
    RenameJournal reader(4096);
    // This file was written under the 1 MiB limit and is larger than 4096 bytes, since the small
    // writer refused it.
    QCOMPARE(reader.open(folder), RenameJournal::Load::Damaged);
}

void TestJournalSafety::journalThatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link-to-a-real-journal") << QStringLiteral("link");
    QTest::newRow("dangling-link") << QStringLiteral("dangling");
    QTest::newRow("fifo") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// Whatever stands under the journal's name, the folder is never blocked for good.
void TestJournalSafety::journalThatIsNotAFile()
{
    QFETCH(QString, kind);
    TestDir other;
    QVERIFY(stopRunAfter(other, 1));
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("x.mp3"), "x"));
    const QByteArray journalPath = dir.pathBytes() + '/' + RenameJournal::fileName();
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(other.filePath(kJournal), QFile::decodeName(journalPath)));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("nowhere")), QFile::decodeName(journalPath)));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(journalPath.constData(), 0600), 0);
    else
        QVERIFY(dir.createDir(kJournal));
    const QMap<QByteArray, QByteArray> otherBefore = snapshot(other.pathBytes());

    // All four kinds count as a journal, so the offer is made.
    QVERIFY(RenameRecovery::hasJournal(dir.pathBytes()));
    QString defaultName;
    QStringList buttons;
    qsizetype boxes = 0;
    // The first offer is answered with Enter: exactly one box, Later as the default, and SetAside
    // among the choices. Later leaves the offer's result false.
    QVERIFY(!answerOffer(dir.pathBytes(), pressDefault(&defaultName, &buttons), &boxes));
    QCOMPARE(boxes, 1);
    QCOMPARE(defaultName, QStringLiteral("LaterButton"));
    QVERIFY(buttons.contains(QStringLiteral("SetAsideButton")));

    // Setting aside returns true, and the journal's name is free afterwards.
    QVERIFY(answerOffer(dir.pathBytes(), press(QStringLiteral("SetAsideButton"))));
    QVERIFY(!RenameRecovery::hasJournal(dir.pathBytes()));
    QCOMPARE(snapshot(other.pathBytes()), otherBefore);
    // A new run in the same folder then renames normally, so nothing is left blocking it.
    RenameEngine engine;
    QVERIFY(engine.prepare(dir.pathBytes(), requestsOf(dir.pathBytes(), {"x.mp3>y.mp3"})));
    engine.run();
    QCOMPARE(engine.results().at(0).status, renaming::RenameStatus::Renamed);
}

void TestJournalSafety::foreignJournalNeedsAnExplicitChoice()
{
    TestDir dir;
    QVERIFY(stopRunAfter(dir, 1));
    // Another user's run, or one from another computer: this user's records do not list it.
    renaming::forgetPendingRun(platform::SyncedFolder(dir.pathBytes()));
    const QMap<QByteArray, QByteArray> before = snapshot(dir.pathBytes());

    {
        RenameRecovery recovery(dir.pathBytes());
        QCOMPARE(recovery.load(), RenameJournal::Load::Ok);
        QVERIFY(!recovery.isOwnRun());
        // kRun's three rows.
        QCOMPARE(recovery.plannedFiles(), 3);
        const QString question = renamereport::foreignJournalQuestion(recovery);
        QVERIFY2(question.contains(QStringLiteral("3 files")), qPrintable(question));
    }

    QString defaultName;
    QStringList buttons;
    QVERIFY(!answerOffer(dir.pathBytes(), pressDefault(&defaultName, &buttons)));
    QCOMPARE(defaultName, QStringLiteral("LaterButton"));
    // A foreign journal's box offers four buttons, and the Later default changes nothing.
    QCOMPARE(buttons.size(), 4);
    QCOMPARE(snapshot(dir.pathBytes()), before);

    QVERIFY(answerOffer(dir.pathBytes(), press(QStringLiteral("SetAsideButton"))));
    QMap<QByteArray, QByteArray> after = snapshot(dir.pathBytes());
    const QByteArray journal = before.value(RenameJournal::fileName());
    QMap<QByteArray, QByteArray> expected = before;
    expected.remove(RenameJournal::fileName());
    // Relies on the set-aside journal sorting first among the folder's names.
    const QByteArray setAside = after.firstKey();
    QVERIFY2(setAside.startsWith(RenameJournal::fileName() + ".set-aside-2"), setAside.constData());
    // take() removes the set-aside entry from `after` while checking that its content is the
    // journal's, unchanged, so the remaining comparison covers only the other files.
    QCOMPARE(after.take(setAside), journal);
    QCOMPARE(after, expected);
}

// The record names the folder by device and inode, so a folder renamed since keeps its run.
void TestJournalSafety::movedFolderKeepsItsRun()
{
    TestDir root;
    QVERIFY(root.createDir(QStringLiteral("before")));
    for (const QByteArray& pair : kRun) {
        const QString name = QString::fromLatin1(pair.left(pair.indexOf('>')));
        QVERIFY(root.createFile(QStringLiteral("before/") + name, "content of " + name.toLatin1()));
    }
    {
        RenameEngine engine;
        const QByteArray path = root.pathBytes() + "/before";
        QVERIFY(engine.prepare(path, requestsOf(path, kRun)));
        // One step leaves both the journal and this user's record of the run.
        QVERIFY(engine.runStep());
    }
    QVERIFY(QDir(root.path()).rename(QStringLiteral("before"), QStringLiteral("after")));
    RenameRecovery recovery(root.pathBytes() + "/after");
    QCOMPARE(recovery.load(), RenameJournal::Load::Ok);
    // The folder's new path does not stop the run from being recognised as this user's own.
    QVERIFY(recovery.isOwnRun());
    recovery.carryOut(RenameRecovery::Action::RollBack);
    QVERIFY(recovery.journalRemoved());
    // Rolling back also drops the record, leaving no pending runs.
    QVERIFY(renaming::pendingRuns().empty());
}

void TestJournalSafety::damagedPlanNamesTemporaryFiles()
{
    TestDir dir;
    // The chain, then the swap's first file under its temporary name.
    QVERIFY(stopRunAfter(dir, 2, false));
    std::vector<QByteArray> temporary;
    for (const QByteArray& name : snapshot(dir.pathBytes()).keys()) {
        if (RenameJournal::isTemporaryName(name))
            temporary.push_back(name);
    }
    QCOMPARE(temporary.size(), size_t(1));
    QByteArray journal = dir.read(kJournal);
    // Byte 20 lies inside the plan, which starts after the 12-byte header. Flipping one bit there
    // breaks the MD5, so the journal loads as Damaged.
    journal[20] = char(journal[20] ^ 0x01);
    QVERIFY(dir.createFile(kJournal, journal));

    RenameRecovery recovery(dir.pathBytes());
    QCOMPARE(recovery.load(), RenameJournal::Load::Damaged);
    const QString text = renamereport::unusableJournalText(recovery);
    // The report must not say nothing was touched, and it must name the temporary file so the user
    // can find it.
    QVERIFY2(!text.contains(QStringLiteral("No file was touched")), qPrintable(text));
    QVERIFY2(text.contains(QString::fromLatin1(temporary.front())), qPrintable(text));
    const QMap<QByteArray, QByteArray> before = snapshot(dir.pathBytes());
    // Finish on a damaged journal leaves the folder exactly as it was.
    recovery.carryOut(RenameRecovery::Action::Finish);
    QCOMPARE(snapshot(dir.pathBytes()), before);
}

void TestJournalSafety::runWithoutRecordDoesNotStart()
{
    // A file where the records' folder should be: the record cannot be written.
    QVERIFY(QDir().mkpath(QFileInfo(renaming::pendingRunsDir()).path()));
    // A regular file at the records folder's path stops the record from being written.
    QFile blocker(renaming::pendingRunsDir());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), "a"));
    RenameEngine engine;
    QVERIFY(engine.prepare(dir.pathBytes(), requestsOf(dir.pathBytes(), {"a.mp3>b.mp3"})));
    engine.run();
    // With no record, the run refuses to start: a.mp3 stays where it is and no journal is written.
    QCOMPARE(engine.results().at(0).status, renaming::RenameStatus::RunRecordFailed);
    QVERIFY(dir.exists(QStringLiteral("a.mp3")));
    QVERIFY(!dir.exists(kJournal));
    // Removing the blocker lets later tests create the records folder again.
    QVERIFY(QFile::remove(renaming::pendingRunsDir()));
}

// A folder created next to the listed one while the recovery question is open makes the folder
// picker report its path again; that must not bring up a second question or a false "a run is
// going on" warning.
void TestJournalSafety::questionIsNotPutTwice()
{
    TestDir root;
    QVERIFY(root.createDir(QStringLiteral("exe")));
    QVERIFY(root.createDir(QStringLiteral("music")));
    for (const QByteArray& pair : kRun) {
        const QString name = QString::fromLatin1(pair.left(pair.indexOf('>')));
        QVERIFY(root.createFile(QStringLiteral("music/") + name, "content of " + name.toLatin1()));
    }
    const QByteArray music = root.pathBytes() + "/music";
    {
        RenameEngine engine;
        QVERIFY(engine.prepare(music, requestsOf(music, kRun)));
        // One step leaves a journal, so opening the folder puts the recovery question.
        QVERIFY(engine.runStep());
    }
    TForm1 form(SettingsFile(root.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                             root.filePath(QStringLiteral("config/ORVENFR.cfg"))));
    form.show();
    auto* combo = form.findChild<TVxDirTreeCombo28*>(QStringLiteral("VxDirTreeCombo281"));
    QVERIFY(combo);
    // Counts each report of a path from the folder picker.
    QSignalSpy pathChanges(combo, &TVxDirTreeCombo28::PathChange);

    ModalAnswerer answerer;
    bool seen = false;
    answerer.handle([&](QWidget* modal) {
        // The spy hears of the path change that opened this question only after it closes.
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("sibling")));
        seen = QTest::qWaitFor([&] { return pathChanges.count() >= 1; }, 10000);
        press(QStringLiteral("LaterButton"))(modal);
    });
    // Opening the folder raises the recovery offer, which the handler above answers with Later.
    form.openStartFolder(music);
    waitForListing(form);
    QVERIFY2(seen, "the folder picker did not report the new folder");
    // Exactly one modal came and it was the recovery box. unexpected staying false shows no other
    // modal appeared.
    QTRY_COMPARE(answerer.names.size(), 1);
    QCOMPARE(answerer.names.first(), QStringLiteral("RecoveryOfferBox"));
    QVERIFY(!answerer.unexpected);
}

// A run of the program's earlier version, stopped half-way through a swap by temporary name:
// its journal (version 1, no inodes) and its pending-run record (the path alone) are still read,
// and the run is finished.
void TestJournalSafety::journalOfTheEarlierVersion()
{
    TestDir dir;
    // Mid-swap state: a.mp3's content is under the temporary name, and b.mp3's content is already
    // at a.mp3.
    const QByteArray temporary = ".orven-tmp-1f-0";
    QVERIFY(dir.createRawFile(temporary, "content of a.mp3"));
    QVERIFY(dir.createRawFile("a.mp3", "content of b.mp3"));
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << qint32(2);
        // The 16 in each row equals the byte length of "content of a.mp3".
        out << QByteArray("a.mp3") << QByteArray("b.mp3") << temporary << qint64(16) << qint64(1)
            << quint8(0);
        out << QByteArray("b.mp3") << QByteArray("a.mp3") << QByteArray() << qint64(16) << qint64(1)
            << quint8(0);
        // One group with its flag true, holding rows 0 and 1.
        out << qint32(1) << true << qint32(2) << qint32(0) << qint32(1);
    }
    // The earlier magic header, followed by the same length, payload and MD5 layout as the current
    // one.
    QByteArray journal = "ORVENRJ1";
    journal.resize(journal.size() + 4);
    qToBigEndian(quint32(payload.size()), journal.data() + 8);
    journal += payload + QCryptographicHash::hash(payload, QCryptographicHash::Md5);
    QVERIFY(dir.createFile(kJournal, journal));
    QVERIFY(QDir().mkpath(renaming::pendingRunsDir()));
    // The earlier record is named by the hex SHA-1 of the folder path plus ".run" and holds only
    // the path.
    QFile record(renaming::pendingRunsDir() + QLatin1Char('/') +
                 QString::fromLatin1(
                     QCryptographicHash::hash(dir.pathBytes(), QCryptographicHash::Sha1).toHex()) +
                 QStringLiteral(".run"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(dir.pathBytes());
    record.close();

    RenameRecovery recovery(dir.pathBytes());
    QCOMPARE(recovery.load(), RenameJournal::Load::Ok);
    QVERIFY(recovery.isOwnRun());
    // Only the row b.mp3>a.mp3 is already at its new name.
    QCOMPARE(recovery.countAtNew(), 1);
    recovery.carryOut(RenameRecovery::Action::Finish);
    QVERIFY(recovery.journalRemoved());
    // Finishing completes the swap: a.mp3 and b.mp3 each hold the other's original content.
    QCOMPARE(snapshot(dir.pathBytes()), placed({"a.mp3>b.mp3", "b.mp3>a.mp3"}, true));
}

// The names a plan or a history may hold: one entry of the folder, never the journal itself.
void TestJournalSafety::plainNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("dot") << QByteArray(".") << false;
    QTest::newRow("dot-dot") << QByteArray("..") << false;
    // Only exactly "." and ".." are refused, while other names made of dots or starting with a dot
    // pass.
    QTest::newRow("three-dots") << QByteArray("...") << true;
    QTest::newRow("letter-dot") << QByteArray("a.") << true;
    QTest::newRow("dot-letter") << QByteArray(".a") << true;
    QTest::newRow("slash") << QByteArray("a/b") << false;
    QTest::newRow("slash-last") << QByteArray("ab/") << false;
    QTest::newRow("nul") << QByteArray("a\0b", 3) << false;
    // Only the journal's exact name is refused. A longer name or one in other case passes, so the
    // comparison is case-sensitive.
    QTest::newRow("journal") << RenameJournal::fileName() << false;
    QTest::newRow("journal-longer") << RenameJournal::fileName() + 'x' << true;
    QTest::newRow("journal-other-case") << RenameJournal::fileName().toUpper() << true;
    // 255 bytes is the largest name accepted. 256 is refused.
    QTest::newRow("255-bytes") << QByteArray(255, 'a') << true;
    QTest::newRow("256-bytes") << QByteArray(256, 'a') << false;
    // A name need not be valid UTF-8 to pass.
    QTest::newRow("not-utf8") << QByteArray("\xff\xfe.mp3") << true;
}

void TestJournalSafety::plainNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, plain);
    QCOMPARE(RenameJournal::isPlainName(name), plain);
}

QTEST_MAIN(TestJournalSafety)

#include "tst_journalsafety.moc"
