/*
 * Lets the base class fill each section's option, then rewrites only a shown sort indicator from
 * sortIndicatorOrder().
 */
#include "explorer/VxSortHeader.h"

#include <QStyleOptionHeader>

VxSortHeader::VxSortHeader(QWidget* parent) : VxHeaderView(parent) {}

void VxSortHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // A section without an indicator keeps None, so only the sorted column gets an arrow.
    if (option->sortIndicator == QStyleOptionHeader::None)
        return;
    option->sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                ? QStyleOptionHeader::SortUp
                                : QStyleOptionHeader::SortDown;
}
