#include "core/rename/RenameEngine.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/RunHistory.h"
#include "core/rename/RunRecorder.h"
#include "platform/FileIdentity.h"
#include "tests/support/RenameRun.h"
#include "tests/support/TestDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using renaming::RecordedRun;
using renaming::RunHistory;
using namespace renametest;

namespace {

QString runAndRecord(const QByteArray& path, const QByteArrayList& pairs)
{
    renaming::RenameEngine engine;
    if (!engine.prepare(path, requestsOf(path, pairs)))
        return QStringLiteral("run refused");
    engine.run();
    return runrecorder::recordRun(path, engine.requests(), engine.results());
}

QByteArray historyFile(const QByteArray& path)
{
    QFile file(RunHistory(path).filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeHistoryFile(const QByteArray& path, const QByteArray& bytes)
{
    QDir().mkpath(RunHistory::historyDir());
    QFile file(RunHistory(path).filePath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Runs are appended where the volume tells the folder by its birth; elsewhere the history is
// written whole each time.
bool appendsHere(const QByteArray& path)
{
    platform::FolderKey key;
    return platform::folderKey(path, &key) == 0 && key.kind == platform::IdentityKind::BirthTime;
}

// Runs f0.mp3>g0.mp3, f1.mp3>g1.mp3 and so on, each recorded in a block of its own.
bool recordRuns(TestDir& dir, int runs)
{
    const QByteArray path = dir.pathBytes();
    for (int i = 0; i < runs; ++i) {
        const QByteArray number = QByteArray::number(i);
        if (!createFiles(dir, {"f" + number + ".mp3>f" + number + ".mp3"}) ||
            !runAndRecord(path, {"f" + number + ".mp3>g" + number + ".mp3"}).isEmpty())
            return false;
    }
    return true;
}

int setState(const QByteArray& path, int index, RecordedRun::State state)
{
    RunHistory history(path);
    return history.update([index, state](RunHistory& h, RunHistory::Load load) {
        if (load != RunHistory::Load::Ok || int(h.runs().size()) <= index)
            return false;
        h.runs()[size_t(index)].state = state;
        return true;
    });
}

quint64 lastSerial(const QByteArray& path)
{
    RunHistory history(path);
    return history.load() == RunHistory::Load::Ok ? history.runs().back().serial : 0;
}

// `value` as `bytes` little-endian bytes.
QByteArray le(quint64 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char(value >> (8 * i));
    return out;
}

// A block of the binary history, closed as the program closes it.
QByteArray block(const QByteArray& payload, quint64 lastSerial, quint64 runs)
{
    QByteArray bytes = le(quint64(payload.size()), 8) + payload + le(quint64(payload.size()), 8) +
                       le(lastSerial, 8) + le(runs, 8) + QByteArray(1, '\0');
    bytes += QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
    return bytes + "ORVENRE4";
}

QByteArray runRecord(quint64 serial, const QByteArray& oldName, const QByteArray& newName)
{
    return 'R' + le(serial, 8) + le(1700000000000, 8) + QByteArray(1, '\0') + le(1, 4) +
           le(quint64(oldName.size()), 2) + oldName + le(quint64(newName.size()), 2) + newName +
           QByteArray(1, '\0') + QByteArray(1, '\3') + le(1, 8) + le(0, 8) + le(0, 8) + le(16, 8) +
           le(0, 8) + QByteArray(1, '\0');
}

// A binary history of `path` with `runs` runs of one file each, then `extra` in a block of its own.
QByteArray binaryHistory(const QByteArray& path, const QByteArray& oldName,
                         const QByteArray& newName, int runs, const QByteArray& extra)
{
    platform::FolderKey key;
    platform::folderKey(path, &key);
    QByteArray payload = le(quint64(key.volume.size()), 4) + key.volume +
                         le(quint64(key.pathInVolume.size()), 4) + key.pathInVolume +
                         char(key.kind) + le(key.inode, 8) + le(quint64(key.birthNsec), 8);
    for (int i = 1; i <= runs; ++i)
        payload += runRecord(quint64(i), oldName, newName);
    QByteArray bytes = "ORVENRH4" + block(payload, quint64(runs), quint64(runs));
    return extra.isEmpty() ? bytes : bytes + block(extra, quint64(runs), quint64(runs));
}

} // namespace

// The history file a run is recorded in: new runs appended, a cut-off append ignored and
// written away, damage refused, the format before still read.
class TestHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QDir(RunHistory::historyDir()).removeRecursively(); }
    void runsAreAppended();
    void cutOffAppendIsNoPartOfTheHistory_data();
    void cutOffAppendIsNoPartOfTheHistory();
    void alteredAppendedRunIsRefused();
    void blockWithoutItsEndBeforeAnotherIsRefused();
    void textFormatsAreReadAndWrittenAnew_data();
    void textFormatsAreReadAndWrittenAnew();
    void fullHistoryIsCompactedThenAppendedTo();
    void changesOfOthersBetweenUpdatesAreKept_data();
    void changesOfOthersBetweenUpdatesAreKept();
    void historyReadForUndoIsWrittenWhole();
    void damagedBinaryHistoryIsRefused_data();
    void damagedBinaryHistoryIsRefused();
    void undoReadsNewestBlocksAsWholeReadDoes_data();
    void undoReadsNewestBlocksAsWholeReadDoes();
    void undoRefusesDamageInWhatItReads_data();
    void undoRefusesDamageInWhatItReads();
};

// Each run leaves what was written before as it was, and every run reads back and can be undone.
void TestHistoryFile::runsAreAppended()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    if (!appendsHere(path))
        QSKIP("the temporary folder's volume does not tell folders by their birth");
    QVERIFY(createFiles(dir, {"a.mp3>b.mp3"}));
    QCOMPARE(runAndRecord(path, {"a.mp3>b.mp3"}), QString());
    QByteArray before = historyFile(path);
    for (const QByteArray& pair : {QByteArray("b.mp3>c.mp3"), QByteArray("c.mp3>d.mp3")}) {
        QCOMPARE(runAndRecord(path, {pair}), QString());
        const QByteArray after = historyFile(path);
        QVERIFY(after.size() > before.size());
        QVERIFY(after.startsWith(before));
        before = after;
    }
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Ok);
    QCOMPARE(history.runs().size(), size_t(3));
    for (quint64 i = 0; i < 3; ++i)
        QCOMPARE(history.runs()[i].serial, i + 1);
    for (int i = 0; i < 3; ++i) {
        // An undo adds to the file too: the runs it holds are not written again.
        const QByteArray beforeUndo = historyFile(path);
        renaming::RenameUndo undo(path);
        QCOMPARE(undo.load(), RunHistory::Load::Ok);
        QVERIFY(undo.judge());
        QCOMPARE(undo.markUndoing(), 0);
        renaming::RenameEngine engine;
        QVERIFY(engine.prepare(path, undo.requests()));
        engine.run();
        QCOMPARE(undo.settle(engine.requests(), engine.results()), 0);
        const QByteArray afterUndo = historyFile(path);
        QVERIFY(afterUndo.size() > beforeUndo.size());
        QVERIFY(afterUndo.startsWith(beforeUndo));
        QCOMPARE(history.load(), RunHistory::Load::Ok);
        QCOMPARE(history.lastUndoable(), 1 - i);
    }
    QCOMPARE(snapshot(path).keys(), QByteArrayList{"a.mp3"});
}

void TestHistoryFile::cutOffAppendIsNoPartOfTheHistory_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QByteArray>("garbage");
    QTest::newRow("its-last-byte") << 1 << QByteArray();
    QTest::newRow("in-its-closing-part") << 40 << QByteArray();
    QTest::newRow("in-its-size") << -5 << QByteArray();
    QTest::newRow("shorter-than-a-closing-part") << -30 << QByteArray();
    QTest::newRow("zeros-after-it") << 60 << QByteArray(300, '\0');
    QTest::newRow("zeros-for-its-end") << 0 << QByteArray(8, '\0');
}

// A kill during an append leaves a block cut off at the end: the runs before it read as they
// were, and the next run writes the history again without it.
void TestHistoryFile::cutOffAppendIsNoPartOfTheHistory()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, garbage);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    if (!appendsHere(path))
        QSKIP("the temporary folder's volume does not tell folders by their birth");
    QVERIFY(createFiles(dir, {"a.mp3>b.mp3", "x.mp3>y.mp3"}));
    QCOMPARE(runAndRecord(path, {"a.mp3>b.mp3"}), QString());
    const QByteArray whole = historyFile(path);
    QCOMPARE(runAndRecord(path, {"b.mp3>c.mp3"}), QString());
    QByteArray bytes = historyFile(path);
    // A negative cut keeps that many bytes of the appended block.
    bytes.truncate(cut >= 0 ? bytes.size() - cut : whole.size() - cut);
    // Zeros for its end: the block's size and checksum written, its end tag not.
    if (cut == 0)
        bytes.chop(garbage.size());
    QVERIFY(writeHistoryFile(path, bytes + garbage));

    QCOMPARE(lastSerial(path), quint64(1));
    QCOMPARE(runAndRecord(path, {"x.mp3>y.mp3"}), QString());
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Ok);
    QCOMPARE(history.runs().size(), size_t(2));
    QCOMPARE(history.runs().back().files.at(0).newName, QByteArray("y.mp3"));
    // Written again without it (a block a run, so it may begin as the cut-off bytes did): the
    // next run is appended to it.
    const QByteArray rewritten = historyFile(path);
    QVERIFY(rewritten != bytes + garbage);
    QCOMPARE(runAndRecord(path, {"y.mp3>z.mp3"}), QString());
    QVERIFY(historyFile(path).startsWith(rewritten));
    QVERIFY(historyFile(path).size() > rewritten.size());
}

// A block without its end tag followed by another block is damage, not an append cut off.
void TestHistoryFile::blockWithoutItsEndBeforeAnotherIsRefused()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(createFiles(dir, {"a.mp3>b.mp3"}));
    QCOMPARE(runAndRecord(path, {"a.mp3>b.mp3"}), QString());
    QCOMPARE(runAndRecord(path, {"b.mp3>c.mp3"}), QString());
    const qsizetype secondEnd = historyFile(path).size();
    QCOMPARE(runAndRecord(path, {"c.mp3>d.mp3"}), QString());
    QByteArray bytes = historyFile(path);
    if (!bytes.startsWith("ORVENRH4") || bytes.size() <= secondEnd)
        QSKIP("the runs were not appended on this volume");
    // The last byte of the second block's end tag.
    bytes[secondEnd - 1] = char(bytes[secondEnd - 1] ^ 1);
    QVERIFY(writeHistoryFile(path, bytes));
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Damaged);
    QCOMPARE(history.damage(), RunHistory::Damage::Unreadable);
}

// One byte changed in an appended run: the whole history is refused, nothing undone from it.
void TestHistoryFile::alteredAppendedRunIsRefused()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(createFiles(dir, {"a.mp3>b.mp3"}));
    QCOMPARE(runAndRecord(path, {"a.mp3>b.mp3"}), QString());
    const qsizetype firstSize = historyFile(path).size();
    QCOMPARE(runAndRecord(path, {"b.mp3>c.mp3"}), QString());
    QByteArray bytes = historyFile(path);
    // Inside the appended block's run, past its size.
    const qsizetype at = firstSize + 12;
    QVERIFY(at < bytes.size());
    bytes[at] = char(bytes[at] ^ 1);
    QVERIFY(writeHistoryFile(path, bytes));
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Damaged);
    QCOMPARE(history.damage(), RunHistory::Damage::Unreadable);
}

void TestHistoryFile::textFormatsAreReadAndWrittenAnew_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("one-block-and-checksum") << QByteArray("ORVENRH2");
    QTest::newRow("appended-text-blocks") << QByteArray("ORVENRH3");
}

// A history of a text format before (one block closed by "S" and its checksum, or text blocks
// each closed by an "E" line) is read, and written in the current one at its next change.
void TestHistoryFile::textFormatsAreReadAndWrittenAnew()
{
    QFETCH(QByteArray, header);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(createFiles(dir, {"b.mp3>c.mp3"}));
    platform::FolderKey key;
    QCOMPARE(platform::folderKey(path, &key), 0);
    QByteArray bytes = header + "\nK " + key.volume.toHex() + ' ' + key.pathInVolume.toHex() +
                       "\nI " + QByteArray::number(int(key.kind)) + ' ' +
                       QByteArray::number(key.inode) + ' ' + QByteArray::number(key.birthNsec) +
                       "\nR 7 1700000000000 0 1\nF " + QByteArray("a.mp3").toHex() + ' ' +
                       QByteArray("b.mp3").toHex() + " 0 3 1 0 0 16 0 -\n";
    if (header == "ORVENRH2") {
        bytes += "S " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    } else {
        const QByteArray close = "E " + QByteArray::number(bytes.size()) + " 7 1 0";
        bytes += close + ' ' +
                 QCryptographicHash::hash(bytes + close, QCryptographicHash::Sha256).toHex() + '\n';
    }
    QVERIFY(writeHistoryFile(path, bytes));
    if (key.kind != platform::IdentityKind::BirthTime)
        QSKIP("the temporary folder's volume does not tell folders by their birth");
    QCOMPARE(lastSerial(path), quint64(7));

    QCOMPARE(runAndRecord(path, {"b.mp3>c.mp3"}), QString());
    QVERIFY(historyFile(path).startsWith("ORVENRH4"));
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Ok);
    QCOMPARE(history.runs().size(), size_t(2));
    QCOMPARE(history.runs().back().serial, quint64(8));
}

// A history at the most runs it keeps drops down to those it keeps at least, undone runs
// first, and runs are appended to it again after.
void TestHistoryFile::fullHistoryIsCompactedThenAppendedTo()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    if (!appendsHere(path))
        QSKIP("the temporary folder's volume does not tell folders by their birth");
    QVERIFY(createFiles(dir, {"0.mp3>1.mp3"}));
    for (int i = 0; i <= RunHistory::kMaxRuns; ++i) {
        const QByteArray pair =
            QByteArray::number(i) + ".mp3>" + QByteArray::number(i + 1) + ".mp3";
        QCOMPARE(runAndRecord(path, {pair}), QString());
    }
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Ok);
    QCOMPARE(int(history.runs().size()), RunHistory::kKeptRuns);
    QCOMPARE(history.runs().back().serial, quint64(RunHistory::kMaxRuns + 1));
    const QByteArray compacted = historyFile(path);
    const QByteArray next = QByteArray::number(RunHistory::kMaxRuns + 1);
    QCOMPARE(runAndRecord(path, {next + ".mp3>x.mp3"}), QString());
    QVERIFY(historyFile(path).startsWith(compacted));
    QCOMPARE(history.load(), RunHistory::Load::Ok);
    QCOMPARE(int(history.runs().size()), RunHistory::kKeptRuns + 1);
}

void TestHistoryFile::changesOfOthersBetweenUpdatesAreKept_data()
{
    QTest::addColumn<int>("otherRunAfter");
    // An object that updates twice reads the file once while nobody else writes it.
    QTest::newRow("after the load") << 0;
    QTest::newRow("after the first update") << 1;
    QTest::newRow("after the second update") << 2;
}

void TestHistoryFile::changesOfOthersBetweenUpdatesAreKept()
{
    QFETCH(int, otherRunAfter);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(createFiles(dir, {"a.mp3>a.mp3", "x.mp3>x.mp3"}));
    QCOMPARE(runAndRecord(path, {"a.mp3>b.mp3"}), QString());
    RunHistory history(path);
    QCOMPARE(history.load(), RunHistory::Load::Ok);
    const auto setState = [&history](RecordedRun::State state) {
        return history.update([state](RunHistory& h, RunHistory::Load load) {
            if (load != RunHistory::Load::Ok || h.runs().empty())
                return false;
            h.runs().front().state = state;
            return true;
        });
    };
    for (int step = 0; step <= 2; ++step) {
        if (step == otherRunAfter)
            QCOMPARE(runAndRecord(path, {"x.mp3>y.mp3"}), QString());
        if (step < 2)
            QCOMPARE(setState(step == 0 ? RecordedRun::State::Undoing : RecordedRun::State::Done),
                     0);
    }
    RunHistory reread(path);
    QCOMPARE(reread.load(), RunHistory::Load::Ok);
    QCOMPARE(reread.runs().size(), size_t(2));
    QCOMPARE(reread.runs().front().state, RecordedRun::State::Done);
    QCOMPARE(reread.runs().back().files.front().newName, QByteArray("y.mp3"));
    // The object that changed the file holds what it holds.
    QCOMPARE(setState(RecordedRun::State::Undone), 0);
    QCOMPARE(reread.load(), RunHistory::Load::Ok);
    QCOMPARE(reread.runs().size(), size_t(2));
    QCOMPARE(reread.runs().front().state, RecordedRun::State::Undone);
    QCOMPARE(reread.runs().back().state, RecordedRun::State::Done);
}

// Read for an undo, only the newest run's files are kept: a change that writes the file anew
// must not write the others without theirs.
void TestHistoryFile::historyReadForUndoIsWrittenWhole()
{
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(createFiles(dir, {"a.mp3>a.mp3", "c.mp3>c.mp3", "e.mp3>e.mp3"}));
    for (const char* pair : {"a.mp3>b.mp3", "c.mp3>d.mp3", "e.mp3>f.mp3"})
        QCOMPARE(runAndRecord(path, {pair}), QString());
    RunHistory history(path);
    QCOMPARE(history.loadForUndo(), RunHistory::Load::Ok);
    QCOMPARE(history.runs().size(), size_t(3));
    QCOMPARE(history.runs().back().files.front().newName, QByteArray("f.mp3"));
    QCOMPARE(history.update([](RunHistory& h, RunHistory::Load) {
        h.runs().erase(h.runs().begin());
        return true;
    }),
             0);
    RunHistory reread(path);
    QCOMPARE(reread.load(), RunHistory::Load::Ok);
    QCOMPARE(reread.runs().size(), size_t(2));
    QCOMPARE(reread.runs().front().files.size(), size_t(1));
    QCOMPARE(reread.runs().front().files.front().newName, QByteArray("d.mp3"));
    QCOMPARE(reread.runs().back().files.front().newName, QByteArray("f.mp3"));
}

void TestHistoryFile::damagedBinaryHistoryIsRefused_data()
{
    using Damage = RunHistory::Damage;
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("damage");
    const QByteArray a("a.mp3");
    QTest::newRow("whole") << a << 1 << QByteArray() << int(Damage::None);
    QTest::newRow("name-with-slash")
        << QByteArray("../a.mp3") << 1 << QByteArray() << int(Damage::BadName);
    QTest::newRow("name-dot-dot") << QByteArray("..") << 1 << QByteArray() << int(Damage::BadName);
    QTest::newRow("name-with-nul")
        << QByteArray("a\0.mp3", 6) << 1 << QByteArray() << int(Damage::BadName);
    QTest::newRow("name-over-255-bytes")
        << QByteArray(256, 'a') << 1 << QByteArray() << int(Damage::BadName);
    QTest::newRow("name-with-the-temporary-prefix")
        << QByteArray(".orven-tmp-1f-0") << 1 << QByteArray() << int(Damage::TemporaryName);
    QTest::newRow("more-runs-than-kept")
        << a << RunHistory::kMaxRuns + 1 << QByteArray() << int(Damage::TooManyRuns);
    // A change to a run the history does not hold, and one to a file past the run's end.
    QTest::newRow("change-of-no-run")
        << a << 1 << QByteArray('C' + le(9, 8) + QByteArray(1, '\2') + le(0, 4))
        << int(Damage::Unreadable);
    QTest::newRow("change-of-no-file")
        << a << 1 << QByteArray('C' + le(1, 8) + QByteArray(1, '\2') + le(1, 4) + le(5, 4))
        << int(Damage::Unreadable);
    QTest::newRow("unknown-record") << a << 1 << QByteArray("Z") << int(Damage::Unreadable);
}

// A binary history whose checksums hold but whose records are not those of a history: refused.
void TestHistoryFile::damagedBinaryHistoryIsRefused()
{
    QFETCH(QByteArray, oldName);
    QFETCH(int, runs);
    QFETCH(QByteArray, extra);
    QFETCH(int, damage);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    QVERIFY(writeHistoryFile(path, binaryHistory(path, oldName, "b.mp3", runs, extra)));
    RunHistory history(path);
    const RunHistory::Load load = history.load();
    QCOMPARE(int(history.damage()), damage);
    QCOMPARE(load == RunHistory::Load::Damaged, damage != int(RunHistory::Damage::None));
}

// Each run's state, oldest first, set in blocks appended after the runs: 'd' done, 'u' undone,
// 'i' an undo that never began (undoing, then done again).
void TestHistoryFile::undoReadsNewestBlocksAsWholeReadDoes_data()
{
    QTest::addColumn<QByteArray>("states");
    QTest::newRow("newest-done") << QByteArray("dddd");
    QTest::newRow("newest-undone") << QByteArray("dddu");
    QTest::newRow("two-newest-undone") << QByteArray("dduu");
    QTest::newRow("older-undone") << QByteArray("dudd");
    QTest::newRow("undo-never-begun-under-undone") << QByteArray("ddiu");
    QTest::newRow("every-run-undone") << QByteArray("uuuu");
}

// An undo reads the newest blocks down to its run: it takes back the run a whole read names,
// and its change leaves the runs it did not read as they were.
void TestHistoryFile::undoReadsNewestBlocksAsWholeReadDoes()
{
    QFETCH(QByteArray, states);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    if (!appendsHere(path))
        QSKIP("the temporary folder's volume does not tell folders by their birth");
    QVERIFY(recordRuns(dir, int(states.size())));
    for (int i = 0; i < int(states.size()); ++i) {
        if (states[i] == 'i') {
            QCOMPARE(setState(path, i, RecordedRun::State::Undoing), 0);
            QCOMPARE(setState(path, i, RecordedRun::State::Done), 0);
        } else if (states[i] == 'u') {
            QCOMPARE(setState(path, i, RecordedRun::State::Undone), 0);
        }
    }
    RunHistory whole(path);
    QCOMPARE(whole.load(), RunHistory::Load::Ok);
    RunHistory newest(path);
    QCOMPARE(newest.loadForUndo(), RunHistory::Load::Ok);
    QCOMPARE(newest.runs().size(), whole.runs().size());
    const int last = whole.lastUndoable();
    QCOMPARE(newest.lastUndoable(), last);
    if (last < 0)
        return;
    const RecordedRun& run = newest.runs()[size_t(last)];
    QCOMPARE(run.serial, whole.runs()[size_t(last)].serial);
    QCOMPARE(run.files.size(), size_t(1));
    QCOMPARE(run.files.front().newName, "g" + QByteArray::number(last) + ".mp3");
    QCOMPARE(newest.update([last](RunHistory& h, RunHistory::Load) {
        h.runs()[size_t(last)].state = RecordedRun::State::Undoing;
        return true;
    }),
             0);
    RunHistory reread(path);
    QCOMPARE(reread.load(), RunHistory::Load::Ok);
    QCOMPARE(reread.runs().size(), whole.runs().size());
    for (int i = 0; i < int(whole.runs().size()); ++i) {
        QCOMPARE(reread.runs()[size_t(i)].state,
                 i == last ? RecordedRun::State::Undoing : whole.runs()[size_t(i)].state);
        QCOMPARE(reread.runs()[size_t(i)].files.size(), size_t(1));
    }
}

void TestHistoryFile::undoRefusesDamageInWhatItReads_data()
{
    QTest::addColumn<int>("damagedRun");
    QTest::addColumn<bool>("undoRefuses");
    // The first block names the folder; the newest holds the run taken back.
    QTest::newRow("first-block") << 0 << true;
    QTest::newRow("block-between") << 1 << false;
    QTest::newRow("run-taken-back") << 2 << true;
}

// One byte changed in a run's block: a whole read refuses the history, and so does an undo that
// reads that block; an older run's block it does not read is left to the next whole read.
void TestHistoryFile::undoRefusesDamageInWhatItReads()
{
    QFETCH(int, damagedRun);
    QFETCH(bool, undoRefuses);
    TestDir dir;
    const QByteArray path = dir.pathBytes();
    if (!appendsHere(path))
        QSKIP("the temporary folder's volume does not tell folders by their birth");
    QVERIFY(recordRuns(dir, 3));
    QByteArray bytes = historyFile(path);
    const qsizetype at = bytes.indexOf("g" + QByteArray::number(damagedRun) + ".mp3");
    QVERIFY(at > 0);
    bytes[at] = 'h';
    QVERIFY(writeHistoryFile(path, bytes));
    RunHistory whole(path);
    QCOMPARE(whole.load(), RunHistory::Load::Damaged);
    RunHistory newest(path);
    QCOMPARE(newest.loadForUndo(), undoRefuses ? RunHistory::Load::Damaged : RunHistory::Load::Ok);
    if (!undoRefuses)
        QCOMPARE(newest.runs().back().files.front().newName, QByteArray("g2.mp3"));
}

QTEST_GUILESS_MAIN(TestHistoryFile)

#include "tst_historyfile.moc"
