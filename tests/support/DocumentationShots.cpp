/*
 * Makes the documentation screenshots of the main window, offscreen unless a platform is set. It
 * builds an album of eight tracks of a few megabytes in a temporary folder, opens the window on it
 * and grabs it once the track list shows every file. The run at scale 1 also saves a dark-palette
 * shot. It then starts the program's own executable again with QT_SCALE_FACTOR set to 2. A run at
 * any other scale stops after its one shot.
 */
#include "tests/support/DocumentationShots.h"

#include "app/Main.h"
#include "app/TrackListModel.h"
#include "core/SettingsFile.h"
#include "tests/support/ListingWait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace documentationshots {

namespace {

// shoot waits for exactly this many rows, so adding or removing a name changes what it waits for.
const char* const Tracks[] = {
    "00001 Morning Over the Harbour.mp3",
    "00002 Lanterns.mp3",
    "00003 The Long Road North.mp3",
    "00004 Paper Boats.mp3",
    "00005 Quiet Engines.mp3",
    "00006 Salt and Cedar.mp3",
    "00007 Night Ferry.mp3",
    "00008 Homecoming.mp3",
};

bool createFixture(const QString& album)
{
    if (!QDir().mkpath(album))
        return false;
    // index counts from 0, giving sizes of 3, 4, 5, 6, then 3 MiB again: the fifth track gets (3 +
    // 4 % 4) = 3 MiB.
    int index = 0;
    for (const char* name : Tracks) {
        QFile file(album + u'/' + QString::fromUtf8(name));
        // Sizes of a few megabytes, as real tracks have.
        if (!file.open(QIODevice::WriteOnly) || !file.resize((3 + index++ % 4) * 1024 * 1024))
            return false;
    }
    return true;
}

// Set for the whole application just before the dark shot; nothing is shot after it, so it is
// never reset.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xb4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    return palette;
}

// The window on the fixture's album, with its second row selected, saved as `fileName`.
bool shoot(const QString& root, const QString& fileName)
{
    // Both settings paths lie inside the fixture root, one under exe beside the album tree and one
    // under config.
    TForm1 form(SettingsFile(root + QStringLiteral("/exe/ORVENFR.cfg"),
                             root + QStringLiteral("/config/ORVEN/ORVENFR.cfg")));
    form.resize(640, 480);
    form.show();
    // A window that is never exposed cannot be grabbed, so the run stops here with its error.
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    // The album path is handed over as file system bytes.
    form.openStartFolder(QFile::encodeName(root + QStringLiteral("/Music/Album")));
    waitForListing(form);
    const int tracks = int(std::size(Tracks));
    // Listing can finish before the model holds every row, so the row count is polled until it is
    // 8, within qWaitFor's default timeout.
    if (!QTest::qWaitFor([&] { return form.trackListModel()->rows().size() == tracks; }))
        return false;
    // Lets pending paint events run, so the grab shows the filled list.
    QApplication::processEvents();
    return form.grab().save(fileName);
}

} // namespace

int run(int argc, char* argv[])
{
    // A platform chosen by the caller is kept; otherwise offscreen lets the shots run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // QStandardPaths then gives test locations instead of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QTextStream err(stderr);

    // The default "docs" is relative to the working directory.
    const QString target = qEnvironmentVariable("SCREENSHOT_DIR", QStringLiteral("docs"));
    QTemporaryDir fixture;
    if (!QDir().mkpath(target) || !fixture.isValid() ||
        !createFixture(fixture.filePath(QStringLiteral("Music/Album"))) ||
        !QDir().mkpath(fixture.filePath(QStringLiteral("exe")))) {
        err << "Cannot create the fixture folders or " << target << '\n';
        return 1;
    }

    // For example, the child started with QT_SCALE_FACTOR 2 rounds to 2 and writes
    // main-scale2.png.
    const int scale = qRound(app.devicePixelRatio());
    const QString shot = QDir(target).filePath(QStringLiteral("main-scale%1.png").arg(scale));
    if (!shoot(fixture.path(), shot)) {
        err << "Cannot write " << shot << '\n';
        return 1;
    }
    // Only the scale-1 run goes on to the dark shot and the child, so the child does not start a
    // child of its own.
    if (scale != 1)
        return 0;

    QApplication::setPalette(darkPalette());
    const QString dark = QDir(target).filePath(QStringLiteral("main-dark.png"));
    if (!shoot(fixture.path(), dark)) {
        err << "Cannot write " << dark << '\n';
        return 1;
    }
    // The scale is fixed when the application starts: the 2x picture needs a run of its own.
    QProcess doubled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    doubled.setProcessEnvironment(environment);
    doubled.setProcessChannelMode(QProcess::ForwardedChannels);
    doubled.start(QCoreApplication::applicationFilePath(), {QStringLiteral("screenshots")});
    // The child gets two minutes. A timeout or a crash gives 1; otherwise its exit code becomes
    // this run's result.
    if (!doubled.waitForFinished(120000) || doubled.exitStatus() != QProcess::NormalExit)
        return 1;
    return doubled.exitCode();
}

} // namespace documentationshots
