/*
 * Turns the outcome of an entry-order run into messages in the chosen language, each built by
 * looking up a phrase by its key and filling its %1..%3 slots. refusalText puts a reason inside
 * the "not written" sentence. outcomeText gives one line per failure, or the success line when
 * there is none. recoveryText gives a one-line summary after a clean recovery and otherwise falls
 * back to the outcome lines. isWholeSuccess tests the same conditions the outcome lines report.
 */
#include "core/rename/EntryOrderReport.h"

#include "core/rename/EntryOrderTexts.h"
#include "core/rename/RenameReport.h"
#include "platform/SyncedFolder.h"

#include <QStringList>

#include <vector>

namespace entryorderreport {

namespace {

using renaming::EntryOrderRun;
namespace eo = text::entryorder;

// k is a key of text::entryorder, and the returned phrase still holds its %n slots for the caller
// to fill.
QString said(int k, text::LanguageIndex language)
{
    return text::entry(text::EntryOrderTexts, k, language);
}

// Quotes each display name and joins them with ", ": {a, b} gives "a", "b", and an empty list
// gives an empty string.
QString namesOf(const std::vector<QByteArray>& names)
{
    QStringList shown;
    for (const QByteArray& name : names)
        shown << QLatin1Char('"') + renamereport::displayName(name) + QLatin1Char('"');
    return shown.join(QStringLiteral(", "));
}

// The folder's display name fills %1 and the already filled reason sentence fills %2.
QString notWritten(const QByteArray& folder, const QString& reason, text::LanguageIndex language)
{
    return said(eo::NotWritten, language).arg(renamereport::displayName(folder), reason);
}

} // namespace

QString refusalText(const EntryOrderRun& run, text::LanguageIndex language)
{
    // The error text is computed once, even for refusals whose phrase has no slot for it.
    const QString error = platform::sysErrorText(run.sysError());
    QString reason;
    // With no refusal the empty string is returned, which is how outcomeText's callers can tell a
    // refusal text apart.
    switch (run.refusal()) {
    case EntryOrderRun::Refusal::None:
        return QString();
    case EntryOrderRun::Refusal::FolderUnavailable:
        reason = said(eo::FolderUnreadable, language).arg(error);
        break;
    case EntryOrderRun::Refusal::RunGoingOn:
        reason = said(eo::RunGoingOn, language);
        break;
    case EntryOrderRun::Refusal::RunPending:
        reason = said(eo::RunPending, language);
        break;
    case EntryOrderRun::Refusal::JournalNotWritten:
        reason = said(eo::JournalNotWritten, language).arg(error);
        break;
    case EntryOrderRun::Refusal::StagingNotMade:
        reason = said(eo::StagingNotMade, language).arg(error);
        break;
    }
    return notWritten(run.folderPath(), reason, language);
}

// An empty volume type is shown as "?", so the phrase's %1 is never left blank.
QString volumeRefusalText(const QByteArray& folder, const QByteArray& type,
                          text::LanguageIndex language)
{
    return notWritten(folder,
                      said(eo::VolumeNotKeeping, language)
                          .arg(type.isEmpty() ? QStringLiteral("?") : QString::fromUtf8(type)),
                      language);
}

// orderChecked is part of the test, so a run whose folder could not be read back counts as a
// failure even when every move succeeded.
bool isWholeSuccess(const EntryOrderRun& run)
{
    return run.refusal() == EntryOrderRun::Refusal::None && run.journalRemoved() &&
           !run.stagingKept() && run.missing().empty() && run.sysError() == 0 &&
           run.orderChecked() && run.inOrder();
}

// The failures first, each on its own line; the line that all went well alone otherwise.
QString outcomeText(const EntryOrderRun& run, text::LanguageIndex language)
{
    if (run.refusal() != EntryOrderRun::Refusal::None)
        return refusalText(run, language);
    QStringList lines;
    // The first arg() takes the count as %1, and the two-name arg() then fills %2 and %3: three
    // entries left give "3 entries…", then the staging name, then the list.
    if (run.stagingKept() && !run.leftInStaging().empty())
        lines << said(eo::LeftInStaging, language)
                     .arg(run.leftInStaging().size())
                     .arg(renamereport::displayName(run.stagingName()),
                          namesOf(run.leftInStaging()));
    if (!run.missing().empty())
        lines << said(eo::Missing, language).arg(namesOf(run.missing()));
    if (run.sysError() != 0)
        lines << said(eo::MoveFailed, language).arg(platform::sysErrorText(run.sysError()));
    if (!run.journalRemoved())
        lines << said(eo::JournalStays, language).arg(platform::sysErrorText(run.sysError()));
    // This is left out when the staging folder was kept, since the left-in-staging line already
    // covers that case.
    if (run.journalRemoved() && !run.orderChecked() && !run.stagingKept())
        lines << said(eo::NotChecked, language);
    if (run.orderChecked() && !run.inOrder())
        lines
            << said(eo::OutOfPlace, language).arg(renamereport::displayName(run.firstOutOfPlace()));
    // The success line appears only when no failure line was added; the folders-in-place note
    // follows whichever came before.
    if (lines.isEmpty())
        lines << said(eo::Written, language).arg(run.plannedOrder().size());
    if (!run.foldersInPlace().empty())
        lines << said(eo::FoldersInPlace, language).arg(namesOf(run.foldersInPlace()));
    return lines.join(QLatin1Char('\n'));
}

QString recoveryQuestion(const EntryOrderRun& run, text::LanguageIndex language)
{
    return said(eo::RecoveryQuestion, language)
        .arg(renamereport::displayName(run.folderPath()),
             renamereport::displayName(run.stagingName()));
}

QString recoveryText(const EntryOrderRun& run, EntryOrderRun::Action action,
                     text::LanguageIndex language)
{
    // "clean" ignores order: a rollback promises none, so clean alone is enough for it, while
    // Finish also needs inOrder, which stays false unless the order was checked.
    const bool clean =
        run.journalRemoved() && !run.stagingKept() && run.missing().empty() && run.sysError() == 0;
    if (action == EntryOrderRun::Action::RollBack && clean)
        return said(eo::RecoveredRolledBack, language);
    if (action == EntryOrderRun::Action::Finish && clean && run.inOrder())
        return said(eo::RecoveredFinished, language);
    // Any other result, for example entries still missing or the journal left in place, is
    // reported line by line as after a normal run.
    return outcomeText(run, language);
}

} // namespace entryorderreport
