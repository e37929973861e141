#include "tests/support/BatchRun.h"
#include "tests/support/TestDir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

// One MPEG-1 Layer III frame (128 kbit/s, 44.1 kHz, joint stereo) of silence: a header and
// zeroed side information and data, which every decoder plays.
QByteArray silentFrame()
{
    return QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(417 - 4, '\0');
}

// Names that a playlist line or an address gets wrong in one way or another: a name that is
// not valid UTF-8, UTF-8 beyond Latin-1, the bytes an address reserves, a comment's "#" and an
// option's "-" first, a tab, doubled and trailing blanks, a 255-byte name.
QByteArrayList albumNames()
{
    return {"01 Intro.mp3",
            "02 Caf\xE9.mp3",
            "03 \xC3\x87"
            "a va tr\xC3\xA8s bien.mp3",
            "#04 Hash first.mp3",
            "05 100% sure?.mp3",
            "06 Rock & Roll + More.mp3",
            "07 Don't (Stop) [Live].mp3",
            "08 a;b,c=d@e.mp3",
            "09 Back\\slash.mp3",
            "10 \xF0\x9F\x8E\xB5 Notes.mp3",
            "11 " + QByteArray(248, 'x') + ".mp3",
            "12 Tab\there.mp3",
            "-13 Dash first.mp3",
            "14  Two  blanks .mp3",
            "15 ~tilde_under-score.mp3"};
}

// What a player printed for an entry, as the file's path bytes: addresses are decoded.
QByteArray pathOf(const QByteArray& entry)
{
    return entry.startsWith("file://") ? QByteArray::fromPercentEncoding(entry.mid(7)) : entry;
}

// Each entry's name as far as it can be told: the last part of the path.
QByteArrayList namesOf(const QByteArrayList& entries)
{
    QByteArrayList names;
    for (const QByteArray& entry : entries) {
        const QByteArray path = pathOf(entry);
        names.append(path.mid(path.lastIndexOf('/') + 1));
    }
    return names;
}

struct PlayerRun
{
    bool finished = false;
    QByteArray output; // standard output and error together
};

PlayerRun runPlayer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    PlayerRun run;
    run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished)
        process.kill();
    run.output = process.readAll();
    return run;
}

// The text between `before` and `after` on each line that has both, in order.
QByteArrayList between(const QByteArray& output, const QByteArray& before, const QByteArray& after)
{
    QByteArrayList found;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype start = line.indexOf(before);
        const qsizetype end = line.lastIndexOf(after);
        if (start >= 0 && end >= start + before.size())
            found.append(line.mid(start + before.size(), end - start - before.size()));
    }
    return found;
}

// mpg123 names each file it decoded to its end.
QByteArrayList mpg123Played(const QByteArray& output)
{
    return namesOf(between(output, "Decoding of ", " finished."));
}

// mpv says "Playing:" for each file it opened and names the audio track it found in it.
QByteArrayList mpvPlayed(const QByteArray& output)
{
    QByteArrayList played;
    QByteArray opened;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("Playing: ")) {
            opened = line.mid(9);
        } else if (line.contains("(+) Audio") && !opened.isEmpty()) {
            played.append(opened);
            opened.clear();
        }
    }
    return namesOf(played);
}

// VLC's input says which address it opened; its own media library and the playlist are
// opened the same way.
QByteArrayList vlcPlayed(const QByteArray& output, const QByteArray& playlistPath)
{
    QByteArrayList played;
    for (const QByteArray& address :
         between(output, "main input debug: `", "' successfully opened")) {
        // "file://..." for a file, "file/directory://..." for the media library.
        const QByteArray path = pathOf("file://" + address.mid(address.indexOf("://") + 3));
        if (path != playlistPath && !path.endsWith(".xspf"))
            played.append(path);
    }
    return namesOf(played);
}

} // namespace

// Playlists exported in the order the user chose, played by the players a user has: each form
// is played whole, in order, by the players the README says read it.
class TestPlayerPlaylists : public QObject
{
    Q_OBJECT

private slots:
    void playsEveryEntryInOrder_data();
    void playsEveryEntryInOrder();
};

void TestPlayerPlaylists::playsEveryEntryInOrder_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<bool>("addresses");
    QTest::addColumn<bool>("inFolder"); // the playlist lies in the music folder
    QTest::newRow("mpg123/names/in-the-folder") << u"mpg123"_qs << false << true;
    QTest::newRow("mpg123/names/elsewhere") << u"mpg123"_qs << false << false;
    QTest::newRow("mpv/names/in-the-folder") << u"mpv"_qs << false << true;
    // Addresses are absolute wherever the playlist lies.
    QTest::newRow("mpv/addresses") << u"mpv"_qs << true << false;
    QTest::newRow("vlc/addresses") << u"cvlc"_qs << true << true;
}

void TestPlayerPlaylists::playsEveryEntryInOrder()
{
    QFETCH(QString, player);
    QFETCH(bool, addresses);
    QFETCH(bool, inFolder);
    const QString program = QStandardPaths::findExecutable(player);
    if (program.isEmpty())
        QSKIP(qPrintable(player + u" is not installed (tools/install-deps.sh installs it)"_qs));
    // VLC refuses to run as root: root runs it as the user nobody, who must reach the files.
    const bool asNobody =
        player == u"cvlc"_qs && runPlayer(u"id"_qs, {u"-u"_qs}).output.trimmed() == "0";
    const QString runuser = QStandardPaths::findExecutable(u"runuser"_qs);
    if (asNobody && runuser.isEmpty())
        QSKIP("VLC refuses root, and runuser is missing to run it as another user");

    TestDir dir;
    QVERIFY(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    // Sizes in an order of their own, a kilobyte apart and of a dozen frames at least, which
    // every player takes for an MP3 stream: the playlist follows "--order size", largest first.
    QVERIFY(dir.createDir(u"music"_qs));
    const QByteArrayList names = albumNames();
    QList<std::pair<int, QByteArray>> bySize;
    for (int i = 0; i < names.size(); ++i) {
        const int frames = 12 + 3 * ((i * 7) % int(names.size()));
        QVERIFY2(dir.createRawFile("music/" + names.at(i), silentFrame().repeated(frames)),
                 names.at(i).constData());
        bySize.append({frames, names.at(i)});
    }
    std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a > b; });
    QByteArrayList expected;
    for (const auto& entry : bySize)
        expected.append(entry.second);

    const QByteArray music = dir.pathBytes() + "/music";
    const QByteArray playlist = (inFolder ? music : dir.pathBytes()) + "/album.m3u8";
    const Outcome written = runBatch({"--preview", music, "--order", "size",
                                      addresses ? "--playlist-uris" : "--playlist", playlist});
    QVERIFY2(written.code == 0, qPrintable(written.err));
    const QString playlistName = QFile::decodeName(playlist);

    QByteArrayList played;
    if (player == u"mpg123"_qs) {
        const PlayerRun run = runPlayer(program, {u"-t"_qs, u"--list"_qs, playlistName});
        QVERIFY2(run.finished, run.output.constData());
        played = mpg123Played(run.output);
        // mpg123 reads every backslash of a playlist line as a folder separator (a playlist
        // from Windows), so no line can name such a file for it; the README says so.
        expected.removeIf([](const QByteArray& name) { return name.contains('\\'); });
    } else if (player == u"mpv"_qs) {
        const PlayerRun run = runPlayer(
            program, {u"--no-config"_qs, u"--ao=null"_qs, u"--ao-null-untimed"_qs, u"--vid=no"_qs,
                      u"--msg-level=all=error,cplayer=info"_qs, u"--playlist="_qs + playlistName});
        QVERIFY2(run.finished, run.output.constData());
        played = mpvPlayed(run.output);
    } else {
        // VLC keeps its own settings and media library under HOME: one of this test's.
        QVERIFY(dir.createDir(u"vlc-home"_qs));
        // Open to everyone, so that nobody can write there too.
        QVERIFY(QFile::setPermissions(dir.filePath(u"vlc-home"_qs), QFile::Permissions(0x7777)));
        const QStringList vlcArguments{u"HOME="_qs + dir.filePath(u"vlc-home"_qs),
                                       program,
                                       u"-I"_qs,
                                       u"dummy"_qs,
                                       u"--play-and-exit"_qs,
                                       u"--aout=dummy"_qs,
                                       u"--no-video"_qs,
                                       u"-vv"_qs,
                                       playlistName};
        if (asNobody &&
            !runPlayer(runuser, {u"-u"_qs, u"nobody"_qs, u"--"_qs, u"cat"_qs, playlistName})
                 .output.startsWith("#EXTM3U"))
            QSKIP("The user nobody cannot read this test's folder (a parent folder is closed to "
                  "others), so VLC cannot be run on it");
        const PlayerRun run =
            asNobody ? runPlayer(runuser, QStringList{u"-u"_qs, u"nobody"_qs, u"--"_qs, u"env"_qs} +
                                              vlcArguments)
                     : runPlayer(u"env"_qs, vlcArguments);
        QVERIFY2(run.finished, run.output.right(4000).constData());
        played = vlcPlayed(run.output, playlist);
    }
    if (played != expected) {
        qInfo("played:\n%s", played.join('\n').toPercentEncoding(" /\n").constData());
        qInfo("expected:\n%s", expected.join('\n').toPercentEncoding(" /\n").constData());
    }
    QCOMPARE(played, expected);
}

QTEST_GUILESS_MAIN(TestPlayerPlaylists)
#include "tst_playerplaylists.moc"
