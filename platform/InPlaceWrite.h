#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {

class SyncedFolder;

// A regular file of a folder opened to change some of its bytes where they are, as the tag
// writer does: never through a symbolic link, never a FIFO, device or folder, never a file that
// has other names (changing it would change a file outside the folder), never one whose owner
// may not write it (even for a user whom the system would let).
class InPlaceFile
{
public:
    enum class Refusal
    {
        None,
        Missing,
        NotRegular, // a link, a folder, a FIFO, a device or a socket
        Linked,     // the file has other names
        ReadOnly,   // its permissions or its volume forbid writing
        Other,      // the system's error tells
    };

    // `writable` false opens it for reading only (the checks above still apply).
    InPlaceFile(const SyncedFolder& folder, const QByteArray& name, bool writable = true);
    ~InPlaceFile();
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    Refusal refusal() const { return m_refusal; }
    int error() const { return m_error; }
    int handle() const { return m_fd; }
    qint64 size() const { return m_size; }
    quint64 inode() const { return m_inode; }
    // Nanoseconds since 1970 (UTC), as the folder listing reports them.
    qint64 mtimeNsec() const { return m_mtimeNsec; }
    unsigned mode() const { return m_mode; }

    // Up to `bytes` bytes from `offset` (fewer at the end of the file); 0 or the system's error.
    int readAt(qint64 offset, qint64 bytes, QByteArray* out) const;
    int writeAt(qint64 offset, const QByteArray& bytes);
    // Makes the file's data durable.
    int sync();

private:
    int m_fd = -1;
    int m_error = 0;
    Refusal m_refusal = Refusal::None;
    qint64 m_size = 0;
    quint64 m_inode = 0;
    qint64 m_mtimeNsec = 0;
    unsigned m_mode = 0;
};

// Writes under `copyName` (which must be free) a copy of `source` with its first `oldHeadSize`
// bytes replaced by `head`, and, when `tail` is not empty, its last tail.size() bytes replaced by
// `tail`; the copy gets the source's permissions and is made durable before this returns. A copy
// cut short is removed. 0 or the system's error.
int writeCopyWithHead(const SyncedFolder& folder, const InPlaceFile& source, qint64 oldHeadSize,
                      const QByteArray& head, const QByteArray& tail, const QByteArray& copyName);

} // namespace platform
