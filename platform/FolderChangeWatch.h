#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <vector>

class QSocketNotifier;

namespace platform {

// Tells which names of one folder changed: an entry was created, removed, renamed in or out,
// written and closed, or had its status changed. When the system's queue of changes overflows
// the names are no longer known, and when the folder itself is moved or removed its path no
// longer names what was watched; both say the folder must be read whole again. Changes are
// gathered as they come (while the event loop runs) and handed over together by take().
class FolderChangeWatch : public QObject
{
    Q_OBJECT

public:
    struct Changes
    {
        // Each changed name once, in the order first seen; empty when reread is set.
        std::vector<QByteArray> names;
        // The names are not known (the queue overflowed) or the folder itself went.
        bool reread = false;
        // The folder was moved or removed: the watch has ended.
        bool folderGone = false;

        bool isEmpty() const { return names.empty() && !reread && !folderGone; }
    };

    // Beyond this many names a batch asks for a whole read instead of keeping them.
    static constexpr size_t MaxNames = 65536;

    explicit FolderChangeWatch(QObject* parent = nullptr);
    ~FolderChangeWatch() override;

    // Follows the folder at `path` (the file system's bytes) from now on; what was seen in an
    // earlier folder is dropped. Returns 0 or the system's error number.
    int watch(const QByteArray& path);
    void stop();
    bool isWatching() const { return m_watch >= 0; }
    const QByteArray& path() const { return m_path; }

    // Reads what the system has queued so far without waiting, then hands over everything
    // seen since the last call.
    Changes take();
    bool hasChanges() const { return !m_changes.isEmpty(); }

signals:
    // Something was seen while nothing was waiting to be taken.
    void changed();

private:
    // Gathers what the system has queued, without waiting.
    void readEvents();
    void noteName(const QByteArray& name);

    int m_fd = -1;
    int m_watch = -1;
    QByteArray m_path;
    QSocketNotifier* m_notifier = nullptr;
    Changes m_changes;
    QSet<QByteArray> m_seen;
};

} // namespace platform
