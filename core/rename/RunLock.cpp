/*
 * Shares one file lock per lock path among all RunLocks of this process: the first one to hold a
 * path takes the lock, later ones only add to its count, and each holding destructor removes
 * itself, dropping the entry when no holders remain.
 */
#include "core/rename/RunLock.h"

#include "core/rename/RunHistory.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>

#include <map>

namespace renaming {

namespace {

struct Shared
{
    platform::FileLock lock;
    int holders = 0;
};

// The locks this process holds, by file. The program renames from one thread.
std::map<QByteArray, Shared>& heldLocks()
{
    static std::map<QByteArray, Shared> locks;
    return locks;
}

} // namespace

RunLock::RunLock(const QByteArray& folderPath)
{
    const RunHistory history(folderPath);
    // Set before the early returns, so a key error or a history folder that cannot be made still
    // counts as held.
    m_held = true;
    if (history.keyError() != 0 || !QDir().mkpath(RunHistory::historyDir()))
        return;
    m_path = QFile::encodeName(history.runLockPath());
    Shared& shared = heldLocks()[m_path];
    if (shared.holders == 0 &&
        platform::FileLock::isHeldElsewhere(shared.lock.lock(m_path, false))) {
        // operator[] just made this entry; erasing it lets a later RunLock try the file again.
        heldLocks().erase(m_path);
        m_held = false;
        return;
    }
    ++shared.holders;
}

RunLock::~RunLock()
{
    if (!m_held || m_path.isEmpty())
        return;
    const auto found = heldLocks().find(m_path);
    if (found != heldLocks().end() && --found->second.holders == 0)
        heldLocks().erase(found);
}

} // namespace renaming
