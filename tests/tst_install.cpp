/*
 * Installs the build once into a temporary prefix with cmake --install and checks what lands
 * there: each expected file exists and is non-empty, the PNG icons report their stated sizes,
 * external validators accept the desktop entry, metainfo and man page, and the desktop entry's
 * Exec, TryExec, Icon and metainfo launchable agree with installed files. It also starts the
 * installed program on a private Xvfb server to compare its window class with StartupWMClass,
 * builds a .deb with cpack and runs lintian on it, and checks where SettingsFile puts the settings
 * file for various program folders. External tools run through runProgram, and checks whose tool
 * is not found on the PATH are skipped. Every slot reading the prefix depends on initTestCase
 * having installed into it.
 */
#include "core/InOutError.h"
#include "core/SettingsFile.h"

#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

namespace {

// Base name of the installed desktop entry, metainfo file and icons.
const QString AppId = QStringLiteral("example.orven.FileVivider");

// Check ran before exitCode: ran is true only when the process finished in time with a normal
// exit.
struct Finished
{
    bool ran = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 120 seconds; output is read only after the process ends.
Finished runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Finished finished;
    finished.ran = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    finished.exitCode = process.exitCode();
    finished.out = process.readAllStandardOutput();
    finished.err = process.readAllStandardError();
    return finished;
}

// The "Key=value" line of a desktop entry's main group.
QString desktopEntryValue(const QByteArray& entry, const QString& key)
{
    // Multiline mode lets ^ and $ match at each line, so "Exec" does not match a "TryExec" line;
    // the first match anywhere is returned, or an empty string when there is none.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(entry)).captured(1);
}

// Width and height from a PNG's header chunk, or -1 when the bytes are no PNG.
QSize pngSize(const QByteArray& bytes)
{
    // Eight signature bytes, then the first chunk's four-byte length (bytes 8 to 11) and its type
    // at 12 to 15; IHDR then holds width at 16 and height at 20.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return QSize(-1, -1);
    const auto bigEndian = [&bytes](int at) {
        int value = 0;
        for (int i = 0; i < 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes.at(at + i));
        return value;
    };
    return QSize(bigEndian(16), bigEndian(20));
}

} // namespace

// The installed program: one `cmake --install` of this build into a temporary prefix, the files
// a desktop and a package manager look for, checked by the desktop's own validators, and where
// an installed program keeps its settings.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedFile_data();
    void installedFile();
    void validatorAccepts_data();
    void validatorAccepts();
    void desktopEntryNamesInstalledFiles();
    void desktopEntryMatchesTheWindow();
    void packageIsLintianClean();
    void settingsPlace_data();
    void settingsPlace();

private:
    QString installed(const QString& relativePath) const { return m_prefix.filePath(relativePath); }

    TestDir m_prefix;
};

void TestInstall::initTestCase()
{
    // Standard locations resolve to test-only folders for the whole run.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_prefix.isValid());
    const Finished install =
        runProgram(QStringLiteral(CMAKE_COMMAND_PATH),
                   {QStringLiteral("--install"), QStringLiteral(ORVEN_BINARY_DIR),
                    QStringLiteral("--prefix"), m_prefix.path()});
    // On failure the installer's standard error is the message.
    QVERIFY2(install.ran && install.exitCode == 0, install.err.constData());
}

void TestInstall::installedFile_data()
{
    QTest::addColumn<QString>("path");
    // 0 means the file is not checked as a PNG.
    QTest::addColumn<int>("pngSide");
    QTest::newRow("program") << u"bin/ORVENFR"_qs << 0;
    QTest::newRow("desktop-entry") << u"share/applications/%1.desktop"_qs.arg(AppId) << 0;
    QTest::newRow("metainfo") << u"share/metainfo/%1.metainfo.xml"_qs.arg(AppId) << 0;
    QTest::newRow("man-page") << u"share/man/man1/ORVENFR.1.gz"_qs << 0;
    QTest::newRow("copyright") << u"share/doc/orven-file-vivider/copyright"_qs << 0;
    QTest::newRow("changelog") << u"share/doc/orven-file-vivider/changelog.gz"_qs << 0;
    QTest::newRow("lintian-overrides") << u"share/lintian/overrides/orven-file-vivider"_qs << 0;
    QTest::newRow("icon/scalable")
        << u"share/icons/hicolor/scalable/apps/%1.svg"_qs.arg(AppId) << 0;
    // One row per hicolor size; each expects a square PNG of that side.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = u"share/icons/hicolor/%1x%1/apps/%2.png"_qs.arg(side).arg(AppId);
        QTest::newRow(qPrintable(u"icon/%1"_qs.arg(side))) << path << side;
    }
}

void TestInstall::installedFile()
{
    QFETCH(QString, path);
    QFETCH(int, pngSide);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(path));
    QVERIFY(file.size() > 0);
    if (path.startsWith(u"bin/"_qs))
        QVERIFY(file.isExecutable());
    if (pngSide > 0) {
        QFile png(file.filePath());
        QVERIFY(png.open(QIODevice::ReadOnly));
        // 32 bytes cover the signature and the IHDR width and height, which end at byte 24.
        QCOMPARE(pngSize(png.read(32)), QSize(pngSide, pngSide));
    }
}

void TestInstall::validatorAccepts_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    // What the validator may print on standard output without it being a complaint.
    QTest::addColumn<bool>("outputAllowed");
    // Any standard output from desktop-file-validate counts as a complaint; appstreamcli and man
    // may print on success.
    QTest::newRow("desktop-entry") << u"desktop-file-validate"_qs << QStringList()
                                   << u"share/applications/%1.desktop"_qs.arg(AppId) << false;
    QTest::newRow("metainfo") << u"appstreamcli"_qs << QStringList{u"validate"_qs, u"--no-net"_qs}
                              << u"share/metainfo/%1.metainfo.xml"_qs.arg(AppId) << true;
    QTest::newRow("man-page") << u"man"_qs << QStringList{u"--warnings"_qs, u"-l"_qs}
                              << u"share/man/man1/ORVENFR.1.gz"_qs << true;
}

void TestInstall::validatorAccepts()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(bool, outputAllowed);
    const QString executable = QStandardPaths::findExecutable(program);
    // A missing validator skips the row instead of failing it.
    if (executable.isEmpty())
        QSKIP(
            qPrintable(u"%1 is not installed (tools/install-deps.sh installs it)"_qs.arg(program)));
    // The installed file's path is the validator's last argument.
    const Finished check = runProgram(executable, arguments << installed(path));
    QVERIFY(check.ran);
    // Standard error must be empty for every validator, whatever it prints on standard output.
    QVERIFY2(check.err.isEmpty(), check.err.constData());
    if (!outputAllowed)
        QVERIFY2(check.out.isEmpty(), check.out.constData());
    QVERIFY2(check.exitCode == 0, check.out.constData());
}

void TestInstall::desktopEntryNamesInstalledFiles()
{
    QFile entryFile(installed(u"share/applications/%1.desktop"_qs.arg(AppId)));
    QVERIFY(entryFile.open(QIODevice::ReadOnly));
    const QByteArray entry = entryFile.readAll();
    // The first word of Exec, before any field codes, must be an executable in the prefix's bin.
    const QString program = desktopEntryValue(entry, u"Exec"_qs).section(QLatin1Char(' '), 0, 0);
    QVERIFY(QFileInfo(installed(u"bin/"_qs + program)).isExecutable());
    QCOMPARE(desktopEntryValue(entry, u"TryExec"_qs), program);
    const QString icon = desktopEntryValue(entry, u"Icon"_qs);
    // The Icon name must resolve to the installed scalable icon.
    QVERIFY(QFileInfo::exists(installed(u"share/icons/hicolor/scalable/apps/%1.svg"_qs.arg(icon))));

    QFile metainfo(installed(u"share/metainfo/%1.metainfo.xml"_qs.arg(AppId)));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    // The metainfo must name the desktop entry by its file name as a desktop-id launchable.
    const QByteArray launchable = QByteArray("<launchable type=\"desktop-id\">") +
                                  entryFile.fileName().section(QLatin1Char('/'), -1).toUtf8() +
                                  "</launchable>";
    QVERIFY(metainfo.readAll().contains(launchable));
}

// A dock matches the window to its launcher by the window's class, and a file manager offers
// the program for a folder by the entry's types: the installed program's running window, on an
// X server of this test's, has the class the entry names.
void TestInstall::desktopEntryMatchesTheWindow()
{
    QFile entryFile(installed(u"share/applications/%1.desktop"_qs.arg(AppId)));
    QVERIFY(entryFile.open(QIODevice::ReadOnly));
    const QByteArray entry = entryFile.readAll();
    // The entry must offer the program for folders and nothing else.
    QCOMPARE(desktopEntryValue(entry, u"MimeType"_qs), u"inode/directory;"_qs);
    const QString windowClass = desktopEntryValue(entry, u"StartupWMClass"_qs);
    QVERIFY2(!windowClass.isEmpty(), "the desktop entry names no StartupWMClass");

    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_qs);
    const QString xwininfo = QStandardPaths::findExecutable(u"xwininfo"_qs);
    if (xvfb.isEmpty() || xwininfo.isEmpty())
        QSKIP("Xvfb or xwininfo is not installed (tools/install-deps.sh installs them): the "
              "running window's class cannot be read");
    QProcess server;
    // Xvfb writes its display number to file descriptor 1 once ready; -nolisten tcp keeps it
    // local.
    server.start(xvfb, {u"-displayfd"_qs, u"1"_qs, u"-nolisten"_qs, u"tcp"_qs});
    // Kills the server on every way out of this function, failed checks included.
    const auto stopServer = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished();
    });
    // Waits for the display number line, or for the server to die.
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() == QProcess::NotRunning, 30000);
    // If the server died the line is empty, the display is just ":", and the check below fails
    // with its error output.
    const QString display = u":"_qs + QString::fromLatin1(server.readLine().trimmed());
    QVERIFY2(display.size() > 1, server.readAllStandardError().constData());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_qs, display);
    // Forces the X11 platform plugin so the window appears on the Xvfb display.
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    program.setProcessEnvironment(environment);
    program.start(installed(u"bin/ORVENFR"_qs), QStringList());
    // Declared after stopServer, so the program is killed before the server it draws on.
    const auto stopProgram = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    // Each top-level window's line ends in its instance and class names: ("name" "class").
    const QRegularExpression names(u"\\(\"([^\"]*)\" \"([^\"]*)\"\\)"_qs);
    QStringList classes;
    // Re-runs xwininfo on each poll until some window is listed or the program has exited.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const Finished tree =
                runProgram(xwininfo, {u"-display"_qs, display, u"-root"_qs, u"-tree"_qs});
            classes.clear();
            for (auto match = names.globalMatch(QString::fromUtf8(tree.out)); match.hasNext();)
                classes.append(match.next().captured(2));
            return !classes.isEmpty() || program.state() == QProcess::NotRunning;
        }(),
        60000);
    QVERIFY2(!classes.isEmpty(), program.readAllStandardError().constData());
    // All windows together must carry exactly one class, the one the entry names.
    classes.removeDuplicates();
    QCOMPARE(classes, QStringList{windowClass});
}

// The package made from this build, as tools/package.sh makes it, passes Debian's checker
// without an error or a warning; the notes that stay are overridden with their reasons.
void TestInstall::packageIsLintianClean()
{
    // cpack is taken from the folder holding cmake.
    const QString cpack = QFileInfo(QStringLiteral(CMAKE_COMMAND_PATH)).dir().filePath(u"cpack"_qs);
    const QString lintian = QStandardPaths::findExecutable(u"lintian"_qs);
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (tools/install-deps.sh installs it)");
    TestDir out;
    const Finished packaged =
        runProgram(cpack, {u"--config"_qs, QStringLiteral(ORVEN_BINARY_DIR "/CPackConfig.cmake"),
                           u"-G"_qs, u"DEB"_qs, u"-B"_qs, out.path()});
    QVERIFY2(packaged.ran && packaged.exitCode == 0, (packaged.out + packaged.err).constData());
    const QStringList debs = QDir(out.path()).entryList({u"*.deb"_qs}, QDir::Files);
    QCOMPARE(debs.size(), 1);

    const Finished check =
        runProgram(lintian, {u"--fail-on"_qs, u"error,warning"_qs, u"--show-overrides"_qs,
                             u"--tag-display-limit"_qs, u"0"_qs, out.filePath(debs.constFirst())});
    QVERIFY(check.ran);
    qInfo("lintian:\n%s", check.out.constData());
    // Lines starting "E: " or "W: " are errors or warnings, checked besides the exit code.
    const QRegularExpression complaint(u"^[EW]: "_qs, QRegularExpression::MultilineOption);
    QVERIFY2(!complaint.match(QString::fromUtf8(check.out)).hasMatch(), check.out.constData());
    QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());
}

void TestInstall::settingsPlace_data()
{
    // A relative program folder lies in the test's temporary folder, which can be written.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("besideProgram");
    // System folders put the settings in ORVEN/ORVENFR.cfg under the base folder passed in.
    QTest::newRow("system/usr-bin") << u"/usr/bin"_qs << false;
    QTest::newRow("system/usr-local-bin") << u"/usr/local/bin"_qs << false;
    QTest::newRow("system/opt") << u"/opt/orven/bin"_qs << false;
    // A path with ".." that leads into /usr still counts as a system folder.
    QTest::newRow("system/usr-unclean") << u"/usr/local/../bin/"_qs << false;
    QTest::newRow("build/folder") << u"build/app"_qs << true;
    // A "usr" folder below another folder is not a system folder, so settings stay beside the
    // program.
    QTest::newRow("build/usr-below-home") << u"home/usr/bin"_qs << true;
    // "optical" begins like "opt" but is not it.
    QTest::newRow("build/opt-like-name") << u"optical/bin"_qs << true;
}

void TestInstall::settingsPlace()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, besideProgram);
    TestDir dir;
    // Relative rows become real folders in the temporary folder, so saving beside them can
    // succeed.
    if (QFileInfo(programFolder).isRelative()) {
        QVERIFY(dir.createDir(programFolder));
        programFolder = dir.filePath(programFolder);
    }
    // The second argument is the base folder for the system case, as the expected path shows.
    const SettingsFile settings = SettingsFile::forProgramFolder(programFolder, dir.path());
    const QString expected = besideProgram ? QDir(programFolder).filePath(u"ORVENFR.cfg"_qs)
                                           : dir.filePath(u"ORVEN/ORVENFR.cfg"_qs);
    QCOMPARE(settings.writePath(), expected);
    // A failed save or load throws InOutError, turned into a test failure carrying its message.
    try {
        settings.save(text::French);
        // After saving, the file is read from where it was written.
        QCOMPARE(settings.readPath(), expected);
        QCOMPARE(settings.load(), text::French);
    } catch (const InOutError& error) {
        QFAIL(error.what());
    }
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
