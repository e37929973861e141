#pragma once

#include <QByteArray>

namespace platform {

// Writes all of `bytes` to the open descriptor, going on after interrupted or short writes:
// 0, or the system's error.
int writeAllTo(int fd, const QByteArray& bytes);

} // namespace platform
