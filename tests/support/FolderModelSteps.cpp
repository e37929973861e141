// The steps of the model test: what each does, and where it lets each file end.
#include "tests/support/FolderModel.h"

#include "tests/support/BatchRun.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace modelfolder {

// A playlist the arguments name that a run wrote, whole or not: not a track of the model.
void FolderModel::notePlaylist(const QStringList& arguments)
{
    // The argument after the flag is the playlist's path. Its name is stored lowercased, and only
    // when the file exists, because a killed run may never have written it.
    const int playlist = arguments.indexOf(QStringLiteral("--playlist"));
    if (playlist >= 0 && QFile::exists(arguments.at(playlist + 1)))
        m_playlists.insert(
            QFile::encodeName(QFileInfo(arguments.at(playlist + 1)).fileName()).toLower());
}

// A run made in a race renamed files through names the model never saw: its undo gives them
// back.
bool FolderModel::undoesRace() const
{
    // undoTarget() gives 0 when there is nothing to undo, so the ModelRun is looked up only for a
    // real target.
    return undoTarget() != 0 && m_runs.value(undoTarget()).uncertain;
}

bool FolderModel::renameStep()
{
    Plan plan;
    const QStringList arguments = renameArguments(&plan);
    // The log leaves out the first two arguments and keeps the rest as a readable line for the
    // seed's replay.
    m_log << arguments.mid(2).join(u' ');
    const Outcome outcome = runProgram(programPath(), arguments);
    // Both 0 and 1 are accepted: 1 leaves the allowed names as wide as allowedAfterRun made them,
    // 0 narrows them below.
    if (outcome.code != 0 && outcome.code != 1)
        return fail(
            QStringLiteral("--rename ended with %1: %2").arg(outcome.code).arg(outcome.err));
    notePlaylist(arguments);
    Names allowed = allowedAfterRun(plan);
    // A run that says it renamed every file leaves each under its new name.
    if (outcome.code == 0) {
        // For example, content 3 under "01 A.mp3" with the plan mapping it to "01 B.mp3" ends with
        // only {"01 B.mp3"} allowed. Contents outside the plan keep their sets.
        for (auto it = allowed.begin(); it != allowed.end(); ++it) {
            const QByteArray& name = m_contents.at(it.key()).name;
            if (plan.contains(name))
                it.value() = {plan.value(name)};
        }
    }
    // While the flag is set, check() treats this step as a run that must have removed a kill's
    // leftovers. It is cleared at once so later checks don't demand that.
    m_sweeping = true;
    const bool checked = check(allowed, false, false);
    m_sweeping = false;
    if (!checked || !checkHistory(Kind::Rename, false))
        return false;
    // The playlist's contents are checked only when every file was renamed (code 0).
    const int playlist = arguments.indexOf(QStringLiteral("--playlist"));
    if (playlist >= 0 && outcome.code == 0)
        return checkPlaylist(QFile::encodeName(QFileInfo(arguments.at(playlist + 1)).fileName()));
    return true;
}

bool FolderModel::undoStep()
{
    m_log << QStringLiteral("undo");
    // The allowed names come from the model before the undo runs, because the model's runs are
    // what the undo is judged against.
    const Names allowed = allowedAfterUndo(false);
    const Outcome outcome = runProgram(programPath(), {QStringLiteral("--undo"), m_folder});
    // An undo of a run made in a race may give names the model never saw, so the check is loosened
    // for this step only and reset right after.
    m_raced = undoesRace();
    if (outcome.code != 0 && outcome.code != 1)
        return fail(QStringLiteral("--undo ended with %1: %2").arg(outcome.code).arg(outcome.err));
    const bool checked = check(allowed, false, false);
    m_raced = false;
    return checked && checkHistory(Kind::Undo, false);
}

bool FolderModel::killStep()
{
    const QStringList calls{QStringLiteral("renameat2"), QStringLiteral("fsync"),
                            QStringLiteral("fdatasync"), QStringLiteral("write"),
                            QStringLiteral("unlinkat"),  QStringLiteral("openat"),
                            QStringLiteral("mknodat")};
    // Half the kills stop the renames themselves, where a run is left pending.
    const QString call = pick(2) == 0 ? calls.first() : calls.at(pick(calls.size()));
    // With 10 contents, a kill at renameat2 lands on call 1 to 14 and any other call on 1 to 28. A
    // count past the calls the run makes lets it end by itself, which the code check below
    // accepts.
    const int when =
        1 + pick(call == calls.first() ? m_contents.size() + 4 : 2 * m_contents.size() + 8);
    // A third of kills, when there is a run to undo, interrupt an undo instead of a rename.
    m_pendingUndo = undoTarget() != 0 && pick(3) == 0;
    Plan plan;
    const QStringList arguments =
        m_pendingUndo ? QStringList{QStringLiteral("--undo"), m_folder} : renameArguments(&plan);
    m_log << QStringLiteral("kill at %1 #%2: %3")
                 .arg(call)
                 .arg(when)
                 .arg(arguments.mid(2).join(u' '));
    // Kept in a member because a pending run is settled by recoveryStep on the next step, which
    // starts from these names.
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
    m_raced = m_pendingUndo && undoesRace();
    // Passing result.killed lets check() accept a run left pending only when the process really
    // was killed.
    const bool checked = check(allowed, result.killed, false);
    m_raced = false;
    if (!checked)
        return false;
    // When a pending run was left, the history is checked only after the recovery that step() runs
    // next.
    if (m_pending)
        return true;
    return checkHistory(m_pendingUndo ? Kind::Undo : Kind::Rename, false, result.killed);
}

bool FolderModel::recoveryStep()
{
    const QStringList actions{QStringLiteral("finish"), QStringLiteral("rollback"),
                              QStringLiteral("set-aside")};
    const QString action = actions.at(pick(actions.size()));
    m_log << QStringLiteral("recover %1").arg(action);
    ++m_figures.recoveries;
    const Outcome outcome =
        runProgram(programPath(), {QStringLiteral("--recover"), m_folder, action});
    // Unlike a run, a recovery must succeed outright: exit code 1 fails too.
    if (outcome.code != 0)
        return fail(QStringLiteral("--recover %1 ended with %2: %3%4")
                        .arg(action)
                        .arg(outcome.code)
                        .arg(outcome.out, outcome.err));
    Names allowed = m_pendingAllowed;
    // Rolled back: every file under the name it had before the killed run or undo.
    if (action == QStringLiteral("rollback")) {
        // step() goes to recoveryStep before m_before is refilled, so it still holds the names
        // from before the kill. For example, a file killed on its way from "A" to "B" is allowed
        // only "A".
        for (auto it = allowed.begin(); it != allowed.end(); ++it)
            it.value() = {m_before.value(it.key())};
    }
    const bool setAside = action == QStringLiteral("set-aside");
    m_raced = m_pendingUndo && undoesRace();
    const bool checked = check(allowed, false, setAside);
    m_raced = false;
    if (!checked)
        return false;
    return checkHistory(m_pendingUndo ? Kind::Undo : Kind::Rename, false, false, setAside);
}

// Two runs at once: the first slowed down at each rename, the second started while it runs.
bool FolderModel::concurrentStep()
{
    ++m_figures.concurrent;
    Plan plan;
    const QStringList first = renameArguments(&plan);
    // An undo is possible only when there is a run to undo, and then half the time.
    const bool undo = undoTarget() != 0 && pick(2) == 0;
    const QStringList second = undo ? QStringList{QStringLiteral("--undo"), m_folder} : first;
    m_log << QStringLiteral("at once: %1 | %2")
                 .arg(first.mid(2).join(u' '),
                      undo ? QStringLiteral("undo") : QStringLiteral("the same"));
    // The three unions cover either run finishing first: the rename's result, an undo's result and
    // any earlier name of each file.
    Names allowed = allowedAfterRun(plan);
    const Names undone = allowedAfterUndo(true);
    for (auto it = undone.begin(); it != undone.end(); ++it)
        allowed[it.key()].unite(it.value());
    // Names the second run gives after the first.
    for (auto it = allowed.begin(); it != allowed.end(); ++it)
        allowed[it.key()].unite(m_contents.at(it.key()).pastNames);
    QProcess slow;
    slow.setProcessEnvironment(programEnvironment());
    // strace follows forks, discards its trace and delays each renameat2 by 20 ms on entry, so the
    // second run starts while the first is mid-way.
    slow.start(QStringLiteral("strace"),
               QStringList{QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           QStringLiteral("-e"), QStringLiteral("trace=renameat2"),
                           QStringLiteral("-e"),
                           QStringLiteral("inject=renameat2:delay_enter=20000"), programPath()} +
                   first);
    if (!slow.waitForStarted())
        return fail(QStringLiteral("strace did not start"));
    // The second run is waited for in full while the slowed first one goes on.
    const Outcome other = runProgram(programPath(), second);
    const bool finished = slow.waitForFinished(120000);
    // A timeout or an abnormal end becomes -1, which fails like any code other than 0 or 1.
    const int code = finished && slow.exitStatus() == QProcess::NormalExit ? slow.exitCode() : -1;
    if ((code != 0 && code != 1) || (other.code != 0 && other.code != 1))
        return fail(QStringLiteral("runs at once ended with %1 and %2: %3 %4")
                        .arg(code)
                        .arg(other.code)
                        .arg(QString::fromUtf8(slow.readAllStandardError()), other.err));
    // Only the first run's arguments can name a playlist; an undo names none.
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
bool FolderModel::handStep()
{
    ++m_figures.hand;
    QVector<int> present;
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).present)
            present.append(i);
    }
    // With fewer than 8 files present a file is always added. Otherwise 0 renames, 1 replaces, 2
    // removes and 3 adds.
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
        // The model follows the disk only after the rename succeeded. The new name goes into
        // pastNames so a later concurrent step still accepts it.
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
    // The content is marked gone before a replace writes it again, so a failed write leaves the
    // model matching the disk.
    content.present = false;
    if (what == 1 && !writeContent(content.name, m_stepNumber))
        return false;
    return check({}, false, false);
}

bool FolderModel::step()
{
    // The step number also counts recovery steps, and is what writeContent records as a file's
    // hand step.
    ++m_stepNumber;
    ++m_figures.steps;
    // A pending run must be settled before anything else, so a pending state forces a recovery
    // whatever the dice would say.
    if (m_pending)
        return recoveryStep();
    m_before.clear();
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).present)
            m_before.insert(i, m_contents.at(i).name);
    }
    // Out of 100: 30 renames, 15 undos, 20 kills, 10 concurrent pairs and 25 hand changes.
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

} // namespace modelfolder
