#include "app/WindowModule.h"
#include "app/AfterFirstPaint.h"
#include "app/DeferredIconStyle.h"
#include "app/Dialog1.h"
#include "app/ErrorReportingApplication.h"
#include "app/Main.h"
#include "app/ProgessBar.h"
#include "app/RecoveryOffer.h"
#include "app/Unit2.h"
#include "core/ProgramFolders.h"
#include "platform/ui/FontConfigRead.h"

#include <QByteArray>
#include <QGuiApplication>

#include <memory>

extern "C" Q_DECL_EXPORT int orvenWindowMain(int argc, char** argv)
{
    // Begun before anything else: the application object and the window's first widgets are
    // made meanwhile.
    platform::ui::fontconfigread::start();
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
