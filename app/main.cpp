#include "app/WindowModule.h"
#include "core/BatchMode.h"
#include "core/ProgramFolders.h"
#include "platform/ProgramModule.h"
#include "platform/StopSignals.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// The arguments as the file system's bytes: a folder name need not be valid UTF-8.
QByteArrayList commandLine(int argc, char* argv[])
{
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

// The window's module is loaded only now, so a batch run never loads Qt's GUI libraries. A
// program installed without it says where it looked and why it failed.
int startWindow(int argc, char* argv[])
{
    platform::ProgramModule module(QString::fromLatin1(windowmodule::FileName));
    const auto windowMain =
        reinterpret_cast<windowmodule::Entry>(module.resolve(windowmodule::EntryPoint));
    if (!windowMain) {
        QTextStream(stderr) << "ORVENFR cannot open its window: " << module.errorString() << '\n';
        return 1;
    }
    return windowMain(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    const batchmode::Options batch = batchmode::parseArguments(commandLine(argc, argv));
    // Refused arguments are reported like a batch command's failure, before a window is tried.
    if (batch.command != batchmode::Options::Command::Window || !batch.error.isEmpty()) {
        // No window and no display: the batch commands run on a core application.
        QCoreApplication app(argc, argv);
        programfolders::setProgramNames();
        platform::stopsignals::install();
        QTextStream out(stdout);
        QTextStream err(stderr);
        return batchmode::run(batch, out, err);
    }
    return startWindow(argc, argv);
}
