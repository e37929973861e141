#pragma once

#include <QByteArray>
#include <QFunctionPointer>
#include <QLibrary>
#include <QString>

namespace platform {

// A module of the program's own, loaded from the folder its installation keeps them in,
// found from the running executable's folder (in the build tree the same layout holds). It
// stays loaded for the rest of the process.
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
    QLibrary m_library;
    int m_error = 0;
    QByteArray m_missingSymbol; // when the module loaded without it
};

} // namespace platform
