#include "core/BatchMode.h"
#include "core/PlaylistExport.h"
#include "core/rename/RenameJournal.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// What a playlist may take the place of: a batch run refuses, before it renames anything,
// every target that is not free or a playlist, and whatever it writes replaces the old
// playlist whole, never through a link.
namespace {

const QString kJournal = QString::fromLatin1(renaming::RenameJournal::fileName());

// Each track holds its own name, so a test can tell where every file ended.
bool createTracks(TestDir& dir)
{
    return dir.createFile(u"01 t.mp3"_qs, "audio of 01 t") &&
           dir.createFile(u"02 u.mp3"_qs, "audio of 02 u");
}

// The folder's entries with what each holds: a file its bytes, a link its target, anything
// else its kind.
QMap<QString, QByteArray> entries(const TestDir& dir)
{
    QMap<QString, QByteArray> found;
    const QDir folder(dir.path());
    for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot))
        found.insert(info.fileName(), info.isSymLink() ? "link to " + info.symLinkTarget().toUtf8()
                                      : info.isDir()   ? QByteArray("folder")
                                      : info.isFile()  ? dir.read(info.fileName())
                                                       : QByteArray("special"));
    return found;
}

bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

} // namespace

class TestPlaylistTarget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The runs record themselves in the program's data folder: one of this test's own.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8() + "/data");
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8() + "/config");
    }

    void refusedTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("make"); // a command that makes the target
        const QString ofTheRun = u"a name the rename run reads or gives"_qs;
        QTest::newRow("a-new-name-of-the-run") << u"00001 01 t.mp3"_qs << ofTheRun << QStringList();
        QTest::newRow("an-old-name-of-the-run") << u"02 u.mp3"_qs << ofTheRun << QStringList();
        QTest::newRow("an-old-name-in-other-letters")
            << u"01 T.MP3"_qs << ofTheRun << QStringList();
        QTest::newRow("not-a-playlist") << u"notes.txt"_qs << u"not a playlist"_qs
                                        << QStringList{u"cp"_qs, u"@keep.txt"_qs, u"@notes.txt"_qs};
        QTest::newRow("empty-file") << u"empty.m3u8"_qs << u"not a playlist"_qs
                                    << QStringList{u"touch"_qs, u"@empty.m3u8"_qs};
        QTest::newRow("the-journal") << kJournal << u"a file of this program"_qs << QStringList();
        QTest::newRow("a-set-aside-journal")
            << kJournal + u".set-aside-20240101-120000"_qs << u"a file of this program"_qs
            << QStringList{u"cp"_qs, u"@list.m3u8"_qs,
                           u"@"_qs + kJournal + u".set-aside-20240101-120000"_qs};
        QTest::newRow("a-link-to-a-playlist")
            << u"link.m3u8"_qs << u"symbolic link"_qs
            << QStringList{u"ln"_qs, u"-s"_qs, u"list.m3u8"_qs, u"@link.m3u8"_qs};
        QTest::newRow("a-dangling-link")
            << u"dangling.m3u8"_qs << u"symbolic link"_qs
            << QStringList{u"ln"_qs, u"-s"_qs, u"nowhere"_qs, u"@dangling.m3u8"_qs};
        QTest::newRow("a-fifo") << u"fifo.m3u8"_qs << u"not a regular file"_qs
                                << QStringList{u"mkfifo"_qs, u"@fifo.m3u8"_qs};
        QTest::newRow("a-folder") << u"sub.m3u8"_qs << u"names a folder"_qs
                                  << QStringList{u"mkdir"_qs, u"@sub.m3u8"_qs};
        QTest::newRow("a-device") << u"null.m3u8"_qs << u"not a regular file"_qs
                                  << QStringList{u"mknod"_qs, u"-m"_qs, u"666"_qs, u"@null.m3u8"_qs,
                                                 u"c"_qs,     u"1"_qs,  u"3"_qs};
    }
    // Refused with exit code 2 and the file named; every entry of the folder stays as it was.
    void refusedTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QFETCH(QStringList, make);
        TestDir dir;
        QVERIFY(createTracks(dir));
        QVERIFY(dir.createFile(u"list.m3u8"_qs, "#EXTM3U\n01 t.mp3\n"));
        QVERIFY(dir.createFile(u"keep.txt"_qs, "the user's notes"));
        if (!make.isEmpty()) {
            // "@name" stands for a name in the folder.
            QStringList arguments = make.mid(1);
            for (QString& argument : arguments) {
                if (argument.startsWith(u'@'))
                    argument = dir.filePath(argument.mid(1));
            }
            if (!run(make.constFirst(), arguments) && make.constFirst() == u"mknod")
                QSKIP("device nodes can be made only by root");
            QVERIFY(QFileInfo(dir.filePath(target)).exists() ||
                    QFileInfo(dir.filePath(target)).isSymLink());
        }
        const QMap<QString, QByteArray> before = entries(dir);
        for (const QByteArray command : {"--rename", "--preview"}) {
            const Outcome outcome = runBatch(
                {command, dir.pathBytes(), "--playlist", QFile::encodeName(dir.filePath(target))});
            QCOMPARE(outcome.code, 2);
            QVERIFY2(outcome.err.contains(target) && outcome.err.contains(reason),
                     qPrintable(outcome.err));
            QVERIFY(outcome.out.isEmpty());
            QCOMPARE(entries(dir), before);
        }
    }

    // Written beside the old playlist and put in its place: a longer old one leaves nothing
    // behind, and a second name of the old file (a hard link) still holds the old list.
    void playlistReplacedWhole()
    {
        TestDir dir;
        QVERIFY(createTracks(dir));
        const QByteArray old = "#EXTM3U\n" + QByteArray(4096, 'x') + '\n';
        QVERIFY(dir.createFile(u"list.m3u8"_qs, old));
        QVERIFY(run(u"ln"_qs, {dir.filePath(u"list.m3u8"_qs), dir.filePath(u"other-name"_qs)}));
        const Outcome outcome = runBatch({"--rename", dir.pathBytes(), "--order", "name",
                                          "--playlist", dir.pathBytes() + "/list.m3u8"});
        QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
        QCOMPARE(dir.read(u"list.m3u8"_qs),
                 QByteArray("#EXTM3U\n00001 01 t.mp3\n00002 02 u.mp3\n"));
        QCOMPARE(dir.read(u"other-name"_qs), old);
        QCOMPARE(dir.read(u"00001 01 t.mp3"_qs), QByteArray("audio of 01 t"));
        QCOMPARE(dir.read(u"00002 02 u.mp3"_qs), QByteArray("audio of 02 u"));
        QCOMPARE(entries(dir).size(), 4);
    }

    // What stands under the name is looked at again when the playlist is put in place: a
    // playlist swapped for something else right before (here from the last question asked
    // before the move) is refused then, and what came is left as it is.
    void targetChangedAtTheLastMoment_data()
    {
        QTest::addColumn<bool>("existed");     // a playlist was there when the write began
        QTest::addColumn<QStringList>("make"); // what takes its place at the last moment
        QTest::addColumn<bool>("written");
        const QStringList link{u"ln"_qs, u"-s"_qs, u"@keep.txt"_qs, u"@list.m3u8"_qs};
        const QStringList fifo{u"mkfifo"_qs, u"@list.m3u8"_qs};
        const QStringList notes{u"cp"_qs, u"@keep.txt"_qs, u"@list.m3u8"_qs};
        const QStringList playlist{u"cp"_qs, u"@other.m3u8"_qs, u"@list.m3u8"_qs};
        for (const bool existed : {true, false}) {
            const char* before = existed ? "playlist-replaced-by" : "free-name-taken-by";
            QTest::addRow("%s-a-link", before) << existed << link << false;
            QTest::addRow("%s-a-fifo", before) << existed << fifo << false;
            QTest::addRow("%s-an-ordinary-file", before) << existed << notes << false;
            QTest::addRow("%s-another-playlist", before) << existed << playlist << true;
        }
    }
    void targetChangedAtTheLastMoment()
    {
        QFETCH(bool, existed);
        QFETCH(QStringList, make);
        QFETCH(bool, written);
        TestDir dir;
        QVERIFY(createTracks(dir));
        QVERIFY(dir.createFile(u"keep.txt"_qs, "the user's notes"));
        QVERIFY(dir.createFile(u"other.m3u8"_qs, "#EXTM3U\nsomewhere.mp3\n"));
        if (existed)
            QVERIFY(dir.createFile(u"list.m3u8"_qs, "#EXTM3U\nold.mp3\n"));
        bool changed = false;
        const auto changeTarget = [&] {
            if (changed)
                return false;
            changed = true;
            QFile::remove(dir.filePath(u"list.m3u8"_qs));
            QStringList arguments = make.mid(1);
            for (QString& argument : arguments) {
                if (argument.startsWith(u'@'))
                    argument = dir.filePath(argument.mid(1));
            }
            return !run(make.constFirst(), arguments);
        };
        const QByteArray path = dir.pathBytes() + "/list.m3u8";
        const playlistexport::PlaylistResult result = playlistexport::writePlaylist(
            path, dir.pathBytes(), {"01 t.mp3", "02 u.mp3"}, text::English,
            playlistexport::Replacing::PlaylistOnly, changeTarget);
        QVERIFY(changed);
        QCOMPARE(result.ok, written);
        if (written) {
            QCOMPARE(dir.read(u"list.m3u8"_qs), QByteArray("#EXTM3U\n01 t.mp3\n02 u.mp3\n"));
        } else {
            QVERIFY2(result.errorMessage.contains(u"list.m3u8"_qs),
                     qPrintable(result.errorMessage));
            const QFileInfo info(dir.filePath(u"list.m3u8"_qs));
            QCOMPARE(info.isSymLink(), make.constFirst() == u"ln");
            if (make.constFirst() == u"cp")
                QCOMPARE(dir.read(u"list.m3u8"_qs), QByteArray("the user's notes"));
        }
        QCOMPARE(dir.read(u"keep.txt"_qs), QByteArray("the user's notes"));
        QCOMPARE(entries(dir).size(), 5); // the tracks, the notes, the two lists: nothing else
    }

    // On a FAT volume, which cannot swap two names, the old playlist is still replaced whole
    // and a track is still refused under a name that differs from it only in letter case.
    void fatVolume()
    {
        const FuseVolume volume(FuseVolume::Kind::Fat);
        if (!volume.isMounted())
            QSKIP(volume.skipReason());
        const QByteArray music = QFile::encodeName(volume.path());
        for (const char* name : {"01 t.mp3", "02 u.mp3"}) {
            QFile track(volume.filePath(QString::fromLatin1(name)));
            QVERIFY(track.open(QIODevice::WriteOnly) && track.write(name) > 0);
        }
        QFile old(volume.filePath(u"list.m3u8"_qs));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("#EXTM3U\n" + QByteArray(3000, 'x')));
        old.close();
        Outcome outcome = runBatch(
            {"--rename", music, "--order", "name", "--playlist", music + "/00001 01 T.MP3"});
        QCOMPARE(outcome.code, 2);
        outcome =
            runBatch({"--rename", music, "--order", "name", "--playlist", music + "/list.m3u8"});
        QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
        QCOMPARE(readRaw(music + "/list.m3u8"),
                 QByteArray("#EXTM3U\n00001 01 t.mp3\n00002 02 u.mp3\n"));
        QCOMPARE(readRaw(music + "/00001 01 t.mp3"), QByteArray("01 t.mp3"));
        QCOMPARE(QDir(volume.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                     .size(),
                 3);
    }

    // The window's save dialog has asked before an ordinary file is replaced; a file of the
    // list, the program's own files and what is not a regular file are refused all the same.
    void windowReplacesOnlyOrdinaryFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("an-ordinary-file") << u"keep.txt"_qs << true;
        QTest::newRow("a-new-file") << u"new.m3u8"_qs << true;
        QTest::newRow("a-file-of-the-list") << u"01 t.mp3"_qs << false;
        QTest::newRow("the-journal") << kJournal << false;
        QTest::newRow("a-link") << u"link.m3u8"_qs << false;
        QTest::newRow("a-fifo") << u"fifo.m3u8"_qs << false;
    }
    void windowReplacesOnlyOrdinaryFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, replaced);
        TestDir dir;
        QVERIFY(createTracks(dir));
        QVERIFY(dir.createFile(u"keep.txt"_qs, "the user's notes"));
        QVERIFY(
            run(u"ln"_qs, {u"-s"_qs, dir.filePath(u"keep.txt"_qs), dir.filePath(u"link.m3u8"_qs)}));
        QVERIFY(run(u"mkfifo"_qs, {dir.filePath(u"fifo.m3u8"_qs)}));
        const QMap<QString, QByteArray> before = entries(dir);
        const playlistexport::PlaylistResult result = playlistexport::writePlaylist(
            QFile::encodeName(dir.filePath(target)), dir.pathBytes(), {"01 t.mp3", "02 u.mp3"},
            text::English, playlistexport::Replacing::AnyRegularFile);
        QCOMPARE(result.ok, replaced);
        if (!replaced) {
            QVERIFY2(result.errorMessage.contains(target), qPrintable(result.errorMessage));
            QCOMPARE(entries(dir), before);
            return;
        }
        QCOMPARE(dir.read(target), QByteArray("#EXTM3U\n01 t.mp3\n02 u.mp3\n"));
        QMap<QString, QByteArray> after = entries(dir);
        after.remove(target);
        QMap<QString, QByteArray> expected = before;
        expected.remove(target);
        QCOMPARE(after, expected);
    }

    void numberValues_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("parsed"); // -1: refused
        for (const QByteArray option : {"--start", "--increment"}) {
            const auto row = [&](const char* name, const QByteArray& value, qint64 parsed) {
                QTest::addRow("%s/%s", option.constData() + 2, name) << option << value << parsed;
            };
            row("hexadecimal", "0x10", -1);
            row("dollar-hexadecimal", "$A", -1);
            row("leading-blank", " 5", -1);
            row("trailing-blank", "5 ", -1);
            row("plus-sign", "+5", -1);
            row("empty", "", -1);
            row("exponent", "1e3", -1);
            row("other-script-digit", "\xd9\xa3", -1);
            row("too-large", "100000", -1);
            row("far-too-large", "99999999999999999999999", -1);
            row("largest", "99999", 99999);
            row("leading-zeros", "00007", 7);
        }
        QTest::newRow("start/zero") << QByteArray("--start") << QByteArray("0") << 0LL;
        QTest::newRow("increment/zero") << QByteArray("--increment") << QByteArray("0") << -1LL;
        QTest::newRow("start/minus-zero") << QByteArray("--start") << QByteArray("-0") << -1LL;
    }
    // Decimal digits only; anything else is refused with exit code 2 and the value shown.
    void numberValues()
    {
        QFETCH(QByteArray, option);
        QFETCH(QByteArray, value);
        QFETCH(qint64, parsed);
        const QByteArrayList arguments{"--preview", "/m", option, value};
        const batchmode::Options options = batchmode::parseArguments(arguments);
        if (parsed >= 0) {
            QVERIFY2(options.error.isEmpty(), qPrintable(options.error));
            QCOMPARE(option == "--start" ? options.start : options.increment, parsed);
            return;
        }
        QVERIFY(!options.error.isEmpty());
        const Outcome outcome = runBatch(arguments);
        QCOMPARE(outcome.code, 2);
        QVERIFY2(outcome.err.contains(u"must be a number"_qs) &&
                     outcome.err.contains(u'"' + QString::fromUtf8(value) + u'"'),
                 qPrintable(outcome.err));
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestPlaylistTarget)
#include "tst_playlisttarget.moc"
