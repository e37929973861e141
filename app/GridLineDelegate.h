#pragma once

#include <QStyledItemDelegate>

// Draws the cell borders of a report list, which a tree view does not do by itself, on rows tall
// enough that no accent, descender or underscore of the interface's languages touches them.
class GridLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The least row height at which the text of `font` keeps clear of the cell borders.
    static int rowHeight(const QFont& font);
};
