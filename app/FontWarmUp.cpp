#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QThread>

#include <utility>

FontWarmUp::FontWarmUp()
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    m_thread.reset(QThread::create([] { QFontDatabase::families(); }));
    m_thread->start();
}

FontWarmUp::~FontWarmUp()
{
    if (m_thread)
        m_thread->wait();
}
