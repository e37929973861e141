/*
 * Settles a folder's interrupted run from the command line. A rename journal is loaded by
 * RenameRecovery and then finished, rolled back or set aside; an entry-order journal found without
 * a rename journal goes to batchentryorder instead. Signals are deferred before the folder is
 * touched, so a stop request cancels the carried-out run through batchstop::requested instead of
 * ending the process. Each file that missed the action's goal is listed on out and summaries go to
 * err. The exit code is 0 on success, 1 when something failed or the journal stayed, and 2 for a
 * refused action.
 */
#include "core/BatchRecovery.h"
#include "core/TagWriteTexts.h"

#include "core/BatchEntryOrder.h"
#include "core/BatchStop.h"
#include "core/NameEscape.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameReport.h"
#include "core/rename/RunRecorder.h"
#include "platform/SyncedFolder.h"

#include <QTextStream>

namespace batchrecovery {

namespace {

using renaming::RenameJournal;
using renaming::RenameRecovery;

int setAside(RenameRecovery& recovery, QTextStream& out, QTextStream& err)
{
    // A non-zero result is the system error that kept the journal from being set aside, and
    // renamereport turns it into the message.
    const int e = recovery.setAside();
    if (e != 0) {
        err << renamereport::setAsideFailedText(recovery, e) << '\n';
        return 1;
    }
    out << "The journal was set aside as " << nameescape::escaped(recovery.setAsideName()) << ".\n";
    return 0;
}

int carryOut(RenameRecovery& recovery, RenameRecovery::Action action, QTextStream& out,
             QTextStream& err)
{
    recovery.carryOut(action, &batchstop::requested);
    // Finish wants every row Renamed and RollBack wants every row Unchanged; a row in any other
    // status counts as failed.
    const renaming::RenameStatus goal = action == RenameRecovery::Action::Finish
                                            ? renaming::RenameStatus::Renamed
                                            : renaming::RenameStatus::Unchanged;
    int failed = 0;
    for (const RenameRecovery::Row& row : recovery.rows()) {
        if (row.status == goal)
            continue;
        ++failed;
        const renaming::RenameRowResult result{row.status, row.sysError, row.currentName};
        out << nameescape::escaped(row.oldName) << '\t' << result.text();
        // The current name is added only when it is known and differs from the old one, so the
        // user can find the file.
        if (!row.currentName.isEmpty() && row.currentName != row.oldName)
            out << " (now " << nameescape::escaped(row.currentName) << ')';
        out << '\n';
    }
    const auto tagFailures = recovery.tagFailures();
    for (const auto& [name, outcome] : tagFailures)
        out << nameescape::escaped(name) << '\t' << tagwritetexts::reason(outcome, text::English)
            << '\n';
    // Placed files are the rows that reached the goal: with 10 rows of which 3 missed it, a cancel
    // reports "7 of 10 files were placed".
    if (recovery.isCancelled())
        err << "The recovery was cancelled: " << recovery.rows().size() - size_t(failed) << " of "
            << recovery.rows().size() << " files were placed, the others were left where they "
            << "are.\n";
    else if (failed > 0)
        err << failed << " of " << recovery.rows().size() << " files could not be placed.\n";
    // Recorded once the run is settled for good: a journal left behind is recovered again.
    if (recovery.journalRemoved()) {
        if (const QString unrecorded = runrecorder::recordRecovery(recovery); !unrecorded.isEmpty())
            err << unrecorded << '\n';
    }
    // A journal that stays decides the outcome: exit code 1 even when every row reached its goal.
    if (!recovery.journalRemoved()) {
        err << "The run's journal stays in the folder, so that this can be tried again.\n";
        return 1;
    }
    return failed > 0 || !tagFailures.empty() ? 1 : 0;
}

} // namespace

int recover(const QByteArray& folderPath, batchmode::RecoverAction action, QTextStream& out,
            QTextStream& err)
{
    // A rename journal takes precedence, so the entry-order run is recovered only when no rename
    // journal is present.
    if (!RenameRecovery::hasJournal(folderPath) &&
        renaming::EntryOrderRun::hasJournal(folderPath)) {
        if (action == batchmode::RecoverAction::SetAside) {
            err << "An interrupted entry-order run is finished or rolled back, never set aside.\n";
            return 2;
        }
        return batchentryorder::recover(folderPath, action == batchmode::RecoverAction::Finish, out,
                                        err);
    }
    if (!RenameRecovery::hasJournal(folderPath)) {
        out << "The folder has no interrupted rename run.\n";
        return 0;
    }
    RenameRecovery recovery(folderPath);
    // Whatever the action, it changes the folder from here on.
    batchstop::deferSignals();
    switch (recovery.load()) {
    // hasJournal saw a journal but load found none, so this is reported the same as a folder with
    // no run.
    case RenameJournal::Load::Missing:
        out << "The folder has no interrupted rename run.\n";
        return 0;
    case RenameJournal::Load::Busy:
        err << "A rename run is going on in the folder; wait until it has ended.\n";
        return 1;
    case RenameJournal::Load::Incomplete:
        if (action == batchmode::RecoverAction::SetAside)
            return setAside(recovery, out, err);
        // Cut off before its plan was whole: no file was renamed, only the journal goes.
        if (!recovery.discardJournal()) {
            err << "The journal could not be removed.\n";
            return 1;
        }
        out << "The run was interrupted before it renamed any file; its journal was removed.\n";
        return 0;
    // A damaged journal can only be set aside; finishing or rolling back is refused with the
    // reason it is unusable.
    case RenameJournal::Load::Damaged:
        if (action == batchmode::RecoverAction::SetAside)
            return setAside(recovery, out, err);
        err << renamereport::unusableJournalText(recovery) << '\n';
        return 1;
    case RenameJournal::Load::Ok:
        break;
    }
    if (action == batchmode::RecoverAction::SetAside)
        return setAside(recovery, out, err);
    return carryOut(recovery,
                    action == batchmode::RecoverAction::Finish ? RenameRecovery::Action::Finish
                                                               : RenameRecovery::Action::RollBack,
                    out, err);
}

} // namespace batchrecovery
