#include "core/PlaylistExport.h"
#include "core/ProgramFolders.h"
#include "core/rename/PendingRuns.h"
#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The user's data folder of this test: the program and this test share it.
QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString historyOf(const QString& program, const QString& folder)
{
    const Outcome history = runProgram(program, {u"--history"_qs, folder});
    return history.code == 0 ? history.out : u"failed: "_qs + history.err;
}

// The files under `folder`, relative to it, in name order.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (QFileInfo(dir.filePath(name)).isDir()) {
            for (const QString& inside : filesUnder(dir.filePath(name)))
                files.append(name + u'/' + inside);
        } else {
            files.append(name);
        }
    }
    return files;
}

} // namespace

// The program names itself: its records do not depend on the executable's file name, and the
// records earlier versions kept under that file name are still found, then moved.
class TestProgramNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void renamedCopyFindsTheOriginalsHistory();
    void earlierHistoryReadThenMoved_data();
    void earlierHistoryReadThenMoved();
    void earlierPendingRunFoundAndSettled();
    void playlistNeverWrittenIntoEarlierRecords();

private:
    QString copyOfProgram(const QString& name);
    QString makeFolder();

    TestDir m_home;
    TestDir m_work;
};

void TestProgramNames::initTestCase()
{
    QVERIFY(m_home.isValid() && m_work.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_qs)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_qs)));
    QVERIFY(QFileInfo(programPath()).isExecutable());
    programfolders::setProgramNames();
}

void TestProgramNames::init()
{
    QVERIFY(QDir(dataHome()).removeRecursively());
}

// A copy of the built program under another file name, in a folder of its own (a settings
// file may be written beside it).
QString TestProgramNames::copyOfProgram(const QString& name)
{
    const QString folder = m_work.filePath(u"copy-"_qs + name);
    const QString copy = folder + u'/' + name;
    if (!QFileInfo::exists(copy) &&
        (!QDir().mkpath(folder) || !QFile::copy(programPath(), copy) ||
         !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner)))
        return QString();
    return copy;
}

// A fresh music folder with three files in reverse name order of their numbers.
QString TestProgramNames::makeFolder()
{
    static int made = 0;
    const QString folder = u"music%1"_qs.arg(++made);
    for (const QString& name : {u"03 C.mp3"_qs, u"01 A.mp3"_qs, u"02 B.mp3"_qs}) {
        if (!m_work.createFile(folder + u'/' + name, name.toUtf8()))
            return QString();
    }
    return m_work.filePath(folder);
}

void TestProgramNames::renamedCopyFindsTheOriginalsHistory()
{
    const QString copy = copyOfProgram(u"renumber-copy"_qs);
    QVERIFY(!copy.isEmpty());
    const QString music = makeFolder();
    QVERIFY(!music.isEmpty());
    const Outcome run = runProgram(programPath(), {u"--rename"_qs, music});
    QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
    QVERIFY(QFileInfo::exists(music + u"/00001 01 A.mp3"_qs));

    QCOMPARE(historyOf(copy, music).count(u'\n'), 1);
    const Outcome undo = runProgram(copy, {u"--undo"_qs, music});
    QVERIFY2(undo.code == 0, qPrintable(undo.out + undo.err));
    QVERIFY(QFileInfo::exists(music + u"/01 A.mp3"_qs));
    // Nothing went to a data folder named after either file name.
    QVERIFY(!QFileInfo::exists(dataHome() + u"/renumber-copy"_qs));
    QVERIFY(!QFileInfo::exists(dataHome() + u"/ORVENFR"_qs));
}

void TestProgramNames::earlierHistoryReadThenMoved_data()
{
    QTest::addColumn<QString>("executable"); // empty: the built program itself
    QTest::addColumn<QString>("earlierFolder");
    QTest::newRow("program-name") << QString() << u"ORVENFR"_qs;
    QTest::newRow("copy/its-own-file-name") << u"old-copy"_qs << u"old-copy"_qs;
    QTest::newRow("copy/the-program-name") << u"old-copy"_qs << u"ORVENFR"_qs;
}

// An earlier version kept the history in a data folder named after the executable's file
// name: it is listed and undone from there, and the next write moves it to the new folder.
void TestProgramNames::earlierHistoryReadThenMoved()
{
    const QRegularExpression historyFile(u"\\.history$"_qs);
    QFETCH(QString, executable);
    QFETCH(QString, earlierFolder);
    const QString program = executable.isEmpty() ? programPath() : copyOfProgram(executable);
    QVERIFY(!program.isEmpty());
    const QString music = makeFolder();
    QVERIFY(!music.isEmpty());
    const Outcome first = runProgram(program, {u"--rename"_qs, music, u"--start"_qs, u"10"_qs});
    QVERIFY2(first.code == 0, qPrintable(first.out + first.err));
    const QString current = dataHome() + u"/ORVEN/ORVENFR"_qs;
    const QString earlier = dataHome() + u'/' + earlierFolder;
    const QStringList recorded = filesUnder(current);
    QVERIFY2(recorded.filter(historyFile).size() == 1, qPrintable(recorded.join(u' ')));
    QVERIFY(QDir().mkpath(dataHome()));
    QVERIFY(QDir().rename(current, earlier));

    QCOMPARE(historyOf(program, music).count(u'\n'), 1);
    const Outcome second = runProgram(program, {u"--rename"_qs, music, u"--start"_qs, u"20"_qs});
    QVERIFY2(second.code == 0, qPrintable(second.out + second.err));
    QCOMPARE(historyOf(program, music).count(u'\n'), 2);
    QCOMPARE(filesUnder(earlier).filter(historyFile), QStringList());
    QCOMPARE(filesUnder(current).filter(historyFile).size(), 1);

    // Both runs come back, the earlier one from the moved history.
    for (int undo = 0; undo < 2; ++undo) {
        const Outcome undone = runProgram(program, {u"--undo"_qs, music});
        QVERIFY2(undone.code == 0, qPrintable(undone.out + undone.err));
    }
    QCOMPARE(QDir(music).entryList(QDir::Files),
             (QStringList{u"01 A.mp3"_qs, u"02 B.mp3"_qs, u"03 C.mp3"_qs}));
}

// A record of a run that an earlier version left pending still makes the journal this user's,
// and settling the run removes it where it is.
void TestProgramNames::earlierPendingRunFoundAndSettled()
{
    const QString music = makeFolder();
    QVERIFY(!music.isEmpty());
    const platform::SyncedFolder folder(QFile::encodeName(music));
    QCOMPARE(renaming::rememberPendingRun(folder), 0);
    const QString earlier = dataHome() + u"/ORVENFR"_qs;
    QVERIFY(QDir().rename(programfolders::dataFolder(), earlier));
    QVERIFY(!QFileInfo::exists(renaming::pendingRunsDir()));

    QVERIFY(renaming::isPendingRun(folder));
    renaming::forgetPendingRun(folder);
    QVERIFY(!renaming::isPendingRun(folder));
    QCOMPARE(filesUnder(earlier), QStringList());
}

// The earlier data folder holds the program's records as much as the new one does.
void TestProgramNames::playlistNeverWrittenIntoEarlierRecords()
{
    const QString music = makeFolder();
    QVERIFY(!music.isEmpty());
    const QString earlier = dataHome() + u"/ORVENFR/rename-history"_qs;
    QVERIFY(QDir().mkpath(earlier));
    const QByteArray target = QFile::encodeName(earlier + u"/list.m3u8"_qs);
    const playlistexport::PlaylistResult result = playlistexport::writePlaylist(
        target, QFile::encodeName(music), {"01 A.mp3"}, text::English);
    QVERIFY(!result.ok);
    QVERIFY2(result.errorMessage.contains(u"a file of this program"_qs),
             qPrintable(result.errorMessage));
    QVERIFY(!QFileInfo::exists(QFile::decodeName(target)));
}

QTEST_GUILESS_MAIN(TestProgramNames)
#include "tst_programnames.moc"
