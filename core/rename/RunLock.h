#pragma once

#include <QByteArray>

#include <memory>

namespace renaming {

// The lock a rename run or an undo of a folder holds from before it reads the folder's history
// until it has written it, so that an undo never acts on a run another process is making or
// undoing. A lock on a file beside the folder's history; taken without waiting. Within one
// process it is shared: an undo holds it and the rename run it makes takes it again.
class RunLock
{
public:
    explicit RunLock(const QByteArray& folderPath);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // False when another process holds it. A lock that cannot be made at all (the user's data
    // folder cannot be written) counts as held: the folder's journal still keeps two runs
    // apart, and the history cannot be written either.
    bool isHeld() const { return m_held; }

private:
    QByteArray m_path;
    bool m_held = false;
};

} // namespace renaming
