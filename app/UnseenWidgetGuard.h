#pragma once

#include <QObject>

class QWidget;

// Keeps the keyboard away from a widget the user cannot see, such as a reader lying under other
// controls, whose keys would act on what nobody sees. Such a widget is still "visible" to Qt, so
// whoever hides it says so by giving it a guard. The widget and every widget in it, now and
// later, but for the windows it opens, take no focus (focus given to them in code is dropped), and
// no key, shortcut override, input method or context-menu event reaches them, whoever sends it.
class UnseenWidgetGuard : public QObject
{
public:
    // The guard belongs to `widget`.
    explicit UnseenWidgetGuard(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void guard(QWidget* widget);
};
