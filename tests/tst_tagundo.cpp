/*
 * Runs renames that also write track tags, then undoes the last recorded run and checks each
 * file's name and tag bytes. Place chooses a folder on the temporary volume or on a FUSE-mounted
 * FAT or ext2 volume. runAndRecord performs one recorded run, and undoLast walks the history
 * through the undo steps in order. cleanup deletes the pending-run and history folders after each
 * test, so the next one undoes only its own run.
 */
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/RunHistory.h"
#include "core/rename/RunRecorder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TagFiles.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using renaming::RenameEngine;
using renaming::RenameUndo;
using renaming::RunHistory;

// Undo takes back the tags a run wrote together with the names: the history records what each
// file's tags held and the file as it was after its tags were written (a copy put in place is
// another inode), so every file is known again and gets its old track back, on the temporary
// folder's volume and on FAT and ext2 through FUSE.
namespace {

// Eight files, so every track total written is /8.
const QByteArrayList kKinds{"v23-padded", "v24-padded",    "v23-unpadded",    "untagged",
                            "v1-only",    "v23-padded-v1", "v24-unpadded-v1", "v22"};

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A folder on the volume a row asks for.
class Place
{
public:
    // Only fat and ext2 mount a volume; any other word uses the TestDir. A volume that fails to
    // mount leaves the path empty, which the test turns into a skip.
    explicit Place(const QString& where)
    {
        if (where == QStringLiteral("fat") || where == QStringLiteral("ext2")) {
            m_volume = std::make_unique<FuseVolume>(
                where == QStringLiteral("fat") ? FuseVolume::Kind::Fat : FuseVolume::Kind::Ext2);
            m_path = m_volume->isMounted() ? m_volume->path() : QString();
        } else {
            m_path = m_dir.path();
        }
    }
    QString path() const { return m_path; }
    // Names are read as Latin-1, which holds for the ASCII kind names used here.
    QString file(const QByteArray& name) const { return m_path + u'/' + QString::fromLatin1(name); }
    const char* skipReason() const { return m_volume ? m_volume->skipReason() : ""; }

private:
    TestDir m_dir;
    std::unique_ptr<FuseVolume> m_volume;
    QString m_path;
};

QString runAndRecord(const QByteArray& path, const QByteArrayList& pairs)
{
    RenameEngine engine;
    engine.setWritesTrackTags(true);
    // Captures the engine by reference, so tagOutcomes is read when the recorder is called, after
    // the tags are written.
    engine.setRecorder([&path, &engine](const auto& requests, const auto& results, qint64 ended) {
        return runrecorder::recordRun(path, requests, results, ended, engine.tagOutcomes());
    });
    if (!engine.prepare(path, renametest::requestsOf(path, pairs)))
        return QStringLiteral("run refused");
    engine.run();
    // An empty notice is what the tests expect from a run recorded without complaint.
    return engine.recordNotice();
}

bool undoLast(const QByteArray& path, std::vector<renaming::UndoOutcome>* outcomes)
{
    RenameUndo undo(path);
    // Lock, load, judge and markUndoing run in this order; any failure returns false before an
    // engine is made.
    if (!undo.lock() || undo.load() != RunHistory::Load::Ok || !undo.judge() ||
        undo.markUndoing() != 0)
        return false;
    RenameEngine engine;
    engine.setTagTargets(undo.tagTargets());
    // With no requests the engine never runs, and settle still gets its requests and results.
    if (!undo.requests().empty() && engine.prepare(path, undo.requests()))
        engine.run();
    if (undo.settle(engine.requests(), engine.results()) != 0)
        return false;
    *outcomes = undo.outcomes();
    return true;
}

} // namespace

class TestTagUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void undoPutsTagsBackWithNames_data();
    void undoPutsTagsBackWithNames();
    void tagsOnlyRunIsUndone();
};

void TestTagUndo::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestTagUndo::cleanup()
{
    // Each row records a run, and clearing both folders keeps the next row's undo from finding it.
    QDir(renaming::pendingRunsDir()).removeRecursively();
    QDir(RunHistory::historyDir()).removeRecursively();
}

void TestTagUndo::undoPutsTagsBackWithNames_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("temporary-folder") << QStringLiteral("tmp");
    QTest::newRow("fat-through-fuse") << QStringLiteral("fat");
    QTest::newRow("ext2-through-fuse") << QStringLiteral("ext2");
}

void TestTagUndo::undoPutsTagsBackWithNames()
{
    QFETCH(QString, where);
    const Place place(where);
    if (place.path().isEmpty())
        QSKIP(place.skipReason());
    const QByteArray path = place.path().toLocal8Bit();
    QByteArrayList pairs;
    for (int i = 0; i < kKinds.size(); ++i) {
        QVERIFY(write(place.file(kKinds[i] + ".mp3"), tagfiles::fileOfKind(kKinds[i])));
        // Each pair maps name.mp3 to 0N name.mp3, with N its place from 1 to 8.
        pairs << kKinds[i] + ".mp3>0" + QByteArray::number(i + 1) + ' ' + kKinds[i] + ".mp3";
    }
    QCOMPARE(runAndRecord(path, pairs), QString());
    // Third of eight files, so its track text reads 3/8.
    QCOMPARE(tagfiles::trackText(read(place.file("03 v23-unpadded.mp3"))), QByteArray("3/8"));

    std::vector<renaming::UndoOutcome> outcomes;
    QVERIFY(undoLast(path, &outcomes));
    QCOMPARE(outcomes.size(), size_t(kKinds.size()));
    for (const renaming::UndoOutcome& outcome : outcomes)
        QVERIFY2(outcome.back, outcome.name.constData());
    for (const QByteArray& kind : kKinds) {
        const QByteArray original = tagfiles::fileOfKind(kind);
        const QByteArray now = read(place.file(kind + ".mp3"));
        QVERIFY2(!now.isEmpty(), kind.constData());
        QCOMPARE(tagfiles::audio(now), tagfiles::audio(original));
        QCOMPARE(tagfiles::trackText(now), tagfiles::trackText(original));
        QCOMPARE(tagfiles::v1Track(now), tagfiles::v1Track(original));
        QCOMPARE(tagfiles::hasId3v2(now), tagfiles::hasId3v2(original));
        // A tag written in place goes back byte for byte, and one left alone stays so.
        if (kind == "v23-padded" || kind == "v24-padded" || kind == "v23-padded-v1" ||
            kind == "v22")
            QCOMPARE(now, original);
    }
    // As many files must remain as there are kinds.
    QCOMPARE(FuseVolume::settledFiles(place.path()).size(), kKinds.size());
}

// Names already right: the run only writes tags, and its undo only puts them back.
void TestTagUndo::tagsOnlyRunIsUndone()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(dir.createFile(QStringLiteral("01 a.mp3"), tagfiles::fileOfKind("v23-padded")));
    QVERIFY(dir.createFile(QStringLiteral("02 b.mp3"), tagfiles::fileOfKind("untagged")));
    // The same name on both sides, so only the tags change.
    QCOMPARE(runAndRecord(path, {"01 a.mp3>01 a.mp3", "02 b.mp3>02 b.mp3"}), QString());
    QCOMPARE(tagfiles::trackText(dir.read(QStringLiteral("02 b.mp3"))), QByteArray("2/2"));
    std::vector<renaming::UndoOutcome> outcomes;
    QVERIFY(undoLast(path, &outcomes));
    QCOMPARE(outcomes.size(), size_t(2));
    QVERIFY(outcomes[0].back && outcomes[1].back);
    QCOMPARE(dir.read(QStringLiteral("01 a.mp3")), tagfiles::fileOfKind("v23-padded"));
    // Even the untagged file comes back byte for byte, so the tag the run added is taken away
    // entirely.
    QCOMPARE(dir.read(QStringLiteral("02 b.mp3")), tagfiles::fileOfKind("untagged"));
}

QTEST_GUILESS_MAIN(TestTagUndo)
#include "tst_tagundo.moc"
