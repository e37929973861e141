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
    // The loader opens whatever the name leads to, and would wait for ever on a FIFO: only a
    // file is tried.
    if (!QFileInfo(m_library.fileName()).isFile()) {
        m_error = ELIBACC;
        return nullptr;
    }
    if (!m_library.load()) {
        m_error = ELIBACC;
        return nullptr;
    }
    const QFunctionPointer function = m_library.resolve(symbol);
    if (!function) {
        m_error = ELIBACC;
        m_missingSymbol = symbol;
    }
    return function;
}

QString ProgramModule::errorString() const
{
    // The loader names the last of the variants of the name it tried, not the module's file.
    const QFileInfo file(m_library.fileName());
    if (!file.exists())
        return QStringLiteral("The module %1 is missing.").arg(file.filePath());
    if (!file.isFile())
        return QStringLiteral("The module %1 is not a file.").arg(file.filePath());
    // The library loaded, but the loader's text for a missing symbol says nothing.
    if (!m_missingSymbol.isEmpty())
        return QStringLiteral("The module %1 has no function %2.")
            .arg(file.filePath(), QString::fromLatin1(m_missingSymbol));
    return m_library.errorString();
}

} // namespace platform
