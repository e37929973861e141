#pragma once

#include <QByteArray>

#include <vector>

namespace platform {

class SyncedFolder;

// The program's files that live for a moment in a user's folder: a file written beside the one
// it replaces, a probe of the volume. Each is created under a fresh name of its own pattern and
// locked (flock) by its maker at once, until it has gone or taken its place; a process that
// dies lets go of the lock. So such a file that no process holds was left by a process killed
// in between, and the next run in the folder removes it.
class MomentaryFile
{
public:
    MomentaryFile() = default;
    ~MomentaryFile();
    MomentaryFile(const MomentaryFile&) = delete;
    MomentaryFile& operator=(const MomentaryFile&) = delete;

    // Prefixes of the names: a file written beside its target, a probe.
    static QByteArray replacementPrefix();
    static QByteArray probePrefix();
    // True when `name` is a prefix above and one to eight hexadecimal digits.
    static bool isMomentaryName(const QByteArray& name);

    // Creates a new empty file under `prefix` and a fresh number in `folder`, never opening
    // what exists, and locks it; 0 or the system's error.
    int create(const SyncedFolder& folder, const QByteArray& prefix);
    int handle() const { return m_fd; }
    const QByteArray& name() const { return m_name; }
    // Removes the file under its name (when it still holds it) and lets go of it.
    void remove(const SyncedFolder& folder);
    // Lets go of the file, which stays (it took its place under another name).
    void close();

    // Removes the files of `names` (the folder's) of this kind that are regular files no process
    // holds; how many went.
    static int removeAbandoned(const SyncedFolder& folder, const std::vector<QByteArray>& names);

private:
    int m_fd = -1;
    QByteArray m_name;
};

} // namespace platform
