/*
 * Wraps an icon factory in a QIconEngine that calls the factory at most once. icon() runs the
 * stored function on first use, keeps the result and clears the function. Every painting,
 * measuring and adding override goes through icon(). Until then isNull reports false, and
 * actualSize answers small requests without running the factory. clone copies both members, so a
 * copy made before first use carries its own factory and makes its own icon.
 */
#include "platform/ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace platform {

namespace {

constexpr int SmallestKnownSide = 16;

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A view lays out its rows by the size before it paints them: the themes and the style
        // have these pictures at 16 x 16 and smaller sizes scale, so it is the size asked for.
        if (m_make && size.width() <= SmallestKnownSide && size.height() <= SmallestKnownSide)
            return size;
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Once made, the engine is null exactly when the made icon is; an empty factory gives a null
    // engine from the start.
    bool isNull() override { return !m_make && m_icon.isNull(); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    QIcon& icon()
    {
        // std::exchange empties m_make before the factory runs, so a nested call to icon() from
        // inside it returns m_icon instead of running it again.
        if (m_make)
            m_icon = std::exchange(m_make, {})();
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

} // namespace platform
