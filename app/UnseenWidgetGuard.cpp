#include "app/UnseenWidgetGuard.h"

#include <QChildEvent>
#include <QWidget>

UnseenWidgetGuard::UnseenWidgetGuard(QWidget* widget) : QObject(widget)
{
    guard(widget);
}

void UnseenWidgetGuard::guard(QWidget* widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A message box or menu the widget opens is a window of its own, seen and answered.
        if (!child->isWindow())
            guard(child);
    }
}

bool UnseenWidgetGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus given in code (an editor opening) goes back to the window, from which Tab
        // reaches the controls the user sees; kept here it would swallow every key.
        static_cast<QWidget*>(watched)->clearFocus();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    case QEvent::ChildPolished: {
        // A child is polished once its constructor, which sets its own focus policy, is done:
        // an editor opened in the widget later is guarded as well.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
            guard(static_cast<QWidget*>(child));
        break;
    }
    default:
        break;
    }
    return false;
}
