#include "app/Main.h"
#include "app/AfterFirstPaint.h"
#include "app/DeferredIconStyle.h"
#include "app/Dialog1.h"
#include "app/ErrorReportingApplication.h"
#include "app/ProgessBar.h"
#include "app/RecoveryOffer.h"
#include "app/Unit2.h"
#include "core/BatchMode.h"
#include "core/ProgramFolders.h"
#include "platform/StopSignals.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// The arguments as the file system's bytes: a folder name need not be valid UTF-8.
QByteArrayList commandLine(int argc, char* argv[])
{
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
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

    ErrorReportingApplication app(argc, argv);
    QApplication::setStyle(new DeferredIconStyle);
    // The records follow these names, not the executable's file name; on X11 the window's
    // class is the application name, which the desktop entry's StartupWMClass repeats.
    programfolders::setProgramNames();
    QApplication::setApplicationDisplayName(QString());
    // Ties the window to the installed desktop entry (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orven.FileVivider"));

    TForm1 form1;
    // The other forms are made once the window has painted: nothing can ask for them before.
    std::unique_ptr<TOKBottomDlg> okBottomDlg;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TOKBottomDlg1> okBottomDlg1;

    // Qt has taken its own options out of argv: what remains is the folder to start in.
    const QByteArray startFolder = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    new AfterFirstPaint(&form1, [&, startFolder] {
        okBottomDlg = std::make_unique<TOKBottomDlg>();
        form2 = std::make_unique<TForm2>();
        okBottomDlg1 = std::make_unique<TOKBottomDlg1>();
        form1.setAboutDialog(okBottomDlg.get());
        form1.setProgressDialog(okBottomDlg1.get());
        recoveryoffer::offerPendingRecoveries(&form1);
        if (!startFolder.isEmpty())
            form1.openStartFolder(startFolder);
    });
    form1.showMaximized();
    return QApplication::exec();
}
