#include "explorer/VxTypedPath.h"

#include "platform/DirEnum.h"
#include "platform/SyncedFolder.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace typedpath {

namespace {

Result refused(TLanguage language, VxKey key, const QString& path)
{
    return {QString(), VxText(language, key).arg(path)};
}

} // namespace

Result resolve(const QString& typed, const QString& home, TLanguage language)
{
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path.replace(0, 1, home);
    if (!QDir::isAbsolutePath(path))
        return refused(language, VxKey::TypedPathNotWhole, typed);
    path = QDir::cleanPath(path);
    // The system would read the path only up to a NUL: a pasted one names no folder.
    if (path.contains(QChar::Null))
        return refused(language, VxKey::TypedFolderMissing, path);
    std::vector<platform::DirEntry> entries;
    int error = 0;
    if (platform::enumerateDirectory(platform::encodePath(path), QByteArrayLiteral("*"), entries,
                                     &error))
        return {path, QString()};
    if (platform::fileErrorOf(error) != platform::FileError::NotFound)
        return {QString(),
                VxText(language, VxKey::FolderUnreadable).arg(path, platform::sysErrorText(error))};
    // Nothing there, or something that is not a folder (a file, a FIFO, a device); a link is
    // taken for what it leads to, and a link to nowhere names no folder.
    const QFileInfo info(path);
    return refused(language, info.exists() ? VxKey::TypedNotFolder : VxKey::TypedFolderMissing,
                   path);
}

} // namespace typedpath
