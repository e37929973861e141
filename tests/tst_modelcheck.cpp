// Random sequences of everything that changes files (rename runs, undos, kills and recoveries,
// hand changes, a second process at once), driven through the built program, with the model of
// the folder checked after every step. ORVEN_MODEL_SEED replays a sequence (a race between two
// processes may still end another way), ORVEN_MODEL_VOLUME=tmp|fat|ext2 picks one volume,
// ORVEN_MODEL_STEPS and ORVEN_MODEL_SECONDS bound the steps of each volume.
#include "core/TrackPipeline.h"
#include "core/TrackRules.h"
#include "core/rename/RenameRequests.h"
#include "core/rename/RunHistory.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/ModelFolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace modelfolder;

namespace {

using Names = QHash<int, QSet<QByteArray>>;
using Plan = QMap<QByteArray, QByteArray>;

// What a step does, for the figures and the failure message.
enum class Kind
{
    Rename,
    Undo,
    Concurrent,
    Recovery,
    Hand,
};

struct Figures
{
    int steps = 0;
    int kills = 0;
    int recoveries = 0;
    int hand = 0;
    int concurrent = 0;
    int filesChecked = 0;
    int leftovers = 0;
    int unrecorded = 0;
};

struct Traced
{
    int code = 0;
    bool killed = false;
    bool crashed = false;
    QString out;
};

QString shown(const QByteArray& name)
{
    return QString::fromUtf8(name);
}

// Whether `name` is what a run numbering one of `names` could give it.
bool isNumbering(const QByteArray& name, const QSet<QByteArray>& names)
{
    qsizetype digits = 0;
    while (digits < name.size() && name.at(digits) >= '0' && name.at(digits) <= '9')
        ++digits;
    bool ok = false;
    const qint64 number = name.left(digits).toLongLong(&ok);
    if (!ok)
        return false;
    return std::any_of(names.begin(), names.end(), [&](const QByteArray& old) {
        return renamerequests::newNameBytes(number, old, trackrules::OldNumber::Keep) == name ||
               renamerequests::newNameBytes(number, old, trackrules::OldNumber::Drop) == name;
    });
}

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    return environment;
}

class Model
{
public:
    Model(const QString& root, const QString& trace, quint64 seed, const QString& volume)
        : m_folder(root + QStringLiteral("/music")), m_outside(root + QStringLiteral("/outside")),
          m_trace(trace), m_rng(seed), m_seed(seed), m_volume(volume)
    {
    }

    bool setUp();
    // One step; false, with fault() saying why, when the folder broke the model.
    bool step();
    bool isPending() const { return m_pending; }
    const QString& fault() const { return m_fault; }
    const Figures& figures() const { return m_figures; }

private:
    bool fail(const QString& what);
    int pick(int bound) { return int(m_rng.bounded(quint32(bound))); }
    QByteArray freshName(const QByteArray& stem);
    bool writeContent(const QByteArray& name, int handStep);
    QStringList renameArguments(Plan* plan);
    Names allowedAfterRun(const Plan& plan) const;
    Names allowedAfterUndo(bool generous) const;
    quint64 undoTarget() const;
    Traced traced(const QStringList& arguments, const QString& call, int when);
    bool check(const Names& allowed, bool mayLeavePending, bool setAsideAllowed);
    bool checkHistory(Kind kind, bool concurrent, bool killed = false, bool setAside = false);
    bool checkPlaylist(const QByteArray& name);
    void notePlaylist(const QStringList& arguments);
    bool renameStep();
    bool undoStep();
    bool killStep();
    bool concurrentStep();
    bool recoveryStep();
    bool handStep();

    QString m_folder;
    QString m_outside;
    QString m_trace;
    QRandomGenerator m_rng;
    quint64 m_seed;
    QString m_volume;
    QVector<Content> m_contents;
    QMap<quint64, ModelRun> m_runs;
    QSet<QByteArray> m_playlists;
    QMap<QByteArray, QByteArray> m_outsideFiles;
    QStringList m_log;
    QString m_fault;
    Figures m_figures;
    int m_stepNumber = 0;
    int m_nextId = 0;
    bool m_raced = false;
    // A kill left a run pending: what it was and where its files may end.
    bool m_pending = false;
    bool m_pendingUndo = false;
    Names m_pendingAllowed;
    // The names at the start of the step (or of the kill a recovery settles).
    QHash<int, QByteArray> m_before;
};

bool Model::fail(const QString& what)
{
    m_fault = QStringLiteral("seed %1, volume %2, step %3: %4\nlast steps:\n  %5\nreplay: "
                             "ORVEN_MODEL_SEED=%1 ORVEN_MODEL_VOLUME=%2")
                  .arg(m_seed)
                  .arg(m_volume)
                  .arg(m_stepNumber)
                  .arg(what, m_log.mid(qMax(0, m_log.size() - 12)).join(QStringLiteral("\n  ")));
    return false;
}

// A name no file of the folder has, in any letter case (FAT ignores it).
QByteArray Model::freshName(const QByteArray& stem)
{
    const QMap<QByteArray, QByteArray> files = scan(m_folder);
    QSet<QByteArray> taken;
    for (auto it = files.keyBegin(); it != files.keyEnd(); ++it)
        taken.insert(it->toLower());
    for (;;) {
        const QByteArray name = stem + ' ' + QByteArray::number(m_nextId++) + ".mp3";
        if (!taken.contains(name.toLower()))
            return name;
    }
}

// Distinct bytes of a random length, and a date of its own so the date order means something.
bool Model::writeContent(const QByteArray& name, int handStep)
{
    Content content;
    content.bytes = "ORVEN model content " + QByteArray::number(m_nextId++) + '\n';
    const int length = 200 + pick(4000);
    while (content.bytes.size() < length)
        content.bytes.append(char('a' + pick(26)));
    content.name = name;
    content.handStep = handStep;
    content.pastNames.insert(name);
    QFile file(m_folder + u'/' + QFile::decodeName(name));
    if (!file.open(QIODevice::NewOnly) || file.write(content.bytes) != content.bytes.size())
        return fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    file.close();
    const QDateTime date = QDateTime::currentDateTimeUtc().addSecs(-10 * qint64(1 + pick(50000)));
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(date, QFileDevice::FileModificationTime))
        return fail(QStringLiteral("cannot date %1").arg(file.fileName()));
    m_contents.append(content);
    return true;
}

bool Model::setUp()
{
    if (!QDir().mkpath(m_folder) || !QDir().mkpath(m_outside))
        return fail(QStringLiteral("cannot make the folders"));
    // Beside the folder: a track, a file named as the folder's tracks will be, a text.
    const QMap<QByteArray, QByteArray> outside{{"00001 Outside.mp3", "outside track"},
                                               {"00002 Song 1.mp3", "outside namesake"},
                                               {"notes.txt", "outside text"}};
    for (auto it = outside.begin(); it != outside.end(); ++it) {
        QFile file(m_outside + u'/' + QFile::decodeName(it.key()));
        if (!file.open(QIODevice::NewOnly) || file.write(it.value()) != it.value().size())
            return fail(QStringLiteral("cannot write outside the folder"));
    }
    m_outsideFiles = scan(m_outside);
    const QByteArrayList stems{"Song", "01 - Intro", "7. Seven", "00003 Numbered", "2001 Odyssey"};
    const int count = 12 + pick(19);
    for (int i = 0; i < count; ++i) {
        if (!writeContent(freshName(stems.at(pick(stems.size()))), -1))
            return false;
    }
    return true;
}

QStringList Model::renameArguments(Plan* plan)
{
    const trackpipeline::Order orders[] = {trackpipeline::Order::Listing,
                                           trackpipeline::Order::Number, trackpipeline::Order::Name,
                                           trackpipeline::Order::Size, trackpipeline::Order::Date};
    const char* orderNames[] = {nullptr, "number", "name", "size", "date"};
    const int order = pick(5);
    const qint64 start = pick(4) == 0 ? pick(100000) : pick(30);
    const qint64 increment = pick(3) == 0 ? 1 + pick(99999) : 1 + pick(3);
    const bool drop = pick(3) == 0;
    QStringList arguments{QStringLiteral("--rename"), m_folder};
    if (start != 0 || pick(2) == 0)
        arguments << QStringLiteral("--start") << QString::number(start);
    if (increment != 1 || pick(2) == 0)
        arguments << QStringLiteral("--increment") << QString::number(increment);
    if (order > 0)
        arguments << QStringLiteral("--order") << QString::fromLatin1(orderNames[order]);
    if (drop)
        arguments << QStringLiteral("--drop-old-numbers");
    if (pick(4) == 0)
        arguments << QStringLiteral("--playlist")
                  << m_folder + QStringLiteral("/list-%1.m3u8").arg(m_stepNumber);
    // The plan the program makes from the same folder, with the same functions.
    QVector<ListingRow> listing;
    trackpipeline::readListing(QFile::encodeName(m_folder) + '/', &listing);
    QVector<TrackRow> rows = trackpipeline::orderedTracks(listing, orders[order]);
    renamerequests::numberRows(&rows, start, increment,
                               drop ? trackrules::OldNumber::Drop : trackrules::OldNumber::Keep);
    plan->clear();
    for (const renaming::RenameRequest& request : renamerequests::requestsOf(rows))
        plan->insert(request.oldName, request.newName);
    return arguments;
}

Names Model::allowedAfterRun(const Plan& plan) const
{
    Names allowed;
    for (int i = 0; i < m_contents.size(); ++i) {
        const Content& content = m_contents.at(i);
        if (!content.present)
            continue;
        allowed[i].insert(content.name);
        if (plan.contains(content.name))
            allowed[i].insert(plan.value(content.name));
    }
    return allowed;
}

// The last run of the history that was not undone; 0 for none.
quint64 Model::undoTarget() const
{
    for (auto it = m_runs.end(); it != m_runs.begin();) {
        --it;
        if (!it->undone)
            return it.key();
    }
    return 0;
}

// Undo gives back the name a file had before the run, only to a file still under the name the
// run gave it and that no hand changed since; after a race any name the file had may come back.
Names Model::allowedAfterUndo(bool generous) const
{
    const quint64 target = undoTarget();
    Names allowed;
    for (int i = 0; i < m_contents.size(); ++i) {
        const Content& content = m_contents.at(i);
        if (!content.present)
            continue;
        allowed[i].insert(content.name);
        if (generous || (target != 0 && m_runs.value(target).uncertain)) {
            allowed[i].unite(content.pastNames);
            continue;
        }
        if (target != 0 && content.moves.contains(target) &&
            content.moves.value(target).after == content.name &&
            content.handStep < m_runs.value(target).step)
            allowed[i].insert(content.moves.value(target).before);
    }
    return allowed;
}

// The program under strace, killed at the `when`-th call of `call`.
Traced Model::traced(const QStringList& arguments, const QString& call, int when)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(
        QStringLiteral("strace"),
        QStringList{QStringLiteral("-f"), QStringLiteral("-o"), m_trace, QStringLiteral("-e"),
                    QStringLiteral("trace=") + call, QStringLiteral("-e"),
                    QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(call).arg(when),
                    programPath()} +
            arguments);
    Traced result;
    const bool finished = process.waitForFinished(120000);
    result.out =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    result.code =
        finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray trace = readRaw(QFile::encodeName(m_trace));
    result.killed = trace.contains("+++ killed by SIGKILL");
    // Any other end by a signal is the program's own crash.
    result.crashed =
        !finished || trace.count("+++ killed by") > trace.count("+++ killed by SIGKILL");
    return result;
}

// Every content once, under a name the steps explain; nothing of the program's left but where a
// kill left a run pending; nothing outside the folder changed.
bool Model::check(const Names& allowed, bool mayLeavePending, bool setAsideAllowed)
{
    const QMap<QByteArray, QByteArray> files = scan(m_folder);
    QHash<QByteArray, int> byBytes;
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).present)
            byBytes.insert(m_contents.at(i).bytes, i);
    }
    QHash<int, QByteArray> found;
    QByteArrayList placeholders;
    QByteArrayList setAside;
    bool journal = false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QByteArray& name = it.key();
        if (isJournal(name)) {
            journal = true;
        } else if (isSetAsideJournal(name)) {
            setAside.append(name);
        } else if (isProgramLeftover(name)) {
            // A kill can stop the program before it removes a file it writes or a probe.
            if (!mayLeavePending)
                return fail(QStringLiteral("a file of the program was left: %1").arg(shown(name)));
            ++m_figures.leftovers;
            qWarning("seed %llu step %d: a kill left %s", m_seed, m_stepNumber, name.constData());
            QFile::remove(m_folder + u'/' + QFile::decodeName(name));
        } else if (m_playlists.contains(name.toLower())) {
            continue;
        } else if (it.value().isEmpty()) {
            placeholders.append(name);
        } else {
            const int index = byBytes.value(it.value(), -1);
            if (index < 0)
                return fail(QStringLiteral("\"%1\" holds bytes no step wrote").arg(shown(name)));
            if (found.contains(index))
                return fail(QStringLiteral("one content under \"%1\" and \"%2\"")
                                .arg(shown(found.value(index)), shown(name)));
            found.insert(index, name);
        }
    }
    for (auto it = byBytes.begin(); it != byBytes.end(); ++it) {
        if (!found.contains(it.value()))
            return fail(QStringLiteral("the content of \"%1\" is lost")
                            .arg(shown(m_contents.at(it.value()).name)));
    }
    if (journal && !mayLeavePending)
        return fail(QStringLiteral("a journal is left with no run pending"));
    if (!setAside.isEmpty() && !setAsideAllowed)
        return fail(QStringLiteral("a journal was set aside: %1").arg(shown(setAside.first())));
    const bool rescue = setAsideAllowed && !setAside.isEmpty();
    if (!placeholders.isEmpty() && !journal && !rescue)
        return fail(QStringLiteral("a placeholder is left: %1").arg(shown(placeholders.first())));
    for (auto it = found.begin(); it != found.end(); ++it) {
        Content& content = m_contents[it.key()];
        const QByteArray& name = it.value();
        if (isTemporary(name)) {
            if (!journal && !rescue)
                return fail(QStringLiteral("a temporary name is left: %1").arg(shown(name)));
            continue;
        }
        if (!allowed.value(it.key(), {content.name}).contains(name) &&
            !(m_raced && isNumbering(name, content.pastNames)))
            return fail(QStringLiteral("\"%1\" (was \"%2\") is under a name no step explains")
                            .arg(shown(name), shown(content.name)));
        content.name = name;
        content.pastNames.insert(name);
    }
    if (const QMap<QByteArray, QByteArray> outside = scan(m_outside); outside != m_outsideFiles)
        return fail(
            QStringLiteral("the files outside the folder changed: %1 became %2")
                .arg(shown(m_outsideFiles.keys().join(", ")), shown(outside.keys().join(", "))));
    m_figures.filesChecked += found.size();
    m_pending = journal;
    if (rescue) {
        // The user takes the files back from under temporary names, clears the placeholders
        // and the journal set aside: hand changes.
        for (auto it = found.begin(); it != found.end(); ++it) {
            if (!isTemporary(it.value()))
                continue;
            const QByteArray name = freshName("Rescued");
            if (!QFile::rename(m_folder + u'/' + QFile::decodeName(it.value()),
                               m_folder + u'/' + QFile::decodeName(name)))
                return fail(QStringLiteral("cannot rescue %1").arg(shown(it.value())));
            m_contents[it.key()].name = name;
            m_contents[it.key()].handStep = m_stepNumber;
            m_contents[it.key()].pastNames.insert(name);
        }
        for (const QByteArray& name : placeholders + setAside)
            QFile::remove(m_folder + u'/' + QFile::decodeName(name));
    }
    return true;
}

// The history agrees with what happened: "--history" shows the runs the folder's history holds;
// a step adds a run when it renamed files (none for an undo or a journal set aside), recording
// each file's names before and after; an undo marks the last run not undone, and the files it
// gave back; nothing else changes, and runs go only when the history is full.
bool Model::checkHistory(Kind kind, bool concurrent, bool killed, bool setAside)
{
    const Outcome outcome = runProgram(programPath(), {QStringLiteral("--history"), m_folder});
    QVector<HistoryLine> lines;
    if (outcome.code != 0 || !parseHistory(outcome.out, &lines))
        return fail(QStringLiteral("--history failed (%1): %2%3")
                        .arg(outcome.code)
                        .arg(outcome.out, outcome.err));
    renaming::RunHistory history(QFile::encodeName(m_folder));
    if (history.load() == renaming::RunHistory::Load::Damaged)
        return fail(QStringLiteral("the history is damaged"));
    const std::vector<renaming::RecordedRun>& runs = history.runs();
    if (size_t(lines.size()) != runs.size())
        return fail(QStringLiteral("--history shows %1 runs, the history holds %2")
                        .arg(lines.size())
                        .arg(runs.size()));
    QSet<QPair<QByteArray, QByteArray>> changes;
    QHash<QByteArray, int> byNewName;
    for (int i = 0; i < m_contents.size(); ++i) {
        const Content& content = m_contents.at(i);
        if (!content.present)
            continue;
        byNewName.insert(content.name, i);
        if (m_before.contains(i) && m_before.value(i) != content.name)
            changes.insert({m_before.value(i), content.name});
    }
    const quint64 target = undoTarget();
    const bool uncertain = concurrent || killed;
    int added = 0;
    bool targetUndone = false;
    QSet<quint64> held;
    for (size_t j = 0; j < runs.size(); ++j) {
        const renaming::RecordedRun& run = runs.at(j);
        const bool undone = run.state == renaming::RecordedRun::State::Undone;
        held.insert(run.serial);
        if (lines.at(j).renamed != int(run.files.size()) || lines.at(j).undone != undone)
            return fail(QStringLiteral("--history line %1 does not show its run").arg(j));
        QSet<QPair<QByteArray, QByteArray>> recorded;
        QSet<QPair<QByteArray, QByteArray>> back;
        for (const renaming::RecordedFile& file : run.files) {
            recorded.insert({file.oldName, file.newName});
            if (file.back)
                back.insert({file.newName, file.oldName});
        }
        if (!m_runs.contains(run.serial)) {
            ++added;
            if (!concurrent && !(recorded - changes).isEmpty())
                return fail(QStringLiteral("the history records renames that did not happen"));
            if (!uncertain && recorded != changes)
                return fail(QStringLiteral("the history records %1 renames, %2 happened")
                                .arg(recorded.size())
                                .arg(changes.size()));
            m_runs.insert(run.serial, {m_stepNumber, undone, concurrent});
            for (const renaming::RecordedFile& file : run.files) {
                if (byNewName.contains(file.newName))
                    m_contents[byNewName.value(file.newName)].moves.insert(
                        run.serial, {file.oldName, file.newName});
            }
            continue;
        }
        ModelRun& known = m_runs[run.serial];
        if (known.undone != undone) {
            if (known.undone || (!concurrent && (kind != Kind::Undo || run.serial != target)))
                return fail(QStringLiteral("run %1 of the history changed its undo mark").arg(j));
            known.undone = true;
            if (run.serial == target)
                targetUndone = true;
            // The files the undo gave back are those that went back, and those already under
            // their earlier names.
            bool explained = true;
            for (const auto& pair : back - changes)
                explained = explained && byNewName.contains(pair.second);
            if (!uncertain && (!(changes - back).isEmpty() || !explained))
                return fail(QStringLiteral("the undo records %1 files given back, %2 went back")
                                .arg(back.size())
                                .arg(changes.size()));
        }
    }
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (held.contains(it.key())) {
            ++it;
            continue;
        }
        if (runs.size() < size_t(renaming::RunHistory::kMaxRuns))
            return fail(QStringLiteral("a run left a history that is not full"));
        it = m_runs.erase(it);
    }
    // An undo and a journal set aside add no run, a run adds one when it renamed files; after a
    // race or a kill the model cannot tell.
    const int fewest = kind == Kind::Undo || changes.isEmpty() || setAside || uncertain ? 0 : 1;
    const int most = kind == Kind::Undo || setAside ? 0 : concurrent ? 2 : fewest;
    if (added < fewest || added > (killed ? 1 : most))
        return fail(QStringLiteral("the step added %1 runs to the history").arg(added));
    // A journal set aside settles nothing: what the killed run renamed stays out of the history.
    if (setAside || concurrent)
        return true;
    // A kill between the last rename and the history's writing leaves renames it cannot know.
    if (killed && !changes.isEmpty() && (kind == Kind::Undo ? !targetUndone : added == 0)) {
        ++m_figures.unrecorded;
        qWarning("seed %llu step %d: a kill left %d renames out of the history", m_seed,
                 m_stepNumber, int(changes.size()));
        return true;
    }
    if (kind == Kind::Undo && !changes.isEmpty() && !targetUndone) {
        QStringList held;
        for (const renaming::RecordedRun& run : runs)
            held << QStringLiteral("%1:%2/%3")
                        .arg(run.serial)
                        .arg(int(run.state))
                        .arg(run.files.size());
        return fail(QStringLiteral("an undo renamed %1 files but its run %2 is not marked undone; "
                                   "the history holds %3")
                        .arg(changes.size())
                        .arg(target)
                        .arg(held.join(u' ')));
    }
    return true;
}

// The playlist lists files of the folder under the names they have now.
bool Model::checkPlaylist(const QByteArray& name)
{
    const QByteArray bytes = readRaw(QFile::encodeName(m_folder) + '/' + name);
    m_playlists.insert(name.toLower());
    QSet<QByteArray> names;
    for (const Content& content : m_contents) {
        if (content.present)
            names.insert(content.name);
    }
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith('#') && !names.contains(entry))
            return fail(QStringLiteral("the playlist lists \"%1\", no file").arg(shown(entry)));
    }
    return true;
}

// A playlist the arguments name that a run wrote, whole or not: not a track of the model.
void Model::notePlaylist(const QStringList& arguments)
{
    const int playlist = arguments.indexOf(QStringLiteral("--playlist"));
    if (playlist >= 0 && QFile::exists(arguments.at(playlist + 1)))
        m_playlists.insert(
            QFile::encodeName(QFileInfo(arguments.at(playlist + 1)).fileName()).toLower());
}

bool Model::renameStep()
{
    Plan plan;
    const QStringList arguments = renameArguments(&plan);
    m_log << arguments.mid(2).join(u' ');
    const Outcome outcome = runProgram(programPath(), arguments);
    if (outcome.code != 0 && outcome.code != 1)
        return fail(
            QStringLiteral("--rename ended with %1: %2").arg(outcome.code).arg(outcome.err));
    notePlaylist(arguments);
    Names allowed = allowedAfterRun(plan);
    // A run that says it renamed every file leaves each under its new name.
    if (outcome.code == 0) {
        for (auto it = allowed.begin(); it != allowed.end(); ++it) {
            const QByteArray& name = m_contents.at(it.key()).name;
            if (plan.contains(name))
                it.value() = {plan.value(name)};
        }
    }
    if (!check(allowed, false, false) || !checkHistory(Kind::Rename, false))
        return false;
    const int playlist = arguments.indexOf(QStringLiteral("--playlist"));
    if (playlist >= 0 && outcome.code == 0)
        return checkPlaylist(QFile::encodeName(QFileInfo(arguments.at(playlist + 1)).fileName()));
    return true;
}

bool Model::undoStep()
{
    m_log << QStringLiteral("undo");
    const Names allowed = allowedAfterUndo(false);
    const Outcome outcome = runProgram(programPath(), {QStringLiteral("--undo"), m_folder});
    // A run made in a race renamed files through names the model never saw.
    m_raced = undoTarget() != 0 && m_runs.value(undoTarget()).uncertain;
    if (outcome.code != 0 && outcome.code != 1)
        return fail(QStringLiteral("--undo ended with %1: %2").arg(outcome.code).arg(outcome.err));
    const bool checked = check(allowed, false, false);
    m_raced = false;
    return checked && checkHistory(Kind::Undo, false);
}

bool Model::killStep()
{
    const QStringList calls{QStringLiteral("renameat2"), QStringLiteral("fsync"),
                            QStringLiteral("fdatasync"), QStringLiteral("write"),
                            QStringLiteral("unlinkat"),  QStringLiteral("openat")};
    // Half the kills stop the renames themselves, where a run is left pending.
    const QString call = pick(2) == 0 ? calls.first() : calls.at(pick(calls.size()));
    const int when =
        1 + pick(call == calls.first() ? m_contents.size() + 4 : 2 * m_contents.size() + 8);
    m_pendingUndo = undoTarget() != 0 && pick(3) == 0;
    Plan plan;
    const QStringList arguments =
        m_pendingUndo ? QStringList{QStringLiteral("--undo"), m_folder} : renameArguments(&plan);
    m_log << QStringLiteral("kill at %1 #%2: %3")
                 .arg(call)
                 .arg(when)
                 .arg(arguments.mid(2).join(u' '));
    m_pendingAllowed = m_pendingUndo ? allowedAfterUndo(false) : allowedAfterRun(plan);
    const Traced result = traced(arguments, call, when);
    if (result.crashed)
        return fail(QStringLiteral("the program crashed: %1").arg(result.out));
    if (!result.killed && result.code != 0 && result.code != 1)
        return fail(QStringLiteral("ended with %1: %2").arg(result.code).arg(result.out));
    if (result.killed)
        ++m_figures.kills;
    notePlaylist(arguments);
    Names allowed = m_pendingAllowed;
    if (!check(allowed, result.killed, false))
        return false;
    if (m_pending)
        return true;
    return checkHistory(m_pendingUndo ? Kind::Undo : Kind::Rename, false, result.killed);
}

bool Model::recoveryStep()
{
    const QStringList actions{QStringLiteral("finish"), QStringLiteral("rollback"),
                              QStringLiteral("set-aside")};
    const QString action = actions.at(pick(actions.size()));
    m_log << QStringLiteral("recover %1").arg(action);
    ++m_figures.recoveries;
    const Outcome outcome =
        runProgram(programPath(), {QStringLiteral("--recover"), m_folder, action});
    if (outcome.code != 0)
        return fail(QStringLiteral("--recover %1 ended with %2: %3%4")
                        .arg(action)
                        .arg(outcome.code)
                        .arg(outcome.out, outcome.err));
    Names allowed = m_pendingAllowed;
    // Rolled back: every file under the name it had before the killed run or undo.
    if (action == QStringLiteral("rollback")) {
        for (auto it = allowed.begin(); it != allowed.end(); ++it)
            it.value() = {m_before.value(it.key())};
    }
    const bool setAside = action == QStringLiteral("set-aside");
    if (!check(allowed, false, setAside))
        return false;
    return checkHistory(m_pendingUndo ? Kind::Undo : Kind::Rename, false, false, setAside);
}

// Two runs at once: the first slowed down at each rename, the second started while it runs.
bool Model::concurrentStep()
{
    ++m_figures.concurrent;
    Plan plan;
    const QStringList first = renameArguments(&plan);
    const bool undo = undoTarget() != 0 && pick(2) == 0;
    const QStringList second = undo ? QStringList{QStringLiteral("--undo"), m_folder} : first;
    m_log << QStringLiteral("at once: %1 | %2")
                 .arg(first.mid(2).join(u' '),
                      undo ? QStringLiteral("undo") : QStringLiteral("the same"));
    Names allowed = allowedAfterRun(plan);
    const Names undone = allowedAfterUndo(true);
    for (auto it = undone.begin(); it != undone.end(); ++it)
        allowed[it.key()].unite(it.value());
    // Names the second run gives after the first.
    for (auto it = allowed.begin(); it != allowed.end(); ++it)
        allowed[it.key()].unite(m_contents.at(it.key()).pastNames);
    QProcess slow;
    slow.setProcessEnvironment(programEnvironment());
    slow.start(QStringLiteral("strace"),
               QStringList{QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           QStringLiteral("-e"), QStringLiteral("trace=renameat2"),
                           QStringLiteral("-e"),
                           QStringLiteral("inject=renameat2:delay_enter=20000"), programPath()} +
                   first);
    if (!slow.waitForStarted())
        return fail(QStringLiteral("strace did not start"));
    const Outcome other = runProgram(programPath(), second);
    const bool finished = slow.waitForFinished(120000);
    const int code = finished && slow.exitStatus() == QProcess::NormalExit ? slow.exitCode() : -1;
    if ((code != 0 && code != 1) || (other.code != 0 && other.code != 1))
        return fail(QStringLiteral("runs at once ended with %1 and %2: %3 %4")
                        .arg(code)
                        .arg(other.code)
                        .arg(QString::fromUtf8(slow.readAllStandardError()), other.err));
    notePlaylist(first);
    // The second run's plan is made from what the first left, or the first's from what the
    // second left: any numbering of a name the file had explains its name.
    m_raced = true;
    const bool checked = check(allowed, false, false);
    m_raced = false;
    return checked && checkHistory(Kind::Rename, true);
}

// A file renamed, replaced (removed and written again at once: the inode number comes back),
// removed or added by hand.
bool Model::handStep()
{
    ++m_figures.hand;
    QVector<int> present;
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).present)
            present.append(i);
    }
    const int what = present.size() < 8 ? 3 : pick(4);
    if (what == 3) {
        m_log << QStringLiteral("hand: add");
        return writeContent(freshName(pick(2) ? "Added" : "04 Added"), m_stepNumber) &&
               check({}, false, false);
    }
    const int index = present.at(pick(present.size()));
    Content& content = m_contents[index];
    const QString path = m_folder + u'/' + QFile::decodeName(content.name);
    if (what == 0) {
        const QByteArray name = freshName("Moved");
        m_log << QStringLiteral("hand: rename %1 to %2").arg(shown(content.name), shown(name));
        if (!QFile::rename(path, m_folder + u'/' + QFile::decodeName(name)))
            return fail(QStringLiteral("cannot rename %1 by hand").arg(path));
        content.name = name;
        content.handStep = m_stepNumber;
        content.pastNames.insert(name);
        return check({}, false, false);
    }
    m_log << QStringLiteral("hand: %1 %2")
                 .arg(what == 1 ? QStringLiteral("replace") : QStringLiteral("remove"),
                      shown(content.name));
    if (!QFile::remove(path))
        return fail(QStringLiteral("cannot remove %1 by hand").arg(path));
    content.present = false;
    if (what == 1 && !writeContent(content.name, m_stepNumber))
        return false;
    return check({}, false, false);
}

bool Model::step()
{
    ++m_stepNumber;
    ++m_figures.steps;
    if (m_pending)
        return recoveryStep();
    m_before.clear();
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).present)
            m_before.insert(i, m_contents.at(i).name);
    }
    const int roll = pick(100);
    if (roll < 30)
        return renameStep();
    if (roll < 45)
        return undoStep();
    if (roll < 65)
        return killStep();
    if (roll < 75)
        return concurrentStep();
    return handStep();
}

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestModelCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void model_data();
    void model();

private:
    quint64 m_seed = 0;
};

void TestModelCheck::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed (tools/install-deps.sh installs it)");
    if (!QFile::exists(programPath()))
        QSKIP("the program is not built");
    // The history is read where the program writes it: isolated-home.sh gave this test a data
    // folder of its own.
    QStandardPaths::setTestModeEnabled(false);
    QCoreApplication::setApplicationName(QStringLiteral("ORVENFR"));
    bool ok = false;
    m_seed = qEnvironmentVariable("ORVEN_MODEL_SEED").toULongLong(&ok);
    if (!ok)
        m_seed = quint64(QDateTime::currentMSecsSinceEpoch());
    qInfo("model seed %llu (replay: ORVEN_MODEL_SEED=%llu)", m_seed, m_seed);
}

void TestModelCheck::model_data()
{
    // Seconds and steps of each volume when the environment does not say; CI runs all three.
    QTest::addColumn<int>("seconds");
    const QString only = qEnvironmentVariable("ORVEN_MODEL_VOLUME");
    const struct
    {
        const char* name;
        int seconds;
    } volumes[] = {{"tmp", 22}, {"fat", 9}, {"ext2", 9}};
    for (const auto& volume : volumes) {
        if (only.isEmpty() || only == QLatin1String(volume.name))
            QTest::newRow(volume.name) << environmentNumber("ORVEN_MODEL_SECONDS", volume.seconds);
    }
}

void TestModelCheck::model()
{
    QFETCH(int, seconds);
    const QString volume = QString::fromLatin1(QTest::currentDataTag());
    std::unique_ptr<FuseVolume> mounted;
    QTemporaryDir temporary;
    QString root = temporary.path();
    if (volume != QStringLiteral("tmp")) {
        mounted = std::make_unique<FuseVolume>(
            volume == QStringLiteral("fat") ? FuseVolume::Kind::Fat : FuseVolume::Kind::Ext2);
        if (!mounted->isMounted())
            QSKIP(mounted->skipReason());
        root = mounted->path();
    }
    QTemporaryDir traces;
    Model model(root, traces.filePath(QStringLiteral("trace")), m_seed, volume);
    QVERIFY2(model.setUp(), qPrintable(model.fault()));
    const int steps = environmentNumber("ORVEN_MODEL_STEPS", 1000);
    QElapsedTimer timer;
    timer.start();
    while ((model.figures().steps < steps && timer.elapsed() < seconds * 1000) || model.isPending())
        QVERIFY2(model.step(), qPrintable(model.fault()));
    const Figures& f = model.figures();
    qInfo("model figures: volume %s seed %llu steps %d kills %d recoveries %d hand %d "
          "concurrent %d files-checked %d kill-leftovers %d unrecorded-after-kill %d",
          qPrintable(volume), m_seed, f.steps, f.kills, f.recoveries, f.hand, f.concurrent,
          f.filesChecked, f.leftovers, f.unrecorded);
}

QTEST_GUILESS_MAIN(TestModelCheck)

#include "tst_modelcheck.moc"
