/*
 * Serves --history and --undo. History lists a folder's recorded runs from RunHistory, one line
 * each. Undo first passes a chain of refusals, then defers signals and marks the history as
 * undoing. It feeds RenameUndo's requests to a RenameEngine and passes the engine's requests and
 * results to settle, which yields each file's outcome. Outcomes that did not bring a name back are
 * listed on out and counted on err.
 */
#include "core/BatchUndo.h"

#include "core/BatchStop.h"
#include "core/NameEscape.h"
#include "core/UndoTexts.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameReport.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/RunHistory.h"
#include "core/rename/UndoReport.h"

#include <QTextStream>

#include <utility>

namespace batchundo {

namespace {

using renaming::RecordedRun;
using renaming::RunHistory;

QString filesText(size_t count)
{
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

// An undone run: how many files its undo left alone.
QString undoneText(const RecordedRun& run)
{
    const size_t left = run.leftAlone();
    return left == 0 ? QStringLiteral("undone, every file back")
                     : QStringLiteral("undone, %1 left alone").arg(left);
}

} // namespace

int history(const QByteArray& folderPath, QTextStream& out, QTextStream& err)
{
    RunHistory history(folderPath);
    switch (history.load()) {
    case RunHistory::Load::Missing:
        out << "No rename run of this folder is recorded.\n";
        return 0;
    case RunHistory::Load::Damaged:
        err << undoreport::damagedText(history.damage()) << '\n';
        return 1;
    case RunHistory::Load::Ok:
        break;
    }
    for (const RecordedRun& run : history.runs()) {
        // Each line holds the run's time and its file count, separated by tabs; an undone run also
        // gets a column saying how many files its undo left alone.
        out << undoreport::runTime(run) << '\t' << filesText(run.files.size());
        if (run.state == RecordedRun::State::Undone)
            out << '\t' << undoneText(run);
        out << '\n';
    }
    return 0;
}

int undo(const QByteArray& folderPath, QTextStream& out, QTextStream& err)
{
    // Refusals come in this order: a run in progress, an undo lock already held, a waiting
    // journal, a missing or damaged history, then an unavailable folder. Each returns 1 before any
    // file is touched.
    if (renaming::RenameRecovery::isRunGoingOn(folderPath)) {
        err << renaming::statusText(renaming::RenameStatus::RunGoingOn) << '\n';
        return 1;
    }
    renaming::RenameUndo undo(folderPath);
    if (!undo.lock()) {
        err << undotexts::entry(undotexts::UndoBusy) << '\n';
        return 1;
    }
    // This check runs only once the lock is held. An interrupted run must be settled with
    // --recover before a recorded run is undone.
    if (renaming::RenameRecovery::hasJournal(folderPath) ||
        renaming::EntryOrderRun::hasJournal(folderPath)) {
        err << "An interrupted rename run is waiting in this folder; settle it first with "
               "--recover.\n";
        return 1;
    }
    switch (undo.load()) {
    case RunHistory::Load::Missing:
        err << undotexts::entry(undotexts::NothingRecorded) << '\n';
        return 1;
    case RunHistory::Load::Damaged:
        err << undoreport::damagedText(undo.damage()) << '\n';
        return 1;
    case RunHistory::Load::Ok:
        break;
    }
    if (!undo.judge()) {
        err << renaming::statusText(renaming::RenameStatus::FolderUnavailable) << '\n';
        return 1;
    }
    batchstop::deferSignals();
    if (const int e = undo.markUndoing(); e != 0) {
        err << undotexts::entry(undotexts::UndoNotStarted).arg(platform::sysErrorText(e)) << '\n';
        return 1;
    }
    renaming::RenameEngine engine;
    engine.setTagTargets(undo.tagTargets());
    std::vector<renaming::RenameRequest> requests = undo.requests();
    // With no requests the engine is never prepared, yet settle still runs with whatever requests
    // and results the engine holds.
    if (!requests.empty() && engine.prepare(folderPath, std::move(requests)))
        batchstop::runEngine(engine);
    const int settleError = undo.settle(engine.requests(), engine.results());
    int failed = 0;
    // Every verdict but a plain "back", as the window's details list them.
    for (const renaming::UndoOutcome& outcome : undo.outcomes()) {
        // A file that is back but was changed gets its own line, yet it is not counted as failed.
        if (outcome.back && outcome.changed)
            out << nameescape::escaped(outcome.name) << '\t'
                << undotexts::entry(undotexts::ChangedButBack) << '\n';
        if (outcome.back)
            continue;
        ++failed;
        out << nameescape::escaped(outcome.name) << '\t' << outcome.reason << '\n';
    }
    if (failed > 0)
        err << failed << " of " << undo.outcomes().size()
            << " files did not get their earlier name back.\n";
    // The count is the outcomes that are back: with 8 outcomes of which 2 are not back, the
    // message says "6 of 8 files have their earlier name back".
    if (engine.isCancelled())
        err << "The undo was cancelled: " << undo.outcomes().size() - size_t(failed) << " of "
            << undo.outcomes().size() << " files have their earlier name back.\n";
    if (engine.finishError() != 0)
        err << renamereport::journalKeptText(engine.finishError()) << '\n';
    if (settleError != 0)
        err << undotexts::entry(undotexts::HistoryNotWritten)
                   .arg(platform::sysErrorText(settleError))
            << '\n';
    // A cancel is not tested here. The exit code is 1 only for files not back, a finish error from
    // the engine, or a history that could not be written.
    return failed > 0 || engine.finishError() != 0 || settleError != 0 ? 1 : 0;
}

} // namespace batchundo
