/*
 * Tests how FileJob copies, moves across volumes and deletes for good when what it checked on disk
 * changes before it is used, and when the work is stopped partway. Each test builds a tree in a
 * TestDir and drives a FileJob through a Recorder delegate, which answers its questions and
 * records what it reports. The job's checked hook swaps a just-checked path for a symbolic link or
 * a named pipe. The file contents gathered by contents() are then compared with what was there
 * before. Move rows run against a FAT FuseVolume, so source and target lie on different volumes,
 * and they skip when it cannot be mounted.
 */
#include "platform/FileJob.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::FileJob;
using platform::FileJobAnswer;
using platform::FileJobError;
using platform::FileJobProblem;
using platform::FileOperationKind;
using platform::FileOperationResult;

// Lets FileJobAnswer be a QTest data column, as stopsLeaveNoPartialFile_data needs, and be read
// back with QFETCH.
Q_DECLARE_METATYPE(platform::FileJobAnswer)

namespace {

QByteArray bytes(const QString& path)
{
    // Gives the local 8-bit encoding, the form in which FileJob takes its paths and hands them to
    // the checked hook, so comparisons with the hook's argument are byte for byte.
    return QFile::encodeName(path);
}

// Answers every question with a set answer, records every failure and may cancel the work
// once a number of bytes is carried.
class Recorder : public platform::FileJobDelegate
{
public:
    // Keeps the total announced at the start; stopsLeaveNoPartialFile checks it is the sum of all
    // source sizes, even when the work is cancelled.
    void started(FileOperationKind, qint64 total) override { totalBytes = total; }
    bool progressed(qint64 done) override
    {
        doneBytes = done;
        // Returning false asks the job to stop. With cancelAt 1 << 20 (1048576), progress reaching
        // 1048576 bytes returns false; a negative cancelAt never stops.
        return cancelAt < 0 || done < cancelAt;
    }
    // Counted so a test can require exactly one finished call, also after a cancel or a failure.
    void finished() override { ++finishedCalls; }
    FileJobAnswer askReplace(const QByteArray& target) override
    {
        // Each clash target is kept in order, and every clash gets the same preset answer.
        asked.append(target);
        return answer;
    }
    FileJobAnswer askDeleteForGood(const QByteArray&) override { return FileJobAnswer::No; }
    bool failed(const FileJobError& error) override
    {
        // Every error is kept and answered true; in the pipe test, 2.mp3 is still expected in the
        // target after the error recorded here.
        errors.append(error);
        return true;
    }

    FileJobAnswer answer = FileJobAnswer::No;
    // Negative means progressed() never cancels.
    qint64 cancelAt = -1;
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    int finishedCalls = 0;
    QList<QByteArray> asked;
    QList<FileJobError> errors;
};

// Every file below `root`, as "relative/path=content", sorted.
QStringList contents(const QString& root)
{
    QStringList found;
    // Hidden and System are included so dot files and special files also show up; folders
    // themselves are not listed, only the files in them.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        found.append(QDir(root).relativeFilePath(path) + u'=' +
                     QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : "?"));
    }
    // Sorted so comparisons do not depend on the order the directory walk returns.
    found.sort();
    return found;
}

// Puts a symbolic link to `outside` in the place of the folder or file `path`, keeping what
// was there under another name beside it.
void replaceByLink(const QByteArray& path, const QString& outside)
{
    // Renaming rather than deleting keeps the original folder or file under path.aside; a failed
    // QCOMPARE here returns from this function only.
    QCOMPARE(::rename(path.constData(), (path + ".aside").constData()), 0);
    QCOMPARE(::symlink(bytes(outside).constData(), path.constData()), 0);
}

} // namespace

// Each test checks what is on disk afterwards, not only the result FileJob returns.
class TestFileJob : public QObject
{
    Q_OBJECT

private slots:
    // A folder of the tree is swapped for a link to a folder outside after it was checked and
    // before it is walked: the job fails on it and never reads, copies or removes what is
    // outside.
    void linkSwappedInNeverReachesOutside_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("swapped");
        // "swapped" is relative to chosen/; the two rows per operation swap either a folder inside
        // the top folder or the top folder that was passed to the job.
        QTest::newRow("delete-for-good/subfolder") << u"delete"_s << u"album/disc"_s;
        QTest::newRow("delete-for-good/top-folder") << u"delete"_s << u"album"_s;
        QTest::newRow("copy/subfolder") << u"copy"_s << u"album/disc"_s;
        QTest::newRow("copy/top-folder") << u"copy"_s << u"album"_s;
        QTest::newRow("move-across-volumes/subfolder") << u"move"_s << u"album/disc"_s;
        QTest::newRow("move-across-volumes/top-folder") << u"move"_s << u"album"_s;
        // Rows ending in ".mp3" swap a file for a link to outside/keep.mp3 instead of to the
        // outside folder.
        QTest::newRow("copy/file-for-link") << u"copy"_s << u"album/disc/b.mp3"_s;
        QTest::newRow("move-across-volumes/file-for-link") << u"move"_s << u"album/b.mp3"_s;
    }

    void linkSwappedInNeverReachesOutside()
    {
        QFETCH(QString, operation);
        QFETCH(QString, swapped);
        TestDir dir;
        QVERIFY(dir.createFile(u"chosen/album/a.mp3"_s, "a"));
        QVERIFY(dir.createFile(u"chosen/album/b.mp3"_s, "b"));
        QVERIFY(dir.createFile(u"chosen/album/disc/b.mp3"_s, "disc b"));
        QVERIFY(dir.createFile(u"outside/keep.mp3"_s, "keep"));
        QVERIFY(dir.createFile(u"outside/sub/deep.mp3"_s, "deep"));
        // The link's target matches the kind of thing it replaces: a file for a file, the outside
        // folder for a folder.
        const QString outside = swapped.endsWith(u".mp3"_s) ? dir.filePath(u"outside/keep.mp3"_s)
                                                            : dir.filePath(u"outside"_s);
        // Snapshot of everything outside, compared again once the job is done.
        const QStringList outsideBefore = contents(dir.filePath(u"outside"_s));
        std::unique_ptr<FuseVolume> volume;
        QString target = dir.filePath(u"target"_s);
        if (operation == u"move"_s) {
            // A FAT volume puts the target on another volume from the source, which is what the
            // move rows need.
            volume = std::make_unique<FuseVolume>(FuseVolume::Kind::Fat);
            if (!volume->isMounted())
                QSKIP(volume->skipReason());
            target = volume->path();
        } else {
            // Copies go into a plain folder beside the sources; moves use the root of the mounted
            // volume.
            QVERIFY(dir.createDir(u"target"_s));
        }
        const QByteArray swappedPath = bytes(dir.filePath(u"chosen/"_s + swapped));
        Recorder recorder;
        FileJob job(recorder);
        int swaps = 0;
        job.setCheckedHook([&](const QByteArray& path) {
            if (path == swappedPath && swaps++ == 0)
                replaceByLink(path, outside);
        });
        const QByteArray album = bytes(dir.filePath(u"chosen/album"_s));
        // Deletion takes just the album; copy and move name the full target path of the album, not
        // its parent folder.
        const FileOperationResult result =
            operation == u"delete"_s ? job.deleteForGood({album})
                                     : job.run(operation == u"move"_s ? FileOperationKind::Move
                                                                      : FileOperationKind::Copy,
                                               {album}, {bytes(target + u"/album"_s)});
        QCOMPARE(swaps, 1);
        QVERIFY(!result.succeeded);
        // Exactly one error, on the swapped path itself: the job neither fails elsewhere nor
        // reports the outside files.
        QCOMPARE(recorder.errors.size(), 1);
        QCOMPARE(recorder.errors.front().path, swappedPath);
        QCOMPARE(contents(dir.filePath(u"outside"_s)), outsideBefore);
        // Nothing from outside reached the target either.
        for (const QString& copied : contents(target))
            QVERIFY2(!copied.contains(u"keep"_s) && !copied.contains(u"deep"_s),
                     qPrintable(copied));
        // The link itself is left where it was put.
        QVERIFY(QFileInfo(QFile::decodeName(swappedPath)).isSymLink());
    }

    // A source file swapped for a named pipe after its check: the copy fails at once instead
    // of waiting for a writer that never comes.
    void pipeSwappedInDoesNotBlock()
    {
        TestDir dir;
        QVERIFY(dir.createFile(u"a/1.mp3"_s, "one"));
        QVERIFY(dir.createFile(u"a/2.mp3"_s, "two"));
        QVERIFY(dir.createDir(u"b"_s));
        const QByteArray first = bytes(dir.filePath(u"a/1.mp3"_s));
        Recorder recorder;
        FileJob job(recorder);
        // The file is replaced by a FIFO of the same name right after its check; opening a FIFO
        // for reading waits for a writer, so the test would hang if the job opened it normally.
        job.setCheckedHook([&](const QByteArray& path) {
            if (path == first) {
                QCOMPARE(::unlink(path.constData()), 0);
                QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            }
        });
        const FileOperationResult result =
            job.run(FileOperationKind::Copy, {bytes(dir.filePath(u"a"_s))},
                    {bytes(dir.filePath(u"b/a"_s))});
        QVERIFY(!result.succeeded);
        QCOMPARE(recorder.errors.size(), 1);
        QCOMPARE(recorder.errors.front().problem, FileJobProblem::UnsupportedKind);
        // Only 2.mp3 arrives, under b/a, with no empty or partial 1.mp3 left behind.
        QCOMPARE(contents(dir.filePath(u"b"_s)), QStringList{u"a/2.mp3=two"_s});
    }

    // Cancelled in the middle of a file, or told No or Cancel at a clash: the target folder
    // holds whole files only, and an existing target keeps its content.
    void stopsLeaveNoPartialFile_data()
    {
        QTest::addColumn<FileJobAnswer>("answer");
        QTest::addColumn<qint64>("cancelAt");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<bool>("aborted");
        // big.mp3 as contents() shows it: 3 << 20 = 3145728 'x' characters.
        const QString big = u"big.mp3="_s + QString(3 << 20, u'x');
        // Cancelling at 1 MiB stops inside big.mp3, the first source; the Yes answer is never used
        // because the clash with 1.mp3 is never reached.
        QTest::newRow("cancel-in-mid-file")
            << FileJobAnswer::Yes << qint64(1 << 20) << QStringList{u"1.mp3=old"_s} << true;
        // No keeps the old 1.mp3 and still copies 2.mp3; the aborted flag expected for this row is
        // true.
        QTest::newRow("no-skips-the-clash")
            << FileJobAnswer::No << qint64(-1) << QStringList{big, u"1.mp3=old"_s, u"2.mp3=two"_s}
            << true;
        // Cancel at the clash keeps the old 1.mp3, and 2.mp3, which comes after it, is never
        // copied.
        QTest::newRow("cancel-at-the-clash")
            << FileJobAnswer::Cancel << qint64(-1) << QStringList{big, u"1.mp3=old"_s} << true;
        QTest::newRow("yes-replaces") << FileJobAnswer::Yes << qint64(-1)
                                      << QStringList{big, u"1.mp3=one"_s, u"2.mp3=two"_s} << false;
    }

    void stopsLeaveNoPartialFile()
    {
        QFETCH(FileJobAnswer, answer);
        QFETCH(qint64, cancelAt);
        QFETCH(QStringList, target);
        QFETCH(bool, aborted);
        TestDir dir;
        // Three sources copied into b, where 1.mp3 already exists with other content, so each row
        // meets one clash.
        QVERIFY(dir.createFile(u"a/big.mp3"_s, QByteArray(3 << 20, 'x')));
        QVERIFY(dir.createFile(u"a/1.mp3"_s, "one"));
        QVERIFY(dir.createFile(u"a/2.mp3"_s, "two"));
        QVERIFY(dir.createFile(u"b/1.mp3"_s, "old"));
        Recorder recorder;
        recorder.answer = answer;
        recorder.cancelAt = cancelAt;
        FileJob job(recorder);
        const FileOperationResult result =
            job.run(FileOperationKind::Copy,
                    {bytes(dir.filePath(u"a/big.mp3"_s)), bytes(dir.filePath(u"a/1.mp3"_s)),
                     bytes(dir.filePath(u"a/2.mp3"_s))},
                    {bytes(dir.filePath(u"b"_s))});
        // Every row counts as succeeded; a stop is told apart by aborted alone.
        QVERIFY(result.succeeded);
        QCOMPARE(result.aborted, aborted);
        // contents() returns sorted lists, so the expected list is sorted too.
        target.sort();
        QCOMPARE(contents(dir.filePath(u"b"_s)), target);
        QCOMPARE(recorder.finishedCalls, 1);
        // 3145728 + 3 + 3 = 3145734: the total covers all sources as announced at the start,
        // whatever was copied later.
        QCOMPARE(recorder.totalBytes, qint64((3 << 20) + 6));
    }
};

// FileJob needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFileJob)
#include "tst_filejob.moc"
