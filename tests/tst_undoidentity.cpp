#include "core/TrackPipeline.h"
#include "core/UndoTexts.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameRequests.h"
#include "core/rename/RunHistory.h"
#include "core/rename/RunRecorder.h"
#include "platform/SyncedFolder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using renaming::RunHistory;

namespace {

const QString kNothingRecorded = QStringLiteral("No rename run of this folder is recorded.\n");

// Where a test folder lives: the build machine's temporary folder (ext4 here), a RAM disk, or
// an image mounted through FUSE.
class Place
{
public:
    explicit Place(const QByteArray& where)
    {
        if (where == "fat" || where == "ext2") {
            m_volume = std::make_unique<FuseVolume>(where == "fat" ? FuseVolume::Kind::Fat
                                                                   : FuseVolume::Kind::Ext2);
            m_skip = m_volume->isMounted() ? QByteArray() : QByteArray(m_volume->skipReason());
        } else if (where == "tmpfs") {
            m_ram = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/orven-XXXXXX"));
            if (!m_ram->isValid() ||
                QStorageInfo(m_ram->path()).fileSystemType() != QByteArrayLiteral("tmpfs"))
                m_skip = "no RAM disk at /dev/shm here";
        }
    }

    QByteArray skipReason() const { return m_skip; }
    QString root() const
    {
        return m_volume ? m_volume->path() : m_ram ? m_ram->path() : m_temp.path();
    }
    // The folder the tests rename in (a folder inside the volume, not its root).
    QString album() const { return root() + QStringLiteral("/Album"); }
    FuseVolume* volume() const { return m_volume.get(); }

private:
    TestDir m_temp;
    std::unique_ptr<QTemporaryDir> m_ram;
    std::unique_ptr<FuseVolume> m_volume;
    QByteArray m_skip;
};

// 150 KiB of one byte value, so the fingerprint's first and last 64 KiB both count.
QByteArray track(char fill)
{
    return QByteArray(150 * 1024, fill);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint64 inodeOf(const QString& path)
{
    return platform::SyncedFolder(QFile::encodeName(QFileInfo(path).path()))
        .inodeOf(QFile::encodeName(QFileInfo(path).fileName()));
}

// The file of an earlier version stored in the tests, made the history of `folder`: its
// folder line names it, and each file line the file its new name holds now.
QByteArray earlierHistoryFor(const QString& folder)
{
    QFile sample(QFINDTESTDATA("data/earlier-history.sample"));
    if (!sample.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray path = QFile::encodeName(folder);
    platform::FolderIdentity identity;
    platform::SyncedFolder(path).identity(&identity);
    QByteArray body;
    for (QByteArray line : sample.readAll().split('\n')) {
        QList<QByteArray> words = line.split(' ');
        if (words.first() == "D")
            line = "D " + QByteArray::number(identity.device) + ' ' +
                   QByteArray::number(identity.inode);
        else if (words.first() == "P")
            line = "P " + path.toHex();
        else if (words.first() == "S" || line.isEmpty())
            continue;
        platform::FileStat st;
        if (words.first() == "F" &&
            platform::SyncedFolder(path).stat(QByteArray::fromHex(words[2]), &st) == 0 &&
            st.exists) {
            words[3] = QByteArray::number(st.inode);
            words[5] = QByteArray::number(st.mtimeNsec);
            line = words.join(' ');
        }
        body += line + '\n';
    }
    return body + "S " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

} // namespace

class TestUndoIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QDir(RunHistory::historyDir()).removeRecursively(); }
    void undoTakesBackOnlyTheRunsFiles_data();
    void undoTakesBackOnlyTheRunsFiles();
    void folderMadeAgainHasNoHistory_data();
    void folderMadeAgainHasNoHistory();
    void runMovingEveryFileKeepsTheHistory_data();
    void runMovingEveryFileKeepsTheHistory();
    void historyFoundThroughALink_data();
    void historyFoundThroughALink();
    void historyFollowsTheVolumeMountedElsewhere_data();
    void historyFollowsTheVolumeMountedElsewhere();
    void earlierHistoryIsStillRead();
    void fileReplacedAfterTheListing_data();
    void fileReplacedAfterTheListing();
};

void TestUndoIdentity::undoTakesBackOnlyTheRunsFiles_data()
{
    QTest::addColumn<QByteArray>("where");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("line"); // what --undo prints for the file, empty for nothing
    const QString replaced = undotexts::entry(undotexts::Replaced);
    const QString cannotTell = undotexts::entry(undotexts::CannotTell);
    const QString changed = undotexts::entry(undotexts::ChangedButBack);
    // Inode and birth time tell a file written again from the one the run renamed, whatever
    // its bytes: a stranger, left alone.
    for (const char* where : {"temp", "tmpfs"}) {
        const QByteArray w(where);
        QTest::newRow(w + "/replaced-at-once-other-bytes")
            << w << QByteArray("replace") << false << replaced;
        QTest::newRow(w + "/written-again-same-bytes/left-alone")
            << w << QByteArray("same-bytes") << false << replaced;
        QTest::newRow(w + "/edited-in-place/goes-back")
            << w << QByteArray("edit") << true << changed;
    }
    for (const char* where : {"fat", "ext2"}) {
        const QByteArray w(where);
        QTest::newRow(w + "/replaced-same-size-other-bytes")
            << w << QByteArray("replace") << false << cannotTell;
        QTest::newRow(w + "/written-again-same-bytes")
            << w << QByteArray("same-bytes") << true << QString();
        QTest::newRow(w + "/edited-in-place/cannot-tell")
            << w << QByteArray("edit") << false << cannotTell;
    }
}

// Two tracks renamed by --rename; the second one's new name then gets another file, the same
// bytes written anew, or an edit in place; --undo judges it by what the volume can tell.
void TestUndoIdentity::undoTakesBackOnlyTheRunsFiles()
{
    QFETCH(QByteArray, where);
    QFETCH(QByteArray, change);
    QFETCH(bool, back);
    QFETCH(QString, line);
    const Place place(where);
    if (!place.skipReason().isEmpty())
        QSKIP(place.skipReason().constData());
    const QString album = place.album();
    QVERIFY(QDir().mkpath(album));
    QVERIFY(writeFile(album + QStringLiteral("/a.mp3"), track('a')));
    QVERIFY(writeFile(album + QStringLiteral("/b.mp3"), track('b')));
    QCOMPARE(runBatch({"--rename", QFile::encodeName(album)}).code, 0);

    const QString renamed = album + QStringLiteral("/00002 b.mp3");
    const quint64 inodeBefore = inodeOf(renamed);
    QByteArray now = track('b');
    if (change == "edit") {
        QFile file(renamed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(10));
        QCOMPARE(file.write("new tag"), qint64(7));
        now.replace(10, 7, "new tag");
    } else {
        // Deleted and written again at once, as a program that saves a new file does.
        QVERIFY(QFile::remove(renamed));
        if (change == "replace")
            now = track('z');
        QVERIFY(writeFile(renamed, now));
        // A new file gets its own time, which may fall in the run's second: set it apart.
        QFile written(renamed);
        QVERIFY(written.open(QIODevice::ReadWrite));
        QVERIFY(written.setFileTime(QFileInfo(renamed).lastModified().addSecs(10),
                                    QFile::FileModificationTime));
        written.close();
        if (where == "ext2")
            QCOMPARE(inodeOf(renamed), inodeBefore); // the hard case: the number given again
    }

    const Outcome undo = runBatch({"--undo", QFile::encodeName(album)});
    QCOMPARE(undo.code, back ? 0 : 1);
    QCOMPARE(undo.out, line.isEmpty() ? QString() : QStringLiteral("00002 b.mp3\t") + line + u'\n');
    QCOMPARE(readFile(album + QStringLiteral("/a.mp3")), track('a'));
    QCOMPARE(readFile(back ? album + QStringLiteral("/b.mp3") : renamed), now);
    QCOMPARE(FuseVolume::settledFiles(album).size(), 2);
    // The run stays listed, with what its undo left alone.
    const QString listed = runBatch({"--history", QFile::encodeName(album)}).out;
    QVERIFY2(listed.endsWith(back ? QStringLiteral("\t2 files\tundone, every file back\n")
                                  : QStringLiteral("\t2 files\tundone, 1 left alone\n")),
             qPrintable(listed));
}

void TestUndoIdentity::folderMadeAgainHasNoHistory_data()
{
    QTest::addColumn<QByteArray>("where");
    QTest::newRow("temp/inode-and-birth-time") << QByteArray("temp");
    QTest::newRow("ext2/inode-given-again") << QByteArray("ext2");
    QTest::newRow("fat/no-folder-identity") << QByteArray("fat");
}

// A folder renamed, deleted, and made again under the same path with another album whose
// files have the names the run gave: it has no history, and --undo renames nothing.
void TestUndoIdentity::folderMadeAgainHasNoHistory()
{
    QFETCH(QByteArray, where);
    const Place place(where);
    if (!place.skipReason().isEmpty())
        QSKIP(place.skipReason().constData());
    const QString album = place.album();
    const QByteArray path = QFile::encodeName(album);
    QVERIFY(QDir().mkpath(album));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        QVERIFY(writeFile(album + u'/' + QLatin1String(name), track(name[0])));
    QCOMPARE(runBatch({"--rename", path}).code, 0);
    QVERIFY(runBatch({"--history", path}).out != kNothingRecorded);
    const QStringList names = FuseVolume::settledFiles(album);
    QCOMPARE(names.size(), 3);

    const quint64 inodeBefore = inodeOf(album);
    QVERIFY(QDir(album).removeRecursively());
    QVERIFY(QDir().mkpath(album));
    if (where == "ext2")
        QCOMPARE(inodeOf(album), inodeBefore);
    for (const QString& name : names)
        QVERIFY(writeFile(album + u'/' + name, track('n')));

    QCOMPARE(runBatch({"--history", path}).out, kNothingRecorded);
    const Outcome undo = runBatch({"--undo", path});
    QCOMPARE(undo.code, 1);
    QCOMPARE(FuseVolume::settledFiles(album), names);
}

void TestUndoIdentity::runMovingEveryFileKeepsTheHistory_data()
{
    folderMadeAgainHasNoHistory_data();
}

// A second run gives every file a name the first run did not leave it under: where the folder
// has no identity of its own, the files of the history are found through that run, so the
// history keeps the first run and two undos take every file back to its first name.
void TestUndoIdentity::runMovingEveryFileKeepsTheHistory()
{
    QFETCH(QByteArray, where);
    const Place place(where);
    if (!place.skipReason().isEmpty())
        QSKIP(place.skipReason().constData());
    const QString album = place.album();
    const QByteArray path = QFile::encodeName(album);
    QVERIFY(QDir().mkpath(album));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        QVERIFY(writeFile(album + u'/' + QLatin1String(name), track(name[0])));
    QCOMPARE(runBatch({"--rename", path, "--start", "5"}).code, 0);
    QCOMPARE(runBatch({"--rename", path, "--start", "7", "--order", "number"}).code, 0);
    QCOMPARE(FuseVolume::settledFiles(album),
             QStringList({QStringLiteral("00008 a.mp3"), QStringLiteral("00009 b.mp3"),
                          QStringLiteral("00010 c.mp3")}));
    QCOMPARE(runBatch({"--history", path}).out.count(QStringLiteral("\t3 files\n")), 2);
    QCOMPARE(runBatch({"--undo", path}).code, 0);
    QCOMPARE(runBatch({"--undo", path}).code, 0);
    QCOMPARE(
        FuseVolume::settledFiles(album),
        QStringList({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
}

void TestUndoIdentity::historyFoundThroughALink_data()
{
    QTest::addColumn<bool>("runThroughLink");
    QTest::newRow("run-through-path/undo-through-link") << false;
    QTest::newRow("run-through-link/undo-through-path") << true;
}

void TestUndoIdentity::historyFoundThroughALink()
{
    QFETCH(bool, runThroughLink);
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("Album/a.mp3"), "A"));
    QVERIFY(dir.createFile(QStringLiteral("Album/b.mp3"), "B"));
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("Album")));
    const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("Link")));
    QVERIFY(QFile::link(QStringLiteral("Album"), QFile::decodeName(link)));
    // A path through ".." and a trailing separator names the same folder too.
    const QByteArray other = runThroughLink ? path + "/../Album/" : link;

    QCOMPARE(runBatch({"--rename", runThroughLink ? link : path}).code, 0);
    QVERIFY(runBatch({"--history", other}).out.contains(QStringLiteral("\t2 files\n")));
    QCOMPARE(runBatch({"--undo", other}).code, 0);
    QCOMPARE(FuseVolume::settledFiles(QFile::decodeName(path)),
             (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

void TestUndoIdentity::historyFollowsTheVolumeMountedElsewhere_data()
{
    QTest::addColumn<QByteArray>("where");
    QTest::newRow("fat") << QByteArray("fat");
    QTest::newRow("ext2") << QByteArray("ext2");
}

// A stick unplugged and plugged in again: another mount point (and device number).
void TestUndoIdentity::historyFollowsTheVolumeMountedElsewhere()
{
    QFETCH(QByteArray, where);
    const Place place(where);
    if (!place.skipReason().isEmpty())
        QSKIP(place.skipReason().constData());
    QVERIFY(QDir().mkpath(place.album()));
    QVERIFY(writeFile(place.album() + QStringLiteral("/a.mp3"), track('a')));
    QVERIFY(writeFile(place.album() + QStringLiteral("/b.mp3"), track('b')));
    QCOMPARE(runBatch({"--rename", QFile::encodeName(place.album())}).code, 0);

    QVERIFY(place.volume()->remountElsewhere());
    const QByteArray path = QFile::encodeName(place.album());
    QVERIFY(runBatch({"--history", path}).out.contains(QStringLiteral("\t2 files\n")));
    const Outcome undo = runBatch({"--undo", path});
    QCOMPARE(undo.out, QString());
    QCOMPARE(undo.code, 0);
    QCOMPARE(FuseVolume::settledFiles(place.album()).join(u','), QStringLiteral("a.mp3,b.mp3"));
    QCOMPARE(readFile(place.album() + QStringLiteral("/b.mp3")), track('b'));
}

// A history as the version before this one wrote it (two runs, the second undone with one
// file left alone) is listed, undone, and written again in the new form at its next change.
void TestUndoIdentity::earlierHistoryIsStillRead()
{
    TestDir dir;
    // Sizes as the sample records them.
    QVERIFY(dir.createFile(QStringLiteral("Album/00001 a.mp3"), "A"));
    QVERIFY(dir.createFile(QStringLiteral("Album/00002 b.mp3"), "BB"));
    QVERIFY(dir.createFile(QStringLiteral("Album/00003 c.mp3"), "CCC"));
    const QString album = dir.filePath(QStringLiteral("Album"));
    const QByteArray path = QFile::encodeName(album);
    const QByteArray earlier = earlierHistoryFor(album);
    QVERIFY(!earlier.isEmpty());
    QVERIFY(QDir().mkpath(RunHistory::historyDir()));
    QVERIFY(writeFile(RunHistory(path).earlierFilePath(), earlier));

    const QStringList listed = runBatch({"--history", path}).out.split(u'\n');
    QCOMPARE(listed.size(), 3);
    QVERIFY2(listed[0].endsWith(QStringLiteral("\t3 files")), qPrintable(listed[0]));
    QVERIFY2(listed[1].endsWith(QStringLiteral("\t1 file\tundone, 1 left alone")),
             qPrintable(listed[1]));

    const Outcome undo = runBatch({"--undo", path});
    QCOMPARE(undo.code, 0);
    QCOMPARE(
        FuseVolume::settledFiles(album),
        (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    QVERIFY(!QFile::exists(RunHistory(path).earlierFilePath()));
    QVERIFY(readFile(RunHistory(path).filePath()).startsWith("ORVENRH4"));
    QCOMPARE(runBatch({"--history", path}).out.count(QStringLiteral("undone")), 2);
}

void TestUndoIdentity::fileReplacedAfterTheListing_data()
{
    QTest::addColumn<bool>("seen");
    QTest::addColumn<QString>("line"); // what --undo prints for the replaced file
    // Seen by the run's own listing just before: renamed as listed, and its identity is the
    // listed file's, so the undo leaves the stranger alone.
    QTest::newRow("listed-by-the-run/undo-leaves-it")
        << true << undotexts::entry(undotexts::Replaced);
    // Listed earlier (a window): the run looks again and leaves it under its name.
    QTest::newRow("listed-earlier/run-leaves-it") << false << QString();
}

// The file behind a listed name is deleted and written again with the same bytes between the
// listing and the run (the inode number may be the same): no undo ever renames the stranger.
void TestUndoIdentity::fileReplacedAfterTheListing()
{
    QFETCH(bool, seen);
    QFETCH(QString, line);
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("Album/a.mp3"), track('a')));
    QVERIFY(dir.createFile(QStringLiteral("Album/b.mp3"), track('b')));
    const QString album = dir.filePath(QStringLiteral("Album"));
    const QByteArray path = QFile::encodeName(album);
    if (platform::identityKind(platform::SyncedFolder(path)) != platform::IdentityKind::BirthTime)
        QSKIP("the temporary folder's volume keeps no birth times");
    QVector<ListingRow> listing;
    std::vector<QByteArray> names;
    QVERIFY(trackpipeline::readListing(path + '/', &listing, &names));
    QVector<TrackRow> rows = trackpipeline::orderedTracks(listing, trackpipeline::Order::Listing);
    renamerequests::numberRows(&rows, 1, 1);
    std::vector<renaming::RenameRequest> requests = renamerequests::requestsOf(rows);
    if (seen)
        renamerequests::markSeen(&requests);

    const QString b = album + QStringLiteral("/b.mp3");
    QVERIFY(QFile::remove(b));
    QVERIFY(writeFile(b, track('b')));

    renaming::RenameEngine engine;
    engine.setRecorder([&path](const auto& asked, const auto& results, qint64 ended) {
        return runrecorder::recordRun(path, asked, results, ended);
    });
    QVERIFY(engine.prepare(path, requests, seen ? &names : nullptr));
    engine.run();
    QCOMPARE(engine.results()[0].status, renaming::RenameStatus::Renamed);
    QCOMPARE(engine.results()[1].status,
             seen ? renaming::RenameStatus::Renamed : renaming::RenameStatus::SourceChanged);

    const QString newB = QFile::decodeName(requests[1].newName);
    const Outcome undo = runBatch({"--undo", path});
    QCOMPARE(undo.out, line.isEmpty() ? QString() : newB + u'\t' + line + u'\n');
    QCOMPARE(FuseVolume::settledFiles(album).join(u','),
             seen ? newB + QStringLiteral(",a.mp3") : QStringLiteral("a.mp3,b.mp3"));
}

QTEST_GUILESS_MAIN(TestUndoIdentity)

#include "tst_undoidentity.moc"
