#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, after the first paint of a widget or of its window, whichever comes
// first: work the frame does not show waits until the frame is on the screen. A widget covered
// by its siblings is never painted itself, so its window's paint serves. The watcher is a child
// of the widget: it goes with it, and the action is dropped.
class VxAfterPaint : public QObject
{
public:
    VxAfterPaint(QWidget* widget, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    std::function<void()> m_action;
};
