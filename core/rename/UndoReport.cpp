/*
 * Builds the texts for undoing a recorded run: the question before undoing it, the note for a
 * damaged history, the summary afterwards and the per-file details. The wording comes from
 * undotexts entries filled in with arg(), and file names go through renamereport::displayName.
 */
#include "core/rename/UndoReport.h"

#include "core/UndoTexts.h"
#include "core/rename/RenameReport.h"

#include <QDateTime>
#include <QStringList>

namespace undoreport {

using renaming::UndoOutcome;

// The run's finish time is kept as UTC milliseconds and is shown in local time to the second.
QString runTime(const renaming::RecordedRun& run)
{
    return QDateTime::fromMSecsSinceEpoch(run.finishedMsecs, Qt::UTC)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString question(const renaming::RecordedRun& run)
{
    return undotexts::entry(undotexts::Question)
        .arg(runTime(run), QString::number(run.leftAlone()));
}

QString damagedText(renaming::RunHistory::Damage damage)
{
    using Damage = renaming::RunHistory::Damage;
    // None and Unreadable both keep this default text.
    undotexts::Entry what = undotexts::DamageUnreadable;
    switch (damage) {
    case Damage::TooLarge:
        what = undotexts::DamageTooLarge;
        break;
    case Damage::BadName:
        what = undotexts::DamageBadName;
        break;
    case Damage::TemporaryName:
        what = undotexts::DamageTempName;
        break;
    case Damage::TooManyRuns:
        what = undotexts::DamageManyRuns;
        break;
    case Damage::None:
    case Damage::Unreadable:
        break;
    }
    return undotexts::entry(undotexts::HistoryDamaged).arg(undotexts::entry(what));
}

// Counts the files put back, and among them those marked changed. Files left alone are grouped by
// their exact reason string. For example, A back, B and D failing with reason x and C with reason
// y give "1 of 4 back", 3 left alone, then x with B and D, then y with C.
QString summary(const std::vector<UndoOutcome>& outcomes)
{
    int back = 0;
    int changed = 0;
    // Reasons in the order of their first file.
    QStringList reasons;
    QList<QStringList> names;
    for (const UndoOutcome& outcome : outcomes) {
        if (outcome.back) {
            ++back;
            changed += outcome.changed ? 1 : 0;
            continue;
        }
        // The two lists stay parallel: names[at] holds the files of reasons[at].
        qsizetype at = reasons.indexOf(outcome.reason);
        if (at < 0) {
            at = reasons.size();
            reasons << outcome.reason;
            names << QStringList();
        }
        names[at] << renamereport::displayName(outcome.name);
    }
    QString text = undotexts::entry(undotexts::BackCount)
                       .arg(QString::number(back), QString::number(outcomes.size()));
    if (changed > 0)
        text += QStringLiteral("\n\n") +
                undotexts::entry(undotexts::ChangedCount).arg(QString::number(changed));
    const qsizetype leftAlone = qsizetype(outcomes.size()) - back;
    // When every file came back, the text carries no reasons and no details hint.
    if (leftAlone == 0)
        return text;
    text += QStringLiteral("\n\n") +
            undotexts::entry(undotexts::LeftAloneCount).arg(QString::number(leftAlone));
    for (qsizetype r = 0; r < reasons.size(); ++r)
        text += QStringLiteral("\n\n") + renamereport::reasonText(reasons[r], names[r]);
    return text + QStringLiteral("\n\n") + undotexts::entry(undotexts::DetailsHint);
}

// Lists only the files left alone, with their reasons, and the files put back that were marked
// changed. When every file came back unchanged the result is empty.
QString details(const std::vector<UndoOutcome>& outcomes)
{
    QStringList lines;
    for (const UndoOutcome& outcome : outcomes) {
        const QString name = renamereport::displayName(outcome.name) + QStringLiteral(": ");
        if (!outcome.back)
            lines << name + outcome.reason;
        else if (outcome.changed)
            lines << name + undotexts::entry(undotexts::ChangedButBack);
    }
    return lines.join(u'\n');
}

} // namespace undoreport
