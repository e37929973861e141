#include "app/GridLineDelegate.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    // A quarter of the way from the cells' background to their text: silver on white, a quiet
    // grey on a dark palette, where the palette's light shades would stand out.
    const QColor base = option.palette.color(QPalette::Base);
    const QColor text = option.palette.color(QPalette::Text);
    painter->setPen(QColor((base.red() * 3 + text.red()) / 4, (base.green() * 3 + text.green()) / 4,
                           (base.blue() * 3 + text.blue()) / 4));
    const QRect cell = option.rect;
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

int GridLineDelegate::rowHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The glyphs that reach furthest above and below the line in French and English; a font's
    // ascent and descent do not always hold their ink.
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("\u00C7\u00C9\u00C0gpqy_|"));
    const int over = std::max(0, -ink.top() - metrics.ascent());
    const int under = std::max(0, ink.bottom() + 1 - metrics.descent());
    const int padding = std::max(over, under) + 1;
    // The text is centred on its line; the bottom border takes the last pixel row.
    return metrics.height() + 2 * padding + 1;
}

QSize GridLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), rowHeight(option.font)));
    return size;
}
