#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

namespace platform {

struct TreeTotals
{
    qint64 bytes = 0;   // regular files only; links are not followed
    qint64 files = 0;   // everything that is not a folder
    qint64 folders = 0; // below the top, which is not counted
};

// Walks a file or folder tree (a path as the file system's bytes) without following links.
// Unreadable parts count as empty. A walk on another thread stops early, with what it counted so
// far, once `stop` (when given) is set.
TreeTotals measureTree(const QByteArray& path, const std::atomic<bool>* stop = nullptr);

} // namespace platform
