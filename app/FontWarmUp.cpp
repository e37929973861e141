/*
 * Starts, once per process, a thread that waits for the font configuration read and then fills
 * Qt's font database; only that first instance joins it on destruction.
 */
#include "app/FontWarmUp.h"
#include "platform/ui/FontConfigRead.h"

#include <QFontDatabase>
#include <QThread>

#include <utility>

FontWarmUp::FontWarmUp()
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    m_thread.reset(QThread::create([] {
        platform::ui::fontconfigread::wait();
        QFontDatabase::families();
    }));
    m_thread->start();
}

FontWarmUp::~FontWarmUp()
{
    if (m_thread)
        m_thread->wait();
}
