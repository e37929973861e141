#pragma once

#include <QByteArray>
#include <QFunctionPointer>
#include <QString>

namespace platform {

// A module of the program's own, loaded from the folder its installation keeps them in,
// found from the running executable's folder (in the build tree the same layout holds). The
// path is kept as the file system's bytes, so an installation under a name that is not valid
// UTF-8 finds its modules too. A module stays loaded for the rest of the process.
class ProgramModule
{
public:
    explicit ProgramModule(const QString& fileName);

    // The symbol, or null when the module or the symbol is missing.
    QFunctionPointer resolve(const char* symbol);
    // 0, or the system's error number for a module that could not be loaded.
    int error() const { return m_error; }
    // What went wrong, with the module's path.
    QString errorString() const;

private:
    QByteArray m_path;
    void* m_handle = nullptr;
    int m_error = 0;
    QString m_errorString;
};

} // namespace platform
