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
    // Follows links, as listing the folder does; a link to nowhere names no folder.
    const QFileInfo info(path);
    if (!info.exists())
        return refused(language, VxKey::TypedFolderMissing, path);
    if (!info.isDir())
        return refused(language, VxKey::TypedNotFolder, path);
    std::vector<platform::DirEntry> entries;
    int error = 0;
    if (!platform::enumerateDirectory(platform::encodePath(path), QByteArrayLiteral("*"), entries,
                                      &error))
        return {QString(),
                VxText(language, VxKey::FolderUnreadable).arg(path, platform::sysErrorText(error))};
    return {path, QString()};
}

} // namespace typedpath
