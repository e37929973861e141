#pragma once

#include <QByteArray>

namespace platform {

// The last name of `path` (the file system's bytes), ignoring trailing separators; empty for
// the root.
QByteArray lastSegment(const QByteArray& path);

// `path` with every symbolic link, "." and ".." resolved as the kernel resolves them; empty when
// it cannot be resolved (a part is missing or cannot be searched).
QByteArray resolvedPath(const QByteArray& path);

} // namespace platform
