#include "tests/support/FolderModel.h"

#include "core/TrackPipeline.h"
#include "core/TrackRules.h"
#include "core/rename/RenameRequests.h"
#include "core/rename/RunHistory.h"
#include "platform/FileIdentity.h"
#include "platform/SyncedFolder.h"
#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace modelfolder {

namespace {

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

} // namespace

QString shown(const QByteArray& name)
{
    return QString::fromUtf8(name);
}

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    return environment;
}

bool FolderModel::fail(const QString& what)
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
QByteArray FolderModel::freshName(const QByteArray& stem)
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
bool FolderModel::writeContent(const QByteArray& name, int handStep)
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

bool FolderModel::setUp()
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

QStringList FolderModel::renameArguments(Plan* plan)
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

Names FolderModel::allowedAfterRun(const Plan& plan) const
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
quint64 FolderModel::undoTarget() const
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
Names FolderModel::allowedAfterUndo(bool generous) const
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
Traced FolderModel::traced(const QStringList& arguments, const QString& call, int when)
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
bool FolderModel::check(const Names& allowed, bool mayLeavePending, bool setAsideAllowed)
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
    QSet<QByteArray> leftovers;
    bool journal = false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QByteArray& name = it.key();
        if (isJournal(name)) {
            journal = true;
        } else if (isSetAsideJournal(name)) {
            setAside.append(name);
        } else if (isProgramLeftover(name)) {
            // A kill can stop the program before it removes a file it writes or a probe; the
            // next run in the folder removes it.
            if (mayLeavePending && !m_leftovers.contains(name)) {
                ++m_figures.leftovers;
                qWarning("seed %llu step %d: a kill left %s", m_seed, m_stepNumber,
                         name.constData());
            } else if (!m_leftovers.contains(name) || m_sweeping) {
                return fail(QStringLiteral("a file of the program was left: %1").arg(shown(name)));
            }
            leftovers.insert(name);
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
    m_leftovers = leftovers;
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
bool FolderModel::checkHistory(Kind kind, bool concurrent, bool killed, bool setAside)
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
    reviveLetGo(runs);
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
            m_runs.insert(run.serial, {m_stepNumber, undone, concurrent, int(run.files.size())});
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
    // Where the folder is told by its files, a history none of whose files is left under a name
    // it recorded is taken for another folder's and let go (the names in the folder came from a
    // run set aside, or by hand): the safe side, never acting on a stranger's history.
    if (runs.empty() && !m_runs.isEmpty() && !filesTellFolder()) {
        qInfo("seed %llu step %d: no recorded file tells the folder; its history of %d runs is "
              "let go",
              m_seed, m_stepNumber, int(m_runs.size()));
        m_letGo = m_runs;
        m_runs.clear();
    }
    // Grown past the runs it keeps at most, the history drops runs down to those it keeps at
    // least; otherwise it loses none.
    const bool trimmed = m_runs.size() > qsizetype(renaming::RunHistory::kMaxRuns) &&
                         runs.size() >= size_t(renaming::RunHistory::kKeptRuns);
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (held.contains(it.key())) {
            ++it;
            continue;
        }
        if (!trimmed)
            return fail(QStringLiteral("run %1 left a history that is not full: the model had "
                                       "%2 runs, the history holds %3, %4 of them new")
                            .arg(it.key())
                            .arg(m_runs.size())
                            .arg(runs.size())
                            .arg(added));
        it = m_runs.erase(it);
    }
    // An undo adds no run, a run adds one when it renamed files; after a race or a kill the model
    // cannot tell. A journal set aside adds none of its own, but the killed run may have recorded
    // itself, whole, just before the kill: then the record matches every rename (checked above).
    const int fewest = kind == Kind::Undo || changes.isEmpty() || setAside || uncertain ? 0 : 1;
    const int most = kind == Kind::Undo ? 0 : setAside ? 1 : concurrent ? 2 : fewest;
    if (added < fewest || added > (killed ? 1 : most))
        return fail(QStringLiteral("the step added %1 runs to the history").arg(added));
    // A journal set aside settles nothing: what the killed run renamed stays out of the history.
    if (setAside || concurrent)
        return true;
    // A run records itself before its journal goes: a kill leaves it recorded, or pending.
    if (killed && kind == Kind::Rename && !changes.isEmpty() && added == 0)
        return fail(QStringLiteral("a killed run renamed %1 files and is not in the history")
                        .arg(changes.size()));
    // An undo marks its run undone once its journal is gone: a kill in between leaves the mark
    // to its next undo, which finds the files back.
    if (killed && kind == Kind::Undo && !changes.isEmpty() && !targetUndone) {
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

// A history let go comes back whole once a file tells the folder again, unless a run recorded
// meanwhile began a new one in its place.
void FolderModel::reviveLetGo(const std::vector<renaming::RecordedRun>& runs)
{
    if (m_letGo.isEmpty() || runs.empty())
        return;
    QHash<quint64, int> held;
    for (const renaming::RecordedRun& run : runs)
        held.insert(run.serial, int(run.files.size()));
    bool whole = true;
    for (auto run = m_letGo.cbegin(); run != m_letGo.cend(); ++run)
        whole = whole && held.value(run.key(), -1) == run->files;
    if (whole) {
        m_runs.insert(m_letGo);
    } else {
        for (Content& content : m_contents) {
            for (const quint64 serial : m_letGo.keys())
                content.moves.remove(serial);
        }
    }
    m_letGo.clear();
}

bool FolderModel::filesTellFolder() const
{
    const platform::SyncedFolder folder(QFile::encodeName(m_folder));
    const platform::IdentityKind kind = platform::identityKind(folder);
    if (kind == platform::IdentityKind::BirthTime || kind == platform::IdentityKind::Generation)
        return true;
    for (const Content& content : m_contents) {
        if (!content.present)
            continue;
        for (auto move = content.moves.cbegin(); move != content.moves.cend(); ++move) {
            if (m_runs.contains(move.key()) &&
                (content.name == move->before || content.name == move->after))
                return true;
        }
    }
    return false;
}

// The playlist lists files of the folder under the names they have now.
bool FolderModel::checkPlaylist(const QByteArray& name)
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

} // namespace modelfolder
