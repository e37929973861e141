/*
 * Builds the user-facing texts of rename runs: the summary and per-row details after a run, and
 * the questions and reports around recovering an interrupted run. Every sentence comes from a text
 * table through text::entry and is filled with counts, names and system errors through
 * QString::arg. File names arrive as raw bytes and are shown through displayName. Failures are
 * grouped by their reason text in first-seen order, and long name lists are capped, with
 * ReportTexts entry 1 given the count left out. The functions keep no state; rows and results are
 * matched by index, so callers pass them in the same order.
 */
#include "core/rename/RenameReport.h"

#include "core/Text.h"
#include "core/rename/RenameTexts.h"
#include "platform/SyncedFolder.h"

#include <QHash>

#include <algorithm>

namespace renamereport {

using namespace renaming;

namespace {

// Index into MessageTexts; it is the whole text when nothing failed, and it opens the report when
// rows failed without a cancel.
constexpr int kCompletedMessage = 2;
// Names listed per reason before the rest are only counted: 8 names list 5 and give ReportTexts
// entry 1 the number 3.
constexpr int kShownNames = 5;
// Width, in UTF-16 units, that each listed name is elided to.
constexpr int kNameChars = 60;

// The folder is shown by its path bytes decoded as UTF-8.
QString folderText(const RenameRecovery& recovery)
{
    return displayName(recovery.folderPath());
}

QString recoveryEntry(text::recovery::Entry k)
{
    return text::entry(text::RecoveryTexts, k);
}

// Only a count of 1 takes the singular entry, which has no placeholder; 0 and every other count go
// through ManyFiles.
QString filesText(int count)
{
    return count == 1 ? recoveryEntry(text::recovery::OneFile)
                      : recoveryEntry(text::recovery::ManyFiles).arg(count);
}

// Zero gives an empty string, so the question has no clause for other places; the entry carries
// its own leading separator because it is appended straight after PlacesNow.
QString elsewhereText(int count)
{
    return count > 0 ? recoveryEntry(text::recovery::PlacesElsewhere).arg(count) : QString();
}

// Cancelled rows count as failed here too, since they do not succeed.
int failedCount(const std::vector<RenameRowResult>& results)
{
    int failed = 0;
    for (const RenameRowResult& result : results) {
        if (!isSuccess(result.status))
            ++failed;
    }
    return failed;
}

// A reason and the rows that failed for it, in the order of their first row.
struct ReasonGroup
{
    QString reason;
    std::vector<size_t> rows;
};

// Only indices below both sizes are read, so every stored row can index `rows`. The hash finds a
// reason's group, and the vector keeps first-appearance order. Example: reasons A, B, A at rows 0,
// 1, 2 give [{A, [0, 2]}, {B, [1]}].
std::vector<ReasonGroup> groupByReason(const std::vector<RenameRowResult>& results, size_t rows)
{
    std::vector<ReasonGroup> groups;
    QHash<QString, size_t> groupOf;
    for (size_t i = 0; i < results.size() && i < rows; ++i) {
        if (isSuccess(results[i].status))
            continue;
        // The key is the rendered text, not the status, so rows are grouped by what the user would
        // read.
        const QString reason = results[i].text();
        const auto found = groupOf.constFind(reason);
        if (found == groupOf.constEnd()) {
            groupOf.insert(reason, groups.size());
            groups.push_back({reason, {i}});
        } else {
            groups[found.value()].rows.push_back(i);
        }
    }
    return groups;
}

} // namespace

// Names need not be valid UTF-8; QString::fromUtf8 shows invalid bytes as replacement characters.
QString displayName(const QByteArray& name)
{
    return QString::fromUtf8(name);
}

// Keeps about two thirds of the room before the ellipsis and the rest after it. Example: maxChars
// 60 gives head (59 * 2) / 3 = 39 and tail 20, so 39 + 1 + 20 = 60 units.
QString elidedName(const QString& name, int maxChars)
{
    if (name.size() <= maxChars)
        return name;
    const QChar ellipsis(0x2026);
    qsizetype head = (maxChars - 1) * 2 / 3;
    qsizetype tail = maxChars - 1 - head;
    // A character outside the Basic Multilingual Plane is two code units: keep it whole.
    if (head > 0 && name.at(head - 1).isHighSurrogate())
        --head;
    // name.size() - tail is the first unit kept at the end; a low surrogate there would lose its
    // high half, so it is dropped.
    if (tail > 0 && name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + ellipsis + name.right(tail);
}

// Reports on a run: an all-success run gets only the completion message, otherwise a header, one
// block per failure reason and a closing entry.
QString completionSummary(const std::vector<RenameRequest>& rows,
                          const std::vector<RenameRowResult>& results)
{
    const int failed = failedCount(results);
    // Also taken when `results` is empty.
    if (failed == 0)
        return text::entry(text::MessageTexts, kCompletedMessage);
    const int total = int(results.size());
    const QString renamed = QString::number(total - failed);
    // A single cancelled row switches the header to CancelledSummary, which already says the
    // remaining files kept their old names.
    const bool cancelled =
        std::any_of(results.begin(), results.end(), [](const RenameRowResult& result) {
            return result.status == RenameStatus::Cancelled;
        });
    // After a cancel the count says it all for the rows it left; the other reasons follow.
    QString text =
        cancelled ? text::entry(text::CompletionTexts, text::completion::CancelledSummary)
                        .arg(renamed, QString::number(total))
                  : text::entry(text::MessageTexts, kCompletedMessage) + QStringLiteral("\n\n") +
                        text::entry(text::ReportTexts, 0)
                            .arg(renamed, QString::number(total), QString::number(failed));
    for (const ReasonGroup& group : groupByReason(results, rows.size())) {
        // A group is judged by its first row; a cancelled group is skipped because the cancel
        // header covers it.
        if (results[group.rows.front()].status == RenameStatus::Cancelled)
            continue;
        QStringList names;
        names.reserve(qsizetype(group.rows.size()));
        for (const size_t row : group.rows)
            names << displayName(rows[row].oldName);
        text += QStringLiteral("\n\n") + reasonText(group.reason, names);
    }
    // ReportTexts entry 2 closes every report that has failures.
    text += QStringLiteral("\n\n") + text::entry(text::ReportTexts, 2);
    return text;
}

// Produces "reason (count)", then up to kShownNames indented elided names, then the count of names
// not listed.
QString reasonText(const QString& reason, const QStringList& names)
{
    QString text = QStringLiteral("%1 (%2)").arg(reason).arg(names.size());
    for (qsizetype k = 0; k < names.size() && k < kShownNames; ++k)
        text += QStringLiteral("\n    ") + elidedName(names[k], kNameChars);
    if (names.size() > kShownNames)
        text += QStringLiteral("\n    ") +
                text::entry(text::ReportTexts, 1).arg(names.size() - kShownNames);
    return text;
}

// One line per failed row with the full, unelided name, unlike the grouped summary.
QString completionDetails(const std::vector<RenameRequest>& rows,
                          const std::vector<RenameRowResult>& results)
{
    QStringList lines;
    for (size_t i = 0; i < results.size() && i < rows.size(); ++i) {
        if (!isSuccess(results[i].status))
            lines << displayName(rows[i].oldName) + QStringLiteral(": ") + results[i].text();
    }
    return lines.join(QLatin1Char('\n'));
}

// Example: countAtNew 1 and countAtOld 3 with none elsewhere give PlacesNow "1 file" and "3"; the
// empty elsewhere text leaves nothing before the closing period.
QString recoveryQuestion(const RenameRecovery& recovery)
{
    using namespace text::recovery;
    return recoveryEntry(RunInterrupted).arg(folderText(recovery)) + QStringLiteral("\n\n") +
           recoveryEntry(PlacesNow).arg(filesText(recovery.countAtNew()),
                                        QString::number(recovery.countAtOld())) +
           elsewhereText(recovery.countElsewhere()) + QStringLiteral(".\n\n") +
           recoveryEntry(FinishOrRollBack);
}

// Rows already at the goal (Renamed when finishing, Unchanged when rolling back) are only counted;
// the others are listed by the name they left, with their current name when one is known.
QString recoveryText(const RenameRecovery& recovery, RenameRecovery::Action action)
{
    using namespace text::recovery;
    const bool finish = action == RenameRecovery::Action::Finish;
    const RenameStatus goal = finish ? RenameStatus::Renamed : RenameStatus::Unchanged;
    QStringList lines;
    int placed = 0;
    for (const RenameRecovery::Row& row : recovery.rows()) {
        if (row.status == goal) {
            ++placed;
            continue;
        }
        const QString where = row.currentName.isEmpty()
                                  ? QString()
                                  : recoveryEntry(NowNamed).arg(displayName(row.currentName));
        // Built only to reuse RenameRowResult::text for the row's reason.
        RenameRowResult result{row.status, row.sysError, row.currentName};
        lines << displayName(finish ? row.oldName : row.newName) + where + QStringLiteral(": ") +
                     result.text();
    }
    QString text = recoveryEntry(finish ? Finished : RolledBackRun).arg(filesText(placed));
    if (!lines.isEmpty()) {
        text += QStringLiteral("\n\n") +
                recoveryEntry(NotPlaced).arg(filesText(int(lines.size()))) + QLatin1Char('\n') +
                lines.join(QLatin1Char('\n'));
    }
    // The note is added only while the journal is still in the folder.
    if (!recovery.journalRemoved())
        text += QStringLiteral("\n\n") + recoveryEntry(JournalStays);
    return text;
}

// An Incomplete load gets a short text with no lists; any other load lists temporary names and
// readable plan rows, each capped at 20, and always ends with the hint to set the journal aside.
QString unusableJournalText(const RenameRecovery& recovery)
{
    using namespace text::recovery;
    const QString journal = displayName(RenameJournal::fileName());
    QString detail;
    if (!recovery.loadDetail().isEmpty())
        detail = QStringLiteral(" (%1)").arg(recovery.loadDetail());
    if (recovery.loadResult() == RenameJournal::Load::Incomplete)
        return recoveryEntry(InterruptedBeforeRenames).arg(folderText(recovery), detail, journal);
    QString text = recoveryEntry(JournalUnusable).arg(folderText(recovery), detail);
    const std::vector<QByteArray> temporary = recovery.temporaryNames();
    if (!temporary.empty()) {
        constexpr size_t kShown = 20;
        text += QStringLiteral("\n\n") +
                recoveryEntry(TemporaryNamesLeft).arg(filesText(int(temporary.size())));
        for (size_t i = 0; i < temporary.size() && i < kShown; ++i)
            text += QLatin1Char('\n') + displayName(temporary[i]);
        if (temporary.size() > kShown)
            text += QLatin1Char('\n') +
                    text::entry(text::ReportTexts, 1).arg(temporary.size() - kShown);
    }
    const auto& planned = recovery.readablePlanRows();
    if (!planned.empty()) {
        constexpr size_t kShown = 20;
        text += QStringLiteral("\n\n") +
                recoveryEntry(PlanStillReadable).arg(filesText(int(planned.size())));
        for (size_t i = 0; i < planned.size() && i < kShown; ++i)
            text += QLatin1Char('\n') + displayName(planned[i].first) + QStringLiteral(" -> ") +
                    displayName(planned[i].second);
        if (planned.size() > kShown)
            text +=
                QLatin1Char('\n') + text::entry(text::ReportTexts, 1).arg(planned.size() - kShown);
    }
    return text + QStringLiteral("\n\n") + recoveryEntry(SetAsideHint).arg(journal);
}

// The five arguments follow the ForeignJournal placeholders in order; the last may be empty.
QString foreignJournalQuestion(const RenameRecovery& recovery)
{
    return recoveryEntry(text::recovery::ForeignJournal)
        .arg(folderText(recovery), filesText(recovery.plannedFiles()),
             QString::number(recovery.countAtNew()), QString::number(recovery.countAtOld()),
             elsewhereText(recovery.countElsewhere()));
}

QString setAsideFailedText(const RenameRecovery& recovery, int sysError)
{
    return recoveryEntry(text::recovery::SetAsideFailed)
        .arg(folderText(recovery), platform::sysErrorText(sysError));
}

// An error of 0 gives an empty string, meaning there is nothing to add.
QString journalKeptText(int finishError)
{
    if (finishError == 0)
        return QString();
    return text::entry(text::CompletionTexts, text::completion::JournalKept)
        .arg(platform::sysErrorText(finishError));
}

} // namespace renamereport
