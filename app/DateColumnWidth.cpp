#include "app/DateColumnWidth.h"

#include "explorer/VxDateTimePattern.h"

#include <QAbstractItemView>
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
    return qMax(minimum, width(pattern.widestText(width)));
}
