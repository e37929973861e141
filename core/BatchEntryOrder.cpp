/*
 * Carries out the batch mode's entry-order write and its recovery through an EntryOrderRun,
 * turning each outcome into an English report and an exit code. write prepares the run, runs it
 * and reports through entryorderreport. recover loads the folder's journal and finishes or rolls
 * back only when it loads whole. Both defer signals first.
 */
#include "core/BatchEntryOrder.h"

#include "core/BatchStop.h"
#include "core/rename/EntryOrderReport.h"
#include "core/rename/EntryOrderRun.h"
#include "platform/EntryOrderVolume.h"
#include "platform/SyncedFolder.h"

#include <QTextStream>

namespace batchentryorder {

using renaming::EntryOrderJournal;
using renaming::EntryOrderRun;

QString volumeProblem(const QByteArray& folderPath)
{
    const platform::SyncedFolder folder(folderPath);
    // An unopened folder gives no problem here; only the volume is judged.
    if (!folder.isOpen())
        return QString();
    const platform::EntryOrderVolume volume = platform::entryOrderVolume(folder);
    return volume.keepsEntryOrder
               ? QString()
               : entryorderreport::volumeRefusalText(folderPath, volume.type, text::English);
}

int write(const QByteArray& folderPath, const QByteArrayList& names, QTextStream& out,
          QTextStream& err)
{
    // The moves are not cut short by a signal: a run stopped half-way leaves entries in the
    // staging folder.
    batchstop::deferSignals();
    EntryOrderRun run(folderPath);
    if (!run.prepare(std::vector<QByteArray>(names.begin(), names.end()))) {
        err << entryorderreport::refusalText(run, text::English) << '\n';
        return 2;
    }
    run.run();
    // A refusal after a successful prepare also returns 2, with the same refusal text.
    if (run.refusal() != EntryOrderRun::Refusal::None) {
        err << entryorderreport::refusalText(run, text::English) << '\n';
        return 2;
    }
    const QString report = entryorderreport::outcomeText(run, text::English);
    if (entryorderreport::isWholeSuccess(run)) {
        out << report << '\n';
        return 0;
    }
    // Anything short of whole success still prints the outcome, but on err with code 1.
    err << report << '\n';
    return 1;
}

int recover(const QByteArray& folderPath, bool finish, QTextStream& out, QTextStream& err)
{
    batchstop::deferSignals();
    EntryOrderRun run(folderPath);
    switch (run.load()) {
    case EntryOrderJournal::Load::Missing:
        out << "The folder has no interrupted run.\n";
        return 0;
    case EntryOrderJournal::Load::Busy:
        err << "A run is going on in the folder; wait until it has ended.\n";
        return 1;
    case EntryOrderJournal::Load::Incomplete:
        // The journal exists but no entry was moved, so removing it settles the folder.
        if (!run.discardJournal()) {
            err << "The journal could not be removed.\n";
            return 1;
        }
        out << "The run was interrupted before it moved any entry; its journal was removed.\n";
        return 0;
    case EntryOrderJournal::Load::Damaged:
        err << "The folder's entry-order journal cannot be used; nothing was done.\n";
        return 1;
    case EntryOrderJournal::Load::Ok:
        break;
    }
    const EntryOrderRun::Action action =
        finish ? EntryOrderRun::Action::Finish : EntryOrderRun::Action::RollBack;
    run.recover(action);
    const QString report = entryorderreport::recoveryText(run, action, text::English);
    // Clean needs all four: journal gone, no staging kept, nothing missing, no system error.
    const bool clean =
        run.journalRemoved() && !run.stagingKept() && run.missing().empty() && run.sysError() == 0;
    (clean ? out : err) << report << '\n';
    return clean ? 0 : 1;
}

} // namespace batchentryorder
