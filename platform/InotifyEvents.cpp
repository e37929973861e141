/*
 * Drains a non-blocking inotify descriptor in 64 KiB reads until a read returns nothing, walking
 * the records of each read.
 */
#include "platform/InotifyEvents.h"

#include <unistd.h>

namespace platform {

void readInotifyEvents(int fd, const std::function<void(const inotify_event&)>& onEvent)
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        // Each record is the fixed header followed by len bytes of name.
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            onEvent(*event);
        }
    }
}

} // namespace platform
