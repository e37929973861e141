// The window is a module the program loads when no batch command is given: the program itself
// links no Qt GUI library, finds the module from its own folder however it was started, and a
// module it cannot load is reported with its path, never a crash or a silent exit.
#include "app/WindowModule.h"
#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ModuleFolder = QStringLiteral(ORVEN_MODULES_FROM_BINDIR);

struct Finished
{
    bool normalExit = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Finished run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Finished finished;
    finished.normalExit =
        process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    finished.exitCode = process.exitCode();
    finished.out = process.readAllStandardOutput();
    finished.err = process.readAllStandardError();
    return finished;
}

QString builtModule(const char* fileName)
{
    return QFileInfo(programPath()).absolutePath() + u'/' + ModuleFolder + u'/' +
           QString::fromLatin1(fileName);
}

// A copy of the built program in bin/ of `folder`, laid out as an installation: the module's
// folder is where the program looks for it, and holds nothing yet.
QString copyProgram(const QString& folder)
{
    const QString bin = folder + u"/bin"_qs;
    if (!QDir().mkpath(bin) || !QDir(bin).mkpath(ModuleFolder))
        return QString();
    const QString copy = bin + u"/ORVENFR"_qs;
    if (!QFile::copy(programPath(), copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner))
        return QString();
    return copy;
}

// Where the program at `program` looks for its window, as it names it.
QString modulePathOf(const QString& program)
{
    return QFileInfo(program).canonicalPath() + u'/' + ModuleFolder + u'/' +
           QString::fromLatin1(windowmodule::FileName);
}

// Libraries of Qt's that only a window needs.
const QRegularExpression GuiLibrary(QStringLiteral("libQt6(Gui|Widgets|PrintSupport|OpenGL)"));

} // namespace

class TestWindowModule : public QObject
{
    Q_OBJECT

private slots:
    void programLinksQtCoreOnly_data();
    void programLinksQtCoreOnly();
    void unloadableModuleReported_data();
    void unloadableModuleReported();
    void batchRunsWithoutTheModule_data();
    void batchRunsWithoutTheModule();
    void windowPaints_data();
    void windowPaints();
};

void TestWindowModule::programLinksQtCoreOnly_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // The libraries the program names, and all those the loader would map for it.
    QTest::newRow("needed") << u"readelf"_qs << QStringList{u"-d"_qs};
    QTest::newRow("loaded") << u"ldd"_qs << QStringList();
}

void TestWindowModule::programLinksQtCoreOnly()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const Finished program = run(tool, arguments << programPath());
    QVERIFY2(program.normalExit && program.exitCode == 0, program.err.constData());
    const QString libraries = QString::fromUtf8(program.out);
    QVERIFY2(libraries.contains(u"libQt6Core"_qs), program.out.constData());
    QVERIFY2(!GuiLibrary.match(libraries).hasMatch(), program.out.constData());
    // The window's module does link them: the check above looks where they would show.
    const Finished module =
        run(tool, QStringList(arguments) << builtModule(windowmodule::FileName));
    QVERIFY2(module.normalExit && module.exitCode == 0, module.err.constData());
    QVERIFY2(QString::fromUtf8(module.out).contains(u"libQt6Widgets"_qs), module.out.constData());
}

void TestWindowModule::unloadableModuleReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("alsoNamed");
    QTest::newRow("missing") << u"missing"_qs << QByteArray();
    QTest::newRow("empty-file") << u"empty"_qs << QByteArray();
    QTest::newRow("text-file") << u"text"_qs << QByteArray();
    QTest::newRow("folder") << u"folder"_qs << QByteArray();
    QTest::newRow("fifo") << u"fifo"_qs << QByteArray();
    QTest::newRow("link-to-nothing") << u"dangling"_qs << QByteArray();
    QTest::newRow("link-to-device") << u"device"_qs << QByteArray();
    QTest::newRow("library-without-entry-point")
        << u"other-library"_qs << QByteArray(windowmodule::EntryPoint);
}

void TestWindowModule::unloadableModuleReported()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, alsoNamed);
    TestDir dir;
    const QString program = copyProgram(dir.path());
    QVERIFY(!program.isEmpty());
    const QString module = modulePathOf(program);
    const QByteArray moduleBytes = QFile::encodeName(module);
    if (kind == u"empty"_qs || kind == u"text"_qs) {
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"text"_qs)
            QVERIFY(file.write("not a library\n") > 0);
    } else if (kind == u"folder"_qs) {
        QVERIFY(QDir().mkdir(module));
    } else if (kind == u"fifo"_qs) {
        QCOMPARE(::mkfifo(moduleBytes.constData(), 0600), 0);
    } else if (kind == u"dangling"_qs) {
        QVERIFY(QFile::link(dir.filePath(u"nothing.so"_qs), module));
    } else if (kind == u"device"_qs) {
        QVERIFY(QFile::link(u"/dev/zero"_qs, module));
    } else if (kind == u"other-library"_qs) {
        QVERIFY(QFile::copy(builtModule("libORVENFR-id3.so"), module));
    }

    // With a display the program could show, so only the module keeps the window from opening.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    const Finished finished = run(program, {}, environment);
    QVERIFY2(finished.normalExit, finished.err.constData());
    QVERIFY(finished.exitCode != 0);
    QVERIFY2(finished.err.contains("cannot open its window"), finished.err.constData());
    QVERIFY2(finished.err.contains(moduleBytes), finished.err.constData());
    QVERIFY2(finished.err.contains(alsoNamed), finished.err.constData());
    QVERIFY(finished.out.isEmpty());
}

void TestWindowModule::batchRunsWithoutTheModule_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("printed");
    QTest::newRow("help") << QStringList{u"--help"_qs} << QByteArray("--preview");
    QTest::newRow("preview") << QStringList{u"--preview"_qs, u"music"_qs} << QByteArray("01");
    QTest::newRow("history") << QStringList{u"--history"_qs, u"music"_qs} << QByteArray();
}

void TestWindowModule::batchRunsWithoutTheModule()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, printed);
    TestDir dir;
    const QString program = copyProgram(dir.path());
    QVERIFY(!program.isEmpty());
    QVERIFY(dir.createFile(u"music/01 a.mp3"_qs, QByteArray(128, 'x')));
    for (QString& argument : arguments) {
        if (argument == u"music"_qs)
            argument = dir.filePath(argument);
    }
    const Outcome outcome = runProgram(program, arguments);
    QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
    QVERIFY2(outcome.out.toUtf8().contains(printed), qPrintable(outcome.out));
    QVERIFY2(!outcome.err.contains(QString::fromLatin1(windowmodule::FileName)),
             qPrintable(outcome.err));
}

void TestWindowModule::windowPaints_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("built") << u"built"_qs;
    QTest::newRow("through-a-link") << u"link"_qs;
    QTest::newRow("through-two-links") << u"two-links"_qs;
    QTest::newRow("installed-layout") << u"copy"_qs;
    QTest::newRow("installed-in-non-utf8-folder") << u"copy-in-non-utf8-folder"_qs;
}

// The window opens, paints and closes as a user closes it: the exit code is the window's. The
// preloaded library links Qt Core alone, so the module brings the GUI libraries in itself.
void TestWindowModule::windowPaints()
{
    QFETCH(QString, start);
    TestDir dir;
    QString program = programPath();
    if (start == u"link"_qs || start == u"two-links"_qs) {
        QVERIFY(dir.createDir(u"usr/bin"_qs));
        const QString link = dir.filePath(u"usr/bin/ORVENFR"_qs);
        QVERIFY(QFile::link(program, link));
        program = link;
        if (start == u"two-links"_qs) {
            QVERIFY(dir.createDir(u"elsewhere"_qs));
            program = dir.filePath(u"elsewhere/vivider"_qs);
            QVERIFY(QFile::link(link, program));
        }
    } else if (start == u"copy"_qs || start == u"copy-in-non-utf8-folder"_qs) {
        program = copyProgram(dir.filePath(u"inst"_qs));
        QVERIFY(!program.isEmpty());
        QVERIFY(QFile::copy(builtModule(windowmodule::FileName), modulePathOf(program)));
        if (start == u"copy-in-non-utf8-folder"_qs) {
            // The installation's folder renamed to bytes no text holds, started through a link.
            const QByteArray renamed = dir.pathBytes() + "/inst-\xff\xfe";
            QCOMPARE(std::rename((dir.pathBytes() + "/inst").constData(), renamed.constData()), 0);
            program = dir.filePath(u"start"_qs);
            QCOMPARE(::symlink((renamed + "/bin/ORVENFR").constData(),
                               QFile::encodeName(program).constData()),
                     0);
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"LD_PRELOAD"_qs, QStringLiteral(QUIT_AT_FIRST_PAINT));
    const Finished finished = run(program, {}, environment);
    QVERIFY2(finished.normalExit && finished.exitCode == 0, finished.err.constData());
    QVERIFY2(finished.err.contains("painted\n"), finished.err.constData());
}

QTEST_GUILESS_MAIN(TestWindowModule)
#include "tst_windowmodule.moc"
