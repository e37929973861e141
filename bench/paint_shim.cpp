// Loaded into a Qt program with LD_PRELOAD, writes to its standard error, in nanoseconds of the
// system's monotonic clock (which the benchmark reads alike in its own process):
//   "first-paint <ns>" at the first paint event of any widget;
//   "rows-painted <ns>" at the first paint of the view named "ListView1" whose model then holds
//   $ORVEN_EXPECT_ROWS rows (0 when unset), followed by "peak-kb <kilobytes>", the process's
//   peak resident size at that moment.
// With $ORVEN_EXIT_AT_FIRST_PAINT set the process ends right after the first line, so that a
// profiler run (callgrind) counts the start-up alone. With $ORVEN_GRAB_FIRST_FRAME set to a file
// name, the window first painted is saved there as a picture once that paint is done, and the
// process ends: two builds' first frames can be compared.
// It needs nothing from the program, so the same measure applies to any build of it and to
// the bare windows the benchmark compares it with.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

void writeTime(const char* what)
{
    std::fprintf(stderr, "%s %lld\n", what,
                 static_cast<long long>(QDeadlineTimer::current().deadlineNSecs()));
    std::fflush(stderr);
}

void writePeak()
{
    struct rusage usage;
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return;
    std::fprintf(stderr, "peak-kb %ld\n", usage.ru_maxrss);
    std::fflush(stderr);
}

class PaintWatch : public QObject
{
public:
    PaintWatch()
        : m_expectedRows(qEnvironmentVariableIntValue("ORVEN_EXPECT_ROWS")),
          m_exitAtFirstPaint(qEnvironmentVariableIsSet("ORVEN_EXIT_AT_FIRST_PAINT"))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_rowsPainted)
            return false;
        if (!m_firstPaint) {
            m_firstPaint = true;
            writeTime("first-paint");
            if (m_exitAtFirstPaint)
                std::_Exit(0);
            grabLater(qobject_cast<QWidget*>(watched));
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* view = widget ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
        if (view && view->viewport() == widget &&
            view->objectName() == QLatin1String("ListView1") && view->model() &&
            view->model()->rowCount() == m_expectedRows) {
            m_rowsPainted = true;
            writeTime("rows-painted");
            writePeak();
        }
        return false;
    }

private:
    static void grabLater(QWidget* widget)
    {
        const QString file = qEnvironmentVariable("ORVEN_GRAB_FIRST_FRAME");
        if (file.isEmpty() || !widget)
            return;
        QPointer<QWidget> window = widget->window();
        QMetaObject::invokeMethod(
            window,
            [window, file] {
                const bool saved = window && window->grab().save(file);
                std::_Exit(saved ? 0 : 1);
            },
            Qt::QueuedConnection);
    }

    int m_expectedRows;
    bool m_exitAtFirstPaint;
    bool m_firstPaint = false;
    bool m_rowsPainted = false;
};

void installPaintWatch()
{
    QCoreApplication::instance()->installEventFilter(new PaintWatch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintWatch)
