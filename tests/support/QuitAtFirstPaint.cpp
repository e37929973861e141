// Preloaded into the program (LD_PRELOAD) by the tests that start its window: at the first
// paint of any widget it writes "painted" to standard error and asks the application to quit,
// so the window closes the way it does for a user and the process's exit code is the window's.
// It links Qt Core alone, so it brings no GUI library into the process before the program does.

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

namespace {

class QuitAtFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            std::fputs("painted\n", stderr);
            std::fflush(stderr);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

void install()
{
    QCoreApplication::instance()->installEventFilter(new QuitAtFirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
