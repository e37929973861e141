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
    return qMax(minimum, width(pattern.widestText(advance)));
}
