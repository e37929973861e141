#include "platform/ProgramModule.h"

#include <QFile>

#include <cerrno>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The executable's own folder, whatever the process's current folder or argv[0] say; empty
// when the system does not tell.
QByteArray executableFolder()
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
    if (size <= 0 || size >= target.size())
        return QByteArray();
    target.truncate(int(size));
    return target.left(target.lastIndexOf('/'));
}

} // namespace

ProgramModule::ProgramModule(const QString& fileName)
    : m_path(executableFolder() + "/" ORVEN_MODULES_FROM_BINDIR "/" + QFile::encodeName(fileName))
{
}

QFunctionPointer ProgramModule::resolve(const char* symbol)
{
    const QString path = QFile::decodeName(m_path);
    if (!m_handle) {
        // The loader opens whatever the name leads to, and would wait for ever on a FIFO: only
        // a file is tried.
        struct stat status;
        if (::stat(m_path.constData(), &status) != 0) {
            m_error = ELIBACC;
            m_errorString = QStringLiteral("The module %1 is missing.").arg(path);
            return nullptr;
        }
        if (!S_ISREG(status.st_mode)) {
            m_error = ELIBACC;
            m_errorString = QStringLiteral("The module %1 is not a file.").arg(path);
            return nullptr;
        }
        m_handle = ::dlopen(m_path.constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle) {
            m_error = ELIBACC;
            m_errorString = QStringLiteral("The module %1 cannot be loaded: %2")
                                .arg(path, QString::fromLocal8Bit(::dlerror()));
            return nullptr;
        }
    }
    const auto function = reinterpret_cast<QFunctionPointer>(::dlsym(m_handle, symbol));
    if (!function) {
        m_error = ELIBACC;
        m_errorString = QStringLiteral("The module %1 has no function %2.")
                            .arg(path, QString::fromLatin1(symbol));
    }
    return function;
}

QString ProgramModule::errorString() const
{
    return m_errorString;
}

} // namespace platform
