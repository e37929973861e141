/*
 * Defers the base style's toolbar extension arrows until they are first used. The proxy returns an
 * icon whose engine holds the base style, the arrow's kind and its layout direction. It asks the
 * style only when the icon is painted, measured or sized. Every other pixmap comes straight from
 * the base style.
 */
#include "app/DeferredIconStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

namespace {

// Asks the style for its icon the first time the icon is painted or measured.
class DeferredStyleIconEngine : public QIconEngine
{
public:
    DeferredStyleIconEngine(QStyle* style, QStyle::StandardPixmap which,
                            Qt::LayoutDirection direction)
        : m_style(style), m_which(which), m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Every drawing and measuring entry point goes through icon(), so whichever comes first
        // triggers the one read.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // The base style has these arrows in every build; asking would read them now.
    bool isNull() override { return m_read && m_icon.isNull(); }
    // The copy keeps m_read and m_icon, so a clone made after the read never asks the style again.
    QIconEngine* clone() const override { return new DeferredStyleIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredStyleIconEngine"); }

private:
    const QIcon& icon()
    {
        // A style destroyed before the first use leaves m_style null: m_read still becomes true,
        // the icon stays null and isNull then reports true.
        if (!m_read && m_style) {
            QStyleOption option;
            // The direction reaches the base style through the option, which picks the arrow for
            // that direction.
            option.direction = m_direction;
            m_icon = m_style->standardIcon(m_which, &option);
        }
        m_read = true;
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    bool m_read = false;
    QIcon m_icon;
};

} // namespace

// A null base makes QProxyStyle use the application's default style.
DeferredIconStyle::DeferredIconStyle() : QProxyStyle(nullptr) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    // Only the two extension arrows are deferred.
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The arrow points the other way in a right-to-left window, as the base style draws it.
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    // The engine holds baseStyle(), not this proxy, so its later read does not come back to this
    // override and make yet another deferred icon.
    return QIcon(new DeferredStyleIconEngine(baseStyle(), standardIcon, direction));
}
