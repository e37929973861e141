/*
 * Watches a widget and its window for their first paint, then queues the action to run once from
 * the event loop and deletes the watcher.
 */
#include "explorer/VxAfterPaint.h"

#include <QEvent>
#include <QWidget>

#include <utility>

VxAfterPaint::VxAfterPaint(QWidget* widget, std::function<void()> action)
    : QObject(widget), m_widget(widget), m_action(std::move(action))
{
    widget->installEventFilter(this);
    if (widget->window() != widget)
        widget->window()->installEventFilter(this);
}

bool VxAfterPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_action) {
        m_widget->removeEventFilter(this);
        m_widget->window()->removeEventFilter(this);
        // After this paint has ended.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // m_action is emptied before the call runs, so the check on m_action in
                // eventFilter() fails from then on.
                std::exchange(m_action, {})();
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
