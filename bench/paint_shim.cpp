// Loaded into a Qt program with LD_PRELOAD, writes to its standard error, in nanoseconds of the
// system's monotonic clock (which the benchmark reads alike in its own process):
//   "first-paint <ns>" at the first paint event of any widget;
//   "rows-painted <ns>" at the first paint of the view named "ListView1" whose model then holds
//   $ORVEN_EXPECT_ROWS rows (0 when unset), followed by "peak-kb <kilobytes>", the process's
//   peak resident size at that moment.
// It needs nothing from the program, so the same measure applies to any build of it and to
// the bare windows the benchmark compares it with.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>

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
    PaintWatch() : m_expectedRows(qEnvironmentVariableIntValue("ORVEN_EXPECT_ROWS")) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_rowsPainted)
            return false;
        if (!m_firstPaint) {
            m_firstPaint = true;
            writeTime("first-paint");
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
    int m_expectedRows;
    bool m_firstPaint = false;
    bool m_rowsPainted = false;
};

void installPaintWatch()
{
    QCoreApplication::instance()->installEventFilter(new PaintWatch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPaintWatch)
