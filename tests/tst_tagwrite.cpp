/*
 * Checks the rename engine's track-tag writing on files built by tagfiles, and the batch option
 * that turns it on. runTagged prepares and runs one engine, then copies out its tag outcomes,
 * rename results and whether a journal was kept. The tests compare file bytes, inodes and outcome
 * fields against those copies. Rows cover writing in place or by copy, files refused with a named
 * problem, a second run with nothing to write, FUSE-mounted FAT and ext2, and the command line
 * through parseArguments and runBatch.
 */
#include "core/BatchMode.h"
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameJournal.h"
#include "platform/SyncedFolder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TagFiles.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using renaming::RenameEngine;
using renaming::TagProblem;
using renaming::TagWritePhase;

// Rename runs that also write each file's place in the list into its tags, on real MP3 files of
// every kind of tag: only the tag bytes change, a tag that fits is written where it is, and a
// file the writer cannot edit byte for byte keeps its tags and is reported.
namespace {

// a.mp3 becomes the first of two and b.mp3 the second, so their tags read 1/2 and 2/2.
const QByteArrayList kTwoFiles{"a.mp3>01 a.mp3", "b.mp3>02 b.mp3"};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the inode through SyncedFolder, so a file replaced by a copy shows a different number.
quint64 inodeOf(const QString& folder, const QByteArray& name)
{
    return platform::SyncedFolder(folder.toLocal8Bit()).inodeOf(name);
}

// What a test reads from one run, copied out before the engine is destroyed.
struct TaggedRun
{
    bool prepared = false;
    std::vector<TagWritePhase::Outcome> outcomes;
    std::vector<renaming::RenameRowResult> results;
    // Every test here expects this to stay false.
    bool journalKept = false;
};

TaggedRun runTagged(const QString& folder, const QByteArrayList& pairs)
{
    const QByteArray path = folder.toLocal8Bit();
    RenameEngine engine;
    engine.setWritesTrackTags(true);
    TaggedRun run;
    run.prepared = engine.prepare(path, renametest::requestsOf(path, pairs));
    engine.run();
    run.outcomes = engine.tagOutcomes();
    run.results = engine.results();
    run.journalKept = engine.journalKept();
    return run;
}

} // namespace

class TestTagWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void onlyTagBytesChange_data();
    void onlyTagBytesChange();
    void filesItCannotEditAreReported_data();
    void filesItCannotEditAreReported();
    void readerOfItsOwnReadsTheTags();
    void numberAlreadyThereIsNotWrittenAgain();
    void tagsOnMountedVolumes_data();
    void tagsOnMountedVolumes();
    void batchOption_data();
    void batchOption();
    void batchRunReportsTagsNotWritten();
};

void TestTagWrite::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestTagWrite::cleanup()
{
    QDir(renaming::pendingRunsDir()).removeRecursively();
}

void TestTagWrite::onlyTagBytesChange_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("v1Track");
    // inPlace says the tag has room, so size and inode stay. v1Track is -1 for kinds with no ID3v1
    // tag; the others expect the new number 2 there.
    QTest::newRow("v2.3-with-padding") << QByteArray("v23-padded") << true << -1;
    QTest::newRow("v2.4-with-padding") << QByteArray("v24-padded") << true << -1;
    QTest::newRow("v2.3-without-padding") << QByteArray("v23-unpadded") << false << -1;
    QTest::newRow("no-tag") << QByteArray("untagged") << false << -1;
    QTest::newRow("v1.1-only") << QByteArray("v1-only") << false << 2;
    QTest::newRow("v2.3-and-v1.1") << QByteArray("v23-padded-v1") << true << 2;
    QTest::newRow("v2.4-without-padding-and-v1.1") << QByteArray("v24-unpadded-v1") << false << 2;
}

void TestTagWrite::onlyTagBytesChange()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, inPlace);
    QFETCH(int, v1Track);
    TestDir dir;
    const QByteArray before = tagfiles::fileOfKind(kind);
    // a.mp3 is the same padded v2.3 file in every row, so only b's kind varies; its outcome is
    // index 1.
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), tagfiles::fileOfKind("v23-padded")));
    QVERIFY(dir.createFile(QStringLiteral("b.mp3"), before));
    const quint64 inodeBefore = inodeOf(dir.path(), "b.mp3");
    const TaggedRun run = runTagged(dir.path(), kTwoFiles);
    QVERIFY(run.prepared);
    const TagWritePhase::Outcome& outcome = run.outcomes[1];
    QCOMPARE(outcome.problem, TagProblem::None);
    QVERIFY(outcome.tried && outcome.written);
    // A run whose tags were all written leaves no journal.
    QVERIFY(!run.journalKept);

    const QByteArray after = fileBytes(dir.filePath(QStringLiteral("02 b.mp3")));
    QCOMPARE(tagfiles::trackText(after), QByteArray("2/2"));
    QCOMPARE(tagfiles::audio(after), tagfiles::audio(before));
    QCOMPARE(tagfiles::v1Track(after), v1Track);
    // Padded tags keep the file's size, while every other kind changes it.
    QCOMPARE(after.size() == before.size(), inPlace);
    // In place the file keeps its inode; a copy put in its place has another, which the
    // history must learn.
    QCOMPARE(inodeOf(dir.path(), "02 b.mp3") == inodeBefore, inPlace);
    // The outcome carries the file's inode and size after writing; after a copy both differ from
    // before.
    QCOMPARE(outcome.inodeAfter, inodeOf(dir.path(), "02 b.mp3"));
    QCOMPARE(outcome.sizeAfter, qint64(after.size()));
    QCOMPARE(outcome.before.hadTag, tagfiles::hasId3v2(before));
    QCOMPARE(outcome.before.oldV1Track, tagfiles::v1Track(before));
    QCOMPARE(tagfiles::trackText(fileBytes(dir.filePath(QStringLiteral("01 a.mp3")))),
             QByteArray("1/2"));
    // Nothing of the run is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestTagWrite::filesItCannotEditAreReported_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("how");
    QTest::addColumn<TagProblem>("problem");
    QTest::newRow("v2.2-tag") << QByteArray("v22") << QString() << TagProblem::Version22;
    QTest::newRow("damaged-tag") << QByteArray("damaged") << QString() << TagProblem::Damaged;
    QTest::newRow("not-an-mp3-stream")
        << QByteArray("not-mpeg") << QString() << TagProblem::NotMpeg;
    // Both link rows report NotAFile: a hard link gives the file a second name in another folder,
    // and a symlink points to a file there.
    QTest::newRow("read-only") << QByteArray("v23-padded") << QStringLiteral("read-only")
                               << TagProblem::ReadOnly;
    QTest::newRow("second-name-elsewhere")
        << QByteArray("v23-padded") << QStringLiteral("hard-link") << TagProblem::NotAFile;
    QTest::newRow("symbolic-link")
        << QByteArray("v23-padded") << QStringLiteral("symlink") << TagProblem::NotAFile;
}

// The file keeps every byte (and so does any other name of it) and its rename stands; the other
// file of the run is tagged.
void TestTagWrite::filesItCannotEditAreReported()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, how);
    QFETCH(TagProblem, problem);
    TestDir dir;
    TestDir elsewhere;
    const QByteArray before = tagfiles::fileOfKind(kind);
    const QString outside = elsewhere.filePath(QStringLiteral("outside.mp3"));
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), tagfiles::fileOfKind("v23-padded")));
    if (how == QStringLiteral("symlink")) {
        QVERIFY(writeFile(outside, before));
        // b.mp3 is only a link to a file in the other folder, so the rename moves the link and the
        // target must not change.
        QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("b.mp3"))));
    } else {
        QVERIFY(dir.createFile(QStringLiteral("b.mp3"), before));
    }
    if (how == QStringLiteral("read-only"))
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("b.mp3")),
                                      QFile::ReadOwner | QFile::ReadGroup));
    if (how == QStringLiteral("hard-link"))
        QCOMPARE(QProcess::execute(QStringLiteral("ln"),
                                   {dir.filePath(QStringLiteral("b.mp3")), outside}),
                 0);

    const TaggedRun run = runTagged(dir.path(), kTwoFiles);
    QVERIFY(run.prepared);
    // The rename still happens although the tags are refused.
    QCOMPARE(run.results[1].status, renaming::RenameStatus::Renamed);
    QVERIFY(run.outcomes[1].tried && !run.outcomes[1].written);
    QCOMPARE(run.outcomes[1].problem, problem);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("02 b.mp3"))), before);
    // For both link rows, the file seen through the other name keeps every byte too; the read-only
    // row never makes outside.
    if (!how.isEmpty() && how != QStringLiteral("read-only"))
        QCOMPARE(fileBytes(outside), before);
    // Refusing b does not stop a from being tagged.
    QVERIFY(run.outcomes[0].written);
    QCOMPARE(tagfiles::trackText(fileBytes(dir.filePath(QStringLiteral("01 a.mp3")))),
             QByteArray("1/2"));
    QVERIFY(!run.journalKept);
}

void TestTagWrite::readerOfItsOwnReadsTheTags()
{
    TestDir dir;
    const QByteArrayList kinds{"v23-padded", "v24-padded", "v23-unpadded", "untagged", "v1-only"};
    QByteArrayList pairs;
    QStringList paths;
    for (int i = 0; i < kinds.size(); ++i) {
        const QByteArray name = kinds[i] + ".mp3";
        QVERIFY(dir.createFile(QString::fromLatin1(name), tagfiles::fileOfKind(kinds[i])));
        pairs << name + '>' + QByteArray::number(i + 1) + ' ' + name;
        // Where each file lands after the run, for the outside reader.
        paths << dir.filePath(QString::number(i + 1) + u' ' + QString::fromLatin1(name));
    }
    QVERIFY(runTagged(dir.path(), pairs).prepared);
    bool available = false;
    const QString read = tagfiles::readBack(paths, &available);
    if (!available)
        QSKIP("Debian's python3-mutagen is not installed (tools/install-deps.sh installs it)");
    // One line per file, the track then the title as the outside reader sees them. The untagged
    // file has no title (None), and the last empty element comes from a trailing newline.
    QCOMPARE(
        read.split(u'\n'),
        (QStringList{QStringLiteral("1/5 Caf\u00e9 Noir"), QStringLiteral("2/5 Caf\u00e9 Noir"),
                     QStringLiteral("3/5 Caf\u00e9 Noir"), QStringLiteral("4/5 None"),
                     QStringLiteral("5/5 Noir"), QString()}));
}

// A file that holds its number already (a run made again) is not written, nor put in a journal.
void TestTagWrite::numberAlreadyThereIsNotWrittenAgain()
{
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), tagfiles::fileOfKind("v23-unpadded")));
    // The first run renames the file and tags it 1/1; being unpadded, the file is replaced by a
    // copy.
    QVERIFY(runTagged(dir.path(), {"a.mp3>01 a.mp3"}).prepared);
    const QByteArray tagged = fileBytes(dir.filePath(QStringLiteral("01 a.mp3")));
    QCOMPARE(tagfiles::trackText(tagged), QByteArray("1/1"));
    const quint64 inode = inodeOf(dir.path(), "01 a.mp3");
    const TaggedRun again = runTagged(dir.path(), {"01 a.mp3>01 a.mp3"});
    QVERIFY(again.prepared);
    // The second run asks for the name the file already has, and its tag already says 1/1.
    QCOMPARE(again.results[0].status, renaming::RenameStatus::Unchanged);
    // Tried but not written, with no problem: the number was already right.
    QVERIFY(again.outcomes[0].tried && !again.outcomes[0].written);
    QCOMPARE(again.outcomes[0].problem, TagProblem::None);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("01 a.mp3"))), tagged);
    // The same inode too, so no copy took its place.
    QCOMPARE(inodeOf(dir.path(), "01 a.mp3"), inode);
}

void TestTagWrite::tagsOnMountedVolumes_data()
{
    QTest::addColumn<FuseVolume::Kind>("kind");
    QTest::newRow("fat") << FuseVolume::Kind::Fat;
    QTest::newRow("ext2") << FuseVolume::Kind::Ext2;
}

// FAT through FUSE refuses swaps: a copy takes the file's place through a second name.
void TestTagWrite::tagsOnMountedVolumes()
{
    QFETCH(FuseVolume::Kind, kind);
    FuseVolume volume(kind);
    if (!volume.isMounted())
        QSKIP(volume.skipReason());
    const QByteArrayList kinds{"v23-padded", "v23-unpadded", "untagged", "v23-padded-v1"};
    QByteArrayList pairs;
    for (int i = 0; i < kinds.size(); ++i) {
        const QByteArray name = kinds[i] + ".mp3";
        QVERIFY(
            writeFile(volume.filePath(QString::fromLatin1(name)), tagfiles::fileOfKind(kinds[i])));
        // Four files named 01 to 04, so every track text ends in /4.
        pairs << name + ">0" + QByteArray::number(i + 1) + ' ' + name;
    }
    const TaggedRun run = runTagged(volume.path(), pairs);
    QVERIFY(run.prepared);
    QVERIFY(!run.journalKept);
    for (int i = 0; i < kinds.size(); ++i) {
        QVERIFY2(run.outcomes[size_t(i)].written, kinds[i].constData());
        const QByteArray after = fileBytes(volume.filePath(
            QStringLiteral("0%1 %2.mp3").arg(i + 1).arg(QString::fromLatin1(kinds[i]))));
        QCOMPARE(tagfiles::trackText(after), QByteArray::number(i + 1) + "/4");
        QCOMPARE(tagfiles::audio(after), tagfiles::audio(tagfiles::fileOfKind(kinds[i])));
    }
    // Exactly the four renamed files must remain.
    QCOMPARE(FuseVolume::settledFiles(volume.path()).size(), kinds.size());
}

void TestTagWrite::batchOption_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("error");
    QTest::newRow("with-rename") << QByteArrayList{"--rename", "/m", "--write-track-tags"} << true
                                 << QString();
    QTest::newRow("among-others")
        << QByteArrayList{"--rename",          "/m", "--start", "4", "--write-track-tags",
                          "--drop-old-numbers"}
        << true << QString();
    QTest::newRow("without") << QByteArrayList{"--rename", "/m"} << false << QString();
    // The flag only goes with --rename and takes no value, so a following word is reported as an
    // unknown option.
    QTest::newRow("with-preview") << QByteArrayList{"--preview", "/m", "--write-track-tags"}
                                  << false
                                  << QStringLiteral("--write-track-tags goes with --rename.");
    QTest::newRow("takes-no-value") << QByteArrayList{"--rename", "/m", "--write-track-tags", "yes"}
                                    << false << QStringLiteral("Unknown option \"yes\".");
}

void TestTagWrite::batchOption()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, writes);
    QFETCH(QString, error);
    const batchmode::Options options = batchmode::parseArguments(arguments);
    // Error rows leave writeTrackTags false.
    QCOMPARE(options.error, error);
    QCOMPARE(options.writeTrackTags, writes);
}

// The run goes on past a file whose tags it cannot write: that file is renamed, printed with the
// reason, and the exit status says something was not done.
void TestTagWrite::batchRunReportsTagsNotWritten()
{
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), tagfiles::fileOfKind("v23-padded")));
    QVERIFY(dir.createFile(QStringLiteral("b.mp3"), tagfiles::fileOfKind("v22")));
    const Outcome outcome = runBatch({"--rename", dir.pathBytes(), "--write-track-tags"});
    // Exit status 1 though every rename happened, because one file's tags were not written.
    QCOMPARE(outcome.code, 1);
    // Standard output lists only the file left untagged, its reason after a tab.
    QCOMPARE(outcome.out, QStringLiteral("00002 b.mp3\tID3v2.2 tag, left as it is\n"));
    QCOMPARE(outcome.err, QStringLiteral("The tags of 1 file could not be written; its name "
                                         "changed as planned.\n"));
    QCOMPARE(tagfiles::trackText(dir.read(QStringLiteral("00001 a.mp3"))), QByteArray("1/2"));
    // The v2.2 file is renamed yet keeps every byte.
    QCOMPARE(dir.read(QStringLiteral("00002 b.mp3")), tagfiles::fileOfKind("v22"));
}

QTEST_GUILESS_MAIN(TestTagWrite)
#include "tst_tagwrite.moc"
