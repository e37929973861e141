#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, after the first paint of the window it watches, so that what the first
// frame does not need waits until the window shows. A window not shown when the event loop
// next runs (a window built and used without showing it) gets the action then; a window that is
// shown but never exposed (another workspace) gets it after FallbackMs.
class AfterFirstPaint : public QObject
{
public:
    static constexpr int FallbackMs = 2000;

    AfterFirstPaint(QWidget* window, std::function<void()> action);

    // Runs the action now if it has not run yet.
    void runNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look();

    QWidget* m_window;
    std::function<void()> m_action;
};
