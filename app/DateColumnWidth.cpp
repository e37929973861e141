#include "app/DateColumnWidth.h"

#include "explorer/VxDateTimePattern.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>

int dateColumnWidth(const QAbstractItemView& view, const VxDateTimePattern& pattern, int minimum)
{
    // Measured as the item delegate sizes a cell: the style's margins around the text.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    const auto width = [&](const QString& text) {
        option.text = text;
        return view.style()
            ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view)
            .width();
    };
    // The search compares hundreds of texts: their advances rank them as the style's layout
    // does, at a fraction of its cost; the widest is then measured as the cell measures it.
    const QFontMetrics metrics = view.fontMetrics();
    const auto advance = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    };
    // Most patterns fit the layout's width by far: a bound from a few texts shows it, and the
    // search is left for those that may not. The cell adds the style's margins to the advance,
    // and a pixel where its layout rounds up what the advance rounds to the nearest.
    const QString sample = pattern.format(QDate(2026, 1, 10), QTime(0, 0));
    const int margins = width(sample) - advance(sample) + 1;
    if (pattern.widthBound(advance) + margins <= minimum)
        return minimum;
    return qMax(minimum, width(pattern.widestText(advance)));
}
