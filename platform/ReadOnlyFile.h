#pragma once

#include <QByteArray>

namespace platform {

class SyncedFolder;

// A regular file of a folder opened for reading only, for readers outside this layer that take
// a descriptor. A link is followed, as the folder listing follows it; a FIFO, socket, device or
// folder is never opened, so nothing blocks and no device acts on being opened.
class ReadOnlyFile
{
public:
    ReadOnlyFile(const SyncedFolder& folder, const QByteArray& name);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // 0, or the system's error number (EINVAL for anything but a regular file).
    int error() const { return m_error; }
    int handle() const { return m_fd; }
    // The descriptor passes to the caller, who closes it from then on.
    int release();

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform
