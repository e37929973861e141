#include "platform/ProgramModule.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace platform {

namespace {

QString moduleFolder()
{
    // The executable's own folder, whatever the process's current folder or argv[0] say.
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(executable).absolutePath() + QLatin1Char('/') +
           QStringLiteral(ORVEN_MODULES_FROM_BINDIR);
}

} // namespace

ProgramModule::ProgramModule(const QString& fileName)
    : m_library(moduleFolder() + QLatin1Char('/') + fileName)
{
}

QFunctionPointer ProgramModule::resolve(const char* symbol)
{
    const QFunctionPointer function = m_library.resolve(symbol);
    if (!function)
        m_error = ELIBACC;
    return function;
}

QString ProgramModule::errorString() const
{
    // The loader names the last of the variants of the name it tried, not the module's file.
    if (!QFileInfo::exists(m_library.fileName()))
        return QStringLiteral("The module %1 is missing.").arg(m_library.fileName());
    return m_library.errorString();
}

} // namespace platform
