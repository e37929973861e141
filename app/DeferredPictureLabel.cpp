/*
 * Builds the pixmap on the label's first paint; the exchange clears make, so later paints show the
 * kept pixmap.
 */
#include "app/DeferredPictureLabel.h"

#include <utility>

DeferredPictureLabel::DeferredPictureLabel(std::function<QPixmap()> make, QWidget* parent)
    : QLabel(parent), m_make(std::move(make))
{
}

void DeferredPictureLabel::paintEvent(QPaintEvent* event)
{
    if (m_make)
        setPixmap(std::exchange(m_make, {})());
    QLabel::paintEvent(event);
}
