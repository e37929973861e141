#include "platform/ui/FontConfigRead.h"

#include <future>
#include <mutex>

#include <dlfcn.h>

namespace platform::ui::fontconfigread {

namespace {

std::mutex g_mutex;
std::shared_future<void> g_read;

} // namespace

void start()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_read.valid())
        return;
    // Qt's GUI library brings the font configuration library in: it is taken from the process
    // rather than linked, so a platform that draws text otherwise starts nothing.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    using Init = int (*)();
    const auto init = library ? reinterpret_cast<Init>(::dlsym(library, "FcInit")) : nullptr;
    if (!init)
        return;
    g_read = std::async(std::launch::async, [init] { init(); }).share();
}

void wait()
{
    std::shared_future<void> read;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        read = g_read;
    }
    if (read.valid())
        read.wait();
}

} // namespace platform::ui::fontconfigread
