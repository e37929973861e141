/*
 * Gives a path's last name by string work alone, and its fully resolved form through realpath.
 */
#include "platform/PathSegment.h"

#include <climits>
#include <cstdlib>

namespace platform {

QByteArray lastSegment(const QByteArray& path)
{
    QByteArray clean = path;
    // For example "/a/b//" becomes "/a/b" and gives "b"; "/" keeps its slash, and mid(1) then
    // gives empty.
    while (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    return clean.mid(clean.lastIndexOf('/') + 1);
}

QByteArray resolvedPath(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

} // namespace platform
