#include "app/TrackRowHints.h"

#include "core/RowHintTexts.h"
#include "core/TrackRow.h"

#include <QApplication>
#include <QPalette>

namespace trackrowhints {

QVariant data(const TrackRow& row, bool previewColumn, int role)
{
    // Asked for on painting, so only a model shown in a window needs the palette.
    if (role == Qt::ForegroundRole && row.leftOut &&
        qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    if (role != Qt::ToolTipRole || !previewColumn || !row.previewProblem.isEmpty())
        return QVariant();
    if (row.leftOut)
        return text::entry(text::RowHintTexts, text::rowhint::LeftOutTip);
    if (row.isHidden())
        return text::entry(text::RowHintTexts, text::rowhint::HiddenTip);
    return QVariant();
}

} // namespace trackrowhints
