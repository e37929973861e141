/*
 * A short write moves the data pointer and shrinks the count, so the next call sends only the
 * rest; EINTR repeats the same call.
 */
#include "platform/DescriptorWrite.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int writeAllTo(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    // An empty array skips the loop and returns 0 without calling write().
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write that takes nothing would loop for ever.
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

} // namespace platform
