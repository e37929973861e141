/*
 * Draws the parent-row picture from one 16 x 16 design scaled into either canvas and bundles both
 * sizes into one icon built once per process. establishIndex reuses the slot stored in QSettings
 * only when sameImage finds the icon's pixels there; otherwise it appends the icon and stores the
 * new slot.
 */
#include "explorer/VxParentIcon.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/PictureOutline.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSettings>

namespace {

const QSize kLargeSize(36, 31);
const QSize kSmallSize(16, 16);

// Mid-tone fills with dark outlines and a light halo read on light and dark rows alike.
const QColor kFolderFill(0xe8, 0xb0, 0x4a);
const QColor kFolderTab(0xd4, 0x96, 0x2c);
const QColor kFolderLine(0x6b, 0x4a, 0x0c);
const QColor kArrowFill(0x1f, 0x4e, 0x9a);
const QColor kArrowHalo(0xff, 0xff, 0xff);

// Draws the picture into a canvas of `size`, scaled from a 16 x 16 design.
QImage draw(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The design is fitted to the shorter side and centred: at 36 x 31 the scale is 31/16 =
    // 1.9375, shifted 2.5 right and 0 down; at 16 x 16 the scale is 1 with no shift.
    const qreal scale = qMin(size.width(), size.height()) / 16.0;
    painter.translate((size.width() - 16 * scale) / 2, (size.height() - 16 * scale) / 2);
    painter.scale(scale, scale);

    // One device pixel in design units, about 0.52 at the large size and 1 at the small; the
    // outline pen never goes below 0.75 units, about 1.45 pixels at the large size.
    const qreal line = 1.0 / scale;
    painter.setPen(QPen(kFolderLine, qMax(line, 0.75)));
    const QPainterPath tab =
        platform::closedOutline({{1.5, 4.5}, {1.5, 2.5}, {6.0, 2.5}, {7.5, 4.0}});
    painter.setBrush(kFolderTab);
    painter.drawPath(tab);
    painter.setBrush(kFolderFill);
    painter.drawRect(QRectF(1.5, 4.0, 13.0, 10.5));

    const QPainterPath arrow = platform::closedOutline({{8.0, 5.0},
                                                        {12.5, 9.5},
                                                        {9.75, 9.5},
                                                        {9.75, 13.0},
                                                        {6.25, 13.0},
                                                        {6.25, 9.5},
                                                        {3.5, 9.5}});
    painter.setPen(
        QPen(kArrowHalo, qMax(2 * line, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kArrowFill);
    // The halo is stroked centred on the outline, and the second fill, without a pen, covers its
    // inner half, so the halo shows only around the arrow.
    painter.drawPath(arrow);
    painter.setPen(Qt::NoPen);
    painter.drawPath(arrow);
    return image;
}

QImage largePixels(const QIcon& icon)
{
    // Both sides are converted to one format so that two images compare by their pixels, not by
    // how they are stored.
    return icon.pixmap(kLargeSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

constexpr char kIndexKey[] = "ParentImgIdx";

} // namespace

QImage VxParentIcon::largeImage()
{
    return draw(kLargeSize);
}

QImage VxParentIcon::smallImage()
{
    return draw(kSmallSize);
}

QIcon VxParentIcon::icon()
{
    // Every list of the window asks for it as it is made.
    static const QIcon icon = [] {
        QIcon drawn;
        drawn.addPixmap(QPixmap::fromImage(largeImage()));
        drawn.addPixmap(QPixmap::fromImage(smallImage()));
        return drawn;
    }();
    return icon;
}

bool VxParentIcon::sameImage(const QIcon& a, const QIcon& b)
{
    if (a.isNull() || b.isNull())
        return false;
    // The cache key settles copies of one icon without drawing anything; a null icon never
    // matches.
    return a.cacheKey() == b.cacheKey() || largePixels(a) == largePixels(b);
}

int VxParentIcon::establishIndex()
{
    platform::ImageList& images = platform::ImageList::instance();
    QSettings settings(QStringLiteral("Marrel"), QStringLiteral("VeVuraRavidize"));
    const QString key = QLatin1String(kIndexKey);
    if (settings.contains(key)) {
        bool isNumber = false;
        const int stored = settings.value(key).toInt(&isNumber);
        // A stored value that is not a number, is negative or lies past the list is ignored, as is
        // a slot that now holds another image.
        if (isNumber && stored >= 0 && stored < images.count()) {
            if (sameImage(images.icon(stored), icon()))
                return stored;
        }
    }
    const int index = images.append(icon());
    // Mostly the index of the last start: a start writes no settings it does not change.
    if (settings.value(key).toString() != QString::number(index))
        settings.setValue(key, index);
    return index;
}
