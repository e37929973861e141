/*
 * Names the program's data folder and lists where its records may be kept. setProgramNames must
 * run before dataFolder, because the writable location is built from the organisation and
 * application names set there. earlierDataFolders checks folders under the generic data location
 * named after the executable and after kProgram. candidates joins a relative path to the current
 * folder first, then to each earlier one.
 */
#include "core/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace programfolders {

namespace {

const QString kOrganisation = QStringLiteral("ORVEN");
const QString kProgram = QStringLiteral("ORVENFR");

} // namespace

void setProgramNames()
{
    QCoreApplication::setOrganizationName(kOrganisation);
    QCoreApplication::setApplicationName(kProgram);
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QStringList earlierDataFolders()
{
    // Qt named the application after the last part of argv[0] when the program set no name.
    QStringList names{kProgram};
    const QStringList arguments = QCoreApplication::arguments();
    // The executable's name goes first, so a folder under it is tried before the one named
    // kProgram.
    if (!arguments.isEmpty())
        names.prepend(QFileInfo(arguments.constFirst()).fileName());
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString current = QDir::cleanPath(dataFolder());
    QStringList folders;
    for (const QString& name : names) {
        const QString folder = QDir::cleanPath(generic + u'/' + name);
        // Skips an empty name, the current folder itself and a folder already taken (the
        // executable may be named kProgram); only an existing folder counts.
        if (!name.isEmpty() && folder != current && !folders.contains(folder) &&
            QFileInfo(folder).isDir())
            folders.append(folder);
    }
    return folders;
}

QStringList candidates(const QString& relativePath)
{
    QStringList paths{dataFolder() + u'/' + relativePath};
    for (const QString& folder : earlierDataFolders())
        paths.append(folder + u'/' + relativePath);
    return paths;
}

} // namespace programfolders
