#pragma once

#include <functional>

#include <sys/inotify.h>

namespace platform {

// Reads every event queued on the non-blocking inotify descriptor `fd` until none is left,
// handing each to `onEvent` in the order the kernel queued them.
void readInotifyEvents(int fd, const std::function<void(const inotify_event&)>& onEvent);

} // namespace platform
