/*
 * Undoes the last recorded rename run of a folder. canUndo only checks that the folder's history
 * loads. undoLastRun takes the history's lock, loads it, asks for confirmation, judges the files
 * under a wait cursor and records that the undo has begun, then renames through a RenameEngine,
 * stepped by the progress dialog when one is given. It then settles the results into the history
 * and shows a report; it returns false whenever it stops before that report, true once the report
 * is shown.
 */
#include "app/UndoCommand.h"

#include "app/MessageBoxes.h"
#include "app/ProgessBar.h"
#include "core/UndoTexts.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameReport.h"
#include "core/rename/RenameUndo.h"
#include "core/rename/UndoReport.h"
#include "platform/ui/WaitCursor.h"

namespace undocommand {

using renaming::RunHistory;

bool canUndo(const QByteArray& folderPath)
{
    renaming::RenameUndo undo(folderPath);
    return undo.load() == RunHistory::Load::Ok;
}

bool undoLastRun(QWidget* parent, TOKBottomDlg1* progress, const QByteArray& folderPath)
{
    renaming::RenameUndo undo(folderPath);
    // Without the lock nothing is loaded or renamed.
    if (!undo.lock()) {
        messageboxes::showWarning(parent, undotexts::entry(undotexts::UndoBusy));
        return false;
    }
    switch (undo.load()) {
    case RunHistory::Load::Missing:
        messageboxes::showWarning(parent, undotexts::entry(undotexts::NothingRecorded));
        return false;
    case RunHistory::Load::Damaged:
        messageboxes::showWarning(parent, undoreport::damagedText(undo.damage()));
        return false;
    case RunHistory::Load::Ok:
        break;
    }
    if (!messageboxes::askConfirmation(parent, undoreport::question(undo.run())))
        return false;
    bool judged = false;
    {
        WaitCursor wait;
        // Scoped so the wait cursor is gone before any warning is shown.
        judged = undo.judge();
    }
    if (!judged) {
        messageboxes::showWarning(parent,
                                  renaming::statusText(renaming::RenameStatus::FolderUnavailable));
        return false;
    }
    // Recorded before the first rename: a recovery of this undo must not take it for a run.
    if (const int e = undo.markUndoing(); e != 0) {
        messageboxes::showWarning(
            parent, undotexts::entry(undotexts::UndoNotStarted).arg(platform::sysErrorText(e)));
        return false;
    }
    renaming::RenameEngine engine;
    engine.setTagTargets(undo.tagTargets());
    const std::vector<renaming::RenameRequest> requests = undo.requests();
    // When there is nothing to rename or preparing fails, no file is touched, but settle still
    // records what the engine holds.
    if (!requests.empty() && engine.prepare(folderPath, requests)) {
        if (progress) {
            // The callbacks hold the engine by reference; it outlives exec, which returns before
            // the engine leaves scope.
            progress->setRun({engine.stepCount(), [&engine](int) { return engine.runStep(); },
                              [&engine] { engine.cancel(); },
                              [&engine] { return engine.rowsDone(); }});
            progress->exec();
        }
        // Whatever the dialog did, the run ends here: no file may stay under a temporary name.
        engine.run();
    }
    const int settleError = undo.settle(engine.requests(), engine.results());
    QString report = undoreport::summary(undo.outcomes());
    // Appended after the summary, each part set off by a blank line.
    if (engine.finishError() != 0)
        report += QStringLiteral("\n\n") + renamereport::journalKeptText(engine.finishError());
    if (settleError != 0)
        report +=
            QStringLiteral("\n\n") +
            undotexts::entry(undotexts::HistoryNotWritten).arg(platform::sysErrorText(settleError));
    messageboxes::showReport(parent, report, undoreport::details(undo.outcomes()));
    return true;
}

} // namespace undocommand
