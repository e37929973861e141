/*
 * Runs a stored action once, after the watched window's first paint. The constructor filters the
 * window's events and queues look(), so the check happens once the event loop runs: a hidden
 * window gets the action then, a shown one gets a fallback timer, and the first paint queues
 * runNow().
 */
#include "app/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

AfterFirstPaint::AfterFirstPaint(QWidget* window, std::function<void()> action)
    : QObject(window), m_window(window), m_action(std::move(action))
{
    window->installEventFilter(this);
    QMetaObject::invokeMethod(this, &AfterFirstPaint::look, Qt::QueuedConnection);
}

void AfterFirstPaint::runNow()
{
    if (!m_action)
        return;
    m_window->removeEventFilter(this);
    // std::exchange empties m_action before calling it, so a later runNow from the timer or a
    // queued call finds nothing and returns.
    std::exchange(m_action, {})();
}

void AfterFirstPaint::look()
{
    if (!m_window->isVisible())
        runNow();
    else
        QTimer::singleShot(FallbackMs, this, &AfterFirstPaint::runNow);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_action) {
        watched->removeEventFilter(this);
        // After this paint has ended.
        QMetaObject::invokeMethod(this, &AfterFirstPaint::runNow, Qt::QueuedConnection);
    }
    return false;
}
