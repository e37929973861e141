/*
 * sizeHint gathers the text of each visible section, asks the style for each one's header-section
 * size and keeps the tallest, together with the caption list, font and style it was measured with.
 * The mutable fields let a const method hold that cache, and it is measured again only when one of
 * the three differs.
 */
#include "explorer/VxHeaderView.h"

#include <QStyle>
#include <QStyleOptionHeader>

VxHeaderView::VxHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QSize VxHeaderView::sizeHint() const
{
    const QAbstractItemModel* source = model();
    if (orientation() != Qt::Horizontal || !source)
        return QHeaderView::sizeHint();
    QStringList captions;
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section))
            continue;
        for (const int role : {Qt::DecorationRole, Qt::FontRole, Qt::SizeHintRole}) {
            if (source->headerData(section, Qt::Horizontal, role).isValid())
                return QHeaderView::sizeHint();
        }
        captions.append(source->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    // Without a section shown the header takes no room, as Qt's does.
    if (captions.isEmpty())
        return QHeaderView::sizeHint();
    // Polishing can still set the style and font, so it must come before they are read or
    // compared.
    ensurePolished();
    if (m_height < 0 || captions != m_measuredCaptions || font() != m_measuredFont ||
        style() != m_measuredStyle) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        // A sort arrow is put into every measured option whenever one can be shown, so the height
        // leaves room for it in any column.
        if (isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        int height = 0;
        for (const QString& caption : captions) {
            option.text = caption;
            height = qMax(height,
                          style()
                              ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this)
                              .height());
        }
        m_measuredCaptions = captions;
        m_measuredFont = font();
        m_measuredStyle = style();
        m_height = height;
    }
    // The width is length(), the sections' total size; only the height comes from the cache.
    return QSize(length(), m_height);
}
