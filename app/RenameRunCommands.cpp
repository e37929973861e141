#include "app/RenameRunCommands.h"

#include "app/EmptyListWarning.h"
#include "app/ListedFolderWatcher.h"
#include "app/MessageBoxes.h"
#include "app/ProgessBar.h"
#include "app/RecoveryOffer.h"
#include "app/SpinEdit.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "app/UndoCommand.h"
#include "core/RowHintTexts.h"
#include "core/TagWriteTexts.h"
#include "core/Text.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameReport.h"
#include "core/rename/RenameRequests.h"
#include "core/rename/RunRecorder.h"

#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFilelistView28.h"
#include "platform/DirEnum.h"
#include <QCheckBox>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>

#include <algorithm>

namespace {

QString failingRowsText(int count)
{
    return text::entry(text::WindowMessageTexts, 2).arg(count);
}

} // namespace

RenameRunCommands::RenameRunCommands(const RenameRunControls& controls)
    : QObject(controls.window), m_controls(controls)
{
}

bool RenameRunCommands::renameTracks()
{
    if (m_controls.model->rows().isEmpty()) {
        messageboxes::warnEmptyList(m_controls.window, *m_controls.fileList);
        return false;
    }
    const QVector<TrackRow>& rows = m_controls.model->rows();
    if (std::all_of(rows.begin(), rows.end(), [](const TrackRow& row) { return row.leftOut; })) {
        messageboxes::showWarning(m_controls.window,
                                  text::entry(text::RowHintTexts, text::rowhint::AllLeftOut));
        return false;
    }
    // Changes on disk wait until the run is over and the list has been read again.
    m_controls.folderWatcher->hold();
    const auto release = qScopeGuard([this] { m_controls.folderWatcher->release(); });
    const QByteArray folder = platform::encodePath(m_controls.fileList->Directory());
    if (renaming::RenameRecovery::hasJournal(folder) ||
        renaming::EntryOrderRun::hasJournal(folder)) {
        settlePendingRun(folder);
        return false;
    }
    // The run renames what the user confirmed, whatever happens while the question is open.
    const std::vector<renaming::RenameRequest> requests =
        renamerequests::requestsOf(m_controls.model->rows(), m_controls.start->value(),
                                   m_controls.increment->value(), m_controls.commands->oldNumber());
    QString question = text::entry(text::MessageTexts, 0);
    if (const int failing = m_controls.commands->failingRowCount(); failing > 0)
        question += u'\n' + failingRowsText(failing);
    const bool writeTags = m_controls.trackTagsBox && m_controls.trackTagsBox->isChecked();
    if (writeTags)
        question += u'\n' + tagwritetexts::confirmation(int(requests.size()));
    if (!messageboxes::askConfirmation(m_controls.window, question))
        return false;

    renaming::RenameEngine engine;
    engine.setWritesTrackTags(writeTags);
    engine.setRecorder([&folder, &engine](const auto& rows, const auto& results, qint64 ended) {
        return runrecorder::recordRun(folder, rows, results, ended, engine.tagOutcomes());
    });
    if (engine.prepare(folder, requests)) {
        if (m_progressDialog) {
            m_progressDialog->setRun(
                {engine.stepCount(), [&engine](int) { return engine.runStep(); },
                 [&engine] { engine.cancel(); }, [&engine] { return engine.rowsDone(); }});
            m_progressDialog->exec();
        }
        // Whatever the dialog did, the run ends here: no file may stay under a temporary name.
        engine.run();
    }
    QString report = renamereport::completionSummary(engine.requests(), engine.results());
    const tagwritetexts::Report tags =
        tagwritetexts::report(engine.results(), engine.tagOutcomes());
    if (!tags.summary.isEmpty())
        report += QStringLiteral("\n\n") + tags.summary;
    if (engine.finishError() != 0)
        report += QStringLiteral("\n\n") + renamereport::journalKeptText(engine.finishError());
    if (!engine.recordNotice().isEmpty())
        report += QStringLiteral("\n\n") + engine.recordNotice();
    QString details = renamereport::completionDetails(engine.requests(), engine.results());
    if (!tags.details.isEmpty())
        details += (details.isEmpty() ? QString() : QStringLiteral("\n\n")) + tags.summary + u'\n' +
                   tags.details.join(u'\n');
    messageboxes::showReport(m_controls.window, report, details);
    showFolderAfterRun();
    return true;
}

void RenameRunCommands::undoLastRun()
{
    const QByteArray folder = m_controls.commands->folder();
    if (folder.isEmpty())
        return;
    // Changes on disk wait until the undo is over and the list has been read again.
    m_controls.folderWatcher->hold();
    const auto release = qScopeGuard([this] { m_controls.folderWatcher->release(); });
    if (renaming::RenameRecovery::hasJournal(folder) ||
        renaming::EntryOrderRun::hasJournal(folder)) {
        settlePendingRun(folder);
        return;
    }
    if (undocommand::undoLastRun(m_controls.window, m_progressDialog, folder))
        showFolderAfterRun();
    else
        updateUndoAction();
}

void RenameRunCommands::updateUndoAction()
{
    const QByteArray folder = m_controls.commands->folder();
    m_controls.undoAction->setEnabled(!folder.isEmpty() && undocommand::canUndo(folder));
}

void RenameRunCommands::rebuildFromFileList()
{
    // The folder's names are read with the rows, so the previews can be checked against them.
    const bool drives = m_controls.fileList->isDrivesLayout();
    m_controls.commands->setFolder(drives ? QByteArray()
                                          : platform::encodePath(m_controls.fileList->Directory()));
    m_controls.folderWatcher->setFolder(drives ? QString()
                                               : QDir::cleanPath(m_controls.fileList->Directory()));
    m_controls.commands->RebuildTrackList();
    updateUndoAction();
}

void RenameRunCommands::settlePendingRun(const QByteArray& folder)
{
    // A run started now would fail for every file: the journal keeps the folder for its run.
    // A run going on in another process is not an interrupted one: the offer says so alone.
    if (!renaming::RenameRecovery::isRunGoingOn(folder))
        messageboxes::showWarning(m_controls.window, text::entry(text::ReportTexts, 3));
    recoveryoffer::offerRecovery(m_controls.window, folder);
    // Finished or rolled back, the files have other names than the rows say.
    m_controls.fileList->UpdateFileList();
    rebuildFromFileList();
    m_controls.commands->UpdatePreview();
}

void RenameRunCommands::showFolderAfterRun()
{
    m_controls.fileList->setDirectory(m_controls.folderPicker->SelectedPath());
    m_controls.fileList->UpdateFileList();
    rebuildFromFileList();
    m_controls.commands->sortTrackList();
    m_controls.commands->applyColumnCaptions();
    m_controls.commands->setSortMarker(0);
    m_controls.commands->UpdatePreview();
}
