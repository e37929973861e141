/*
 * Tests two exporters. ExportBytes and ExportTrackList write a track list of number;title lines,
 * and writePlaylist writes an M3U8 playlist of names or of file addresses. The track list is
 * written in the Windows-1252 code page with CRLF line ends, unless one character falls outside
 * that code page; then the whole file becomes UTF-8 with a byte-order mark. A write replaces any
 * existing file, and a failed write leaves the old file and adds no other. The playlist tests use
 * a music folder whose name isn't valid UTF-8, with the playlist placed inside it, reached through
 * a link, beside it and below it.
 */
#include "core/PlaylistExport.h"
#include "core/TrackExport.h"

#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>

using trackexport::ExportBytes;
using trackexport::ExportTrackList;

// Registered so QFETCH can carry a track list through the data table.
Q_DECLARE_METATYPE(QList<TrackLine>)

namespace {

// Put in front of the expected bytes of each row that must fall back to UTF-8.
QByteArray utf8Bom()
{
    return QByteArray("\xEF\xBB\xBF");
}

// The music folder p/m\xFAsica (a name that is not valid UTF-8) with a subfolder "sub" and
// the files `names`; the link "lp" leads to "p".
QByteArray createMusicFolder(TestDir& dir, const QByteArrayList& names)
{
    const QByteArray music = dir.pathBytes() + "/p/m\xFAsica";
    // Made under a plain name through createDir, which takes a QString, then renamed with
    // std::rename to the exact raw bytes. lp links to p, so a second path reaches the same music
    // folder. An empty result tells the caller that setup failed.
    if (!dir.createDir(u"p/plain/sub"_qs) ||
        std::rename((dir.pathBytes() + "/p/plain").constData(), music.constData()) != 0 ||
        !QFile::link(dir.filePath(u"p"_qs), dir.filePath(u"lp"_qs)))
        return QByteArray();
    for (const QByteArray& name : names) {
        if (!dir.createRawFile("p/m\xFAsica/" + name))
            return QByteArray();
    }
    return music;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void exportBytes_data();
    void exportBytes();
    void exportReplacesExistingFile();
    void exportFailure_data();
    void exportFailure();
    void failedExportKeepsTheOldFile();
    void playlistLines_data();
    void playlistLines();
    void playlistFailure_data();
    void playlistFailure();
    void addressLines_data();
    void addressLines();
};

void TestExport::exportBytes_data()
{
    QTest::addColumn<QList<TrackLine>>("lines");
    QTest::addColumn<QByteArray>("expected");
    // The unnumbered row keeps an empty number field, so each line still has its semicolon and
    // ends in CRLF.
    QTest::newRow("numbered-and-unnumbered")
        << QList<TrackLine>{{u"00001"_qs, u"A"_qs}, {QString(), u"B"_qs}}
        << QByteArray("00001;A\r\n;B\r\n");
    // An empty list writes no bytes at all, not even a byte-order mark.
    QTest::newRow("empty-list") << QList<TrackLine>{} << QByteArray();
    QTest::newRow("latin-1-part") << QList<TrackLine>{{u"00002"_qs, u"Café"_qs}}
                                  << QByteArray("00002;Caf\xE9\r\n");
    // Each character that has a place in the code page is written as its single byte.
    QTest::newRow("windows-1252-high-bytes") << QList<TrackLine>{{QString(), u"€ ‘x’ … Œ ž"_qs}}
                                             << QByteArray(";\x80 \x91x\x92 \x85 \x8C \x9E\r\n");
    // One character outside the code page turns the whole file into UTF-8, even the lines that
    // would fit.
    QTest::newRow("outside-1252-makes-whole-file-utf8")
        << QList<TrackLine>{{u"00001"_qs, u"Café"_qs}, {u"00002"_qs, u"Ωmega"_qs}}
        << utf8Bom() + u"00001;Café\r\n00002;Ωmega\r\n"_qs.toUtf8();
    // U+0081 has no character in the code page, so it counts as outside and the file switches to
    // UTF-8.
    QTest::newRow("code-page-hole-is-outside") << QList<TrackLine>{{u"00001"_qs, u"a\u0081b"_qs}}
                                               << utf8Bom() + u"00001;a\u0081b\r\n"_qs.toUtf8();
    QTest::newRow("beyond-the-basic-plane") << QList<TrackLine>{{u"00001"_qs, u"Song 🎵"_qs}}
                                            << utf8Bom() + u"00001;Song 🎵\r\n"_qs.toUtf8();
    // A line feed or carriage return in a title becomes a space, so each track stays on one line.
    QTest::newRow("line-break-in-title-stays-one-line")
        << QList<TrackLine>{{u"00001"_qs, u"a\nb\rc"_qs}} << QByteArray("00001;a b c\r\n");
}

void TestExport::exportBytes()
{
    QFETCH(QList<TrackLine>, lines);
    QFETCH(QByteArray, expected);
    QCOMPARE(ExportBytes(lines), expected);
}

void TestExport::exportReplacesExistingFile()
{
    TestDir dir;
    // The old file is longer than the new text, so any leftover tail would show.
    QVERIFY(dir.createFile(u"list.txt"_qs, QByteArray(4096, 'x')));
    const trackexport::ExportResult result =
        ExportTrackList(dir.filePath(u"list.txt"_qs), {{u"00001"_qs, u"A"_qs}});
    QVERIFY2(result.ok, qPrintable(result.errorMessage));
    QCOMPARE(dir.read(u"list.txt"_qs), QByteArray("00001;A\r\n"));
    // No temporary or backup file is left beside the list.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"list.txt"_qs});
}

void TestExport::exportFailure_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing-folder") << u"missing/list.txt"_qs;
    // plain is a file, so it can't hold list.txt.
    QTest::newRow("folder-is-a-file") << u"plain/list.txt"_qs;
    QTest::newRow("target-is-a-folder") << u"folder"_qs;
}

void TestExport::exportFailure()
{
    QFETCH(QString, relativePath);
    TestDir dir;
    QVERIFY(dir.createFile(u"plain"_qs, "old"));
    QVERIFY(dir.createDir(u"folder"_qs));
    const QString path = dir.filePath(relativePath);
    const trackexport::ExportResult result = ExportTrackList(path, {{u"00001"_qs, u"A"_qs}});
    QVERIFY(!result.ok);
    // Whatever the cause, the message names the path it failed on.
    QVERIFY2(result.errorMessage.contains(path), qPrintable(result.errorMessage));
    // Nothing in the test folder is changed or added.
    QCOMPARE(dir.read(u"plain"_qs), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"folder"_qs, u"plain"_qs}));
}

// The file is replaced in one step: when the new text cannot be written next to it, the old
// list stays whole and no partial file is left.
void TestExport::failedExportKeepsTheOldFile()
{
    TestDir dir;
    QVERIFY(dir.createFile(u"locked/list.txt"_qs, "00001;Old\r\n"));
    const ReadOnlyFolder locked(dir.filePath(u"locked"_qs));
    // Where no folder can be made read-only for this user, the failure can't be forced, so the
    // test skips.
    if (!locked.isReadOnly())
        QSKIP("No folder this user cannot write into can be made here.");

    const trackexport::ExportResult result =
        ExportTrackList(locked.filePath(u"list.txt"_qs), {{u"00001"_qs, u"New"_qs}});
    QVERIFY(!result.ok);
    QVERIFY(!result.errorMessage.isEmpty());
    QCOMPARE(readRaw(QFile::encodeName(locked.filePath(u"list.txt"_qs))),
             QByteArray("00001;Old\r\n"));
    QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"list.txt"_qs});
}

void TestExport::playlistLines_data()
{
    QTest::addColumn<QByteArray>("playlistFolder");
    QTest::addColumn<bool>("relative");
    // A playlist in the music folder, even one reached through the link lp, holds bare names; one
    // anywhere else holds absolute paths.
    QTest::newRow("in-the-music-folder/names-alone") << QByteArray("p/m\xFAsica") << true;
    QTest::newRow("through-a-link/names-alone") << QByteArray("lp/m\xFAsica") << true;
    QTest::newRow("beside-it/absolute") << QByteArray("p") << false;
    // Even the music folder's own subfolder gets absolute paths, since the names aren't in it.
    QTest::newRow("in-its-subfolder/absolute") << QByteArray("p/m\xFAsica/sub") << false;
}

// Names are written as the file system's bytes, so a player finds a file whose name, or whose
// folder's name, is not valid UTF-8.
void TestExport::playlistLines()
{
    QFETCH(QByteArray, playlistFolder);
    QFETCH(bool, relative);
    // The names are not sorted, and the playlist must keep the order given; one name starts with
    // #.
    const QByteArrayList names{"00002 Caf\xE9.mp3", "00001 \xCE\xA9mega.mp3", "#3 Hash.mp3",
                               "00004 Intro.mp3"};
    TestDir dir;
    const QByteArray music = createMusicFolder(dir, names);
    QVERIFY(!music.isEmpty());
    const QByteArray path = dir.pathBytes() + '/' + playlistFolder + "/list.m3u8";

    const playlistexport::PlaylistResult result = playlistexport::writePlaylist(path, music, names);
    QVERIFY2(result.ok, qPrintable(result.errorMessage));
    const QByteArray prefix = relative ? QByteArray() : music + '/';
    // A bare name starting with # would read as an M3U comment, so it gets ./ in front; an
    // absolute path already starts with the folder.
    QCOMPARE(readRaw(path), "#EXTM3U\n" + prefix + names.at(0) + '\n' + prefix + names.at(1) +
                                '\n' + (relative ? "./" : prefix) + names.at(2) + '\n' + prefix +
                                names.at(3) + '\n');
}

void TestExport::playlistFailure_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QByteArray>("badName");
    QTest::addColumn<QString>("reason");
    // A name with a line break can't fit on one playlist line, so the whole playlist is refused.
    QTest::newRow("name-with-a-line-feed")
        << QByteArray("list.m3u8") << QByteArray("00001 A\nB.mp3") << u"line break"_qs;
    QTest::newRow("name-with-a-carriage-return")
        << QByteArray("list.m3u8") << QByteArray("00001 A\rB.mp3") << u"line break"_qs;
    QTest::newRow("missing-folder")
        << QByteArray("missing/list.m3u8") << QByteArray() << u"missing/list.m3u8"_qs;
    // A path ending in a slash names a folder, and sub already is one; both must fail without
    // touching sub.
    QTest::newRow("path-ends-in-a-slash")
        << QByteArray("sub/") << QByteArray() << u"names a folder"_qs;
    QTest::newRow("target-is-a-folder") << QByteArray("sub") << QByteArray() << u"sub"_qs;
}

// Nothing is written, the old playlist stays, and the message says why.
void TestExport::playlistFailure()
{
    QFETCH(QByteArray, playlist);
    QFETCH(QByteArray, badName);
    QFETCH(QString, reason);
    TestDir dir;
    QVERIFY(dir.createFile(u"list.m3u8"_qs, "#EXTM3U\nold.mp3\n"));
    QVERIFY(dir.createFile(u"sub/keep.mp3"_qs));
    QByteArrayList names{"00002 B.mp3"};
    // With no bad name, the failure must come from the playlist's path instead.
    if (!badName.isEmpty())
        names.append(badName);
    // The message language is fixed to English so the reason can be matched.
    const playlistexport::PlaylistResult result = playlistexport::writePlaylist(
        dir.pathBytes() + '/' + playlist, dir.pathBytes(), names, text::English);
    QVERIFY(!result.ok);
    QVERIFY2(result.errorMessage.contains(reason), qPrintable(result.errorMessage));
    QCOMPARE(dir.read(u"list.m3u8"_qs), QByteArray("#EXTM3U\nold.mp3\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"list.m3u8"_qs, u"sub"_qs}));
    // The content of sub is untouched too.
    QCOMPARE(QDir(dir.filePath(u"sub"_qs)).entryList(QDir::Files), QStringList{u"keep.mp3"_qs});
}

void TestExport::addressLines_data()
{
    QTest::addColumn<QByteArray>("playlistFolder");
    // How the music folder is named, and the folder its address must name.
    QTest::addColumn<QByteArray>("musicPath");
    QTest::addColumn<QByteArray>("addressed");
    QTest::newRow("in-the-music-folder")
        << QByteArray("p/m\xFAsica") << QByteArray("p/m\xFAsica") << QByteArray("p/m%FAsica");
    // From beside the music folder, the address still names the music folder itself.
    QTest::newRow("beside-it") << QByteArray("p") << QByteArray("p/m\xFAsica")
                               << QByteArray("p/m%FAsica");
    // "y" leads to "x/album", so "y/.." is "x": dropping the two names would give the test's
    // folder instead.
    QTest::newRow("through-a-link-and-dot-dot")
        << QByteArray("p") << QByteArray("y/./../album") << QByteArray("x/album");
}

// Every byte of the path but the unreserved ones is percent-encoded, the folder's too, so the
// address is plain ASCII whatever the names hold; a line break is no reason to refuse a name.
void TestExport::addressLines()
{
    QFETCH(QByteArray, playlistFolder);
    QFETCH(QByteArray, musicPath);
    QFETCH(QByteArray, addressed);
    const QByteArrayList names{"00002 Caf\xE9.mp3", "00001 \xCE\xA9mega.mp3", "#3 50%?.mp3",
                               "00004 A\nB.mp3", "a-z_A.Z~09.mp3"};
    TestDir dir;
    QVERIFY(!createMusicFolder(dir, names).isEmpty());
    QVERIFY(dir.createDir(u"x/album"_qs));
    // The same names are made under x/album, the folder that the link-and-dot-dot row's address
    // must reach.
    for (const QByteArray& name : names)
        QVERIFY(dir.createRawFile("x/album/" + name));
    // y links to x/album, so y/./.. resolves to x and y/./../album to x/album.
    QVERIFY(QFile::link(dir.filePath(u"x/album"_qs), dir.filePath(u"y"_qs)));
    const QByteArray path = dir.pathBytes() + '/' + playlistFolder + "/list.m3u8";

    // Addresses selects file URLs; the replacing mode and the empty argument before it are given
    // only to reach that last parameter.
    const playlistexport::PlaylistResult result = playlistexport::writePlaylist(
        path, dir.pathBytes() + '/' + musicPath, names, text::English,
        playlistexport::Replacing::PlaylistOnly, {}, playlistexport::Form::Addresses);
    QVERIFY2(result.ok, qPrintable(result.errorMessage));
    // A path with ".." is resolved, links and all; another is written as it was given.
    const QByteArray base = musicPath.contains("..")
                                ? QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath())
                                : dir.pathBytes();
    // The test folder's path is encoded with its slashes kept, while addressed is already given
    // encoded in the data.
    const QByteArray folder = "file://" + base.toPercentEncoding("/") + '/' + addressed + '/';
    // Space, #, % and ? are encoded, and so is the line feed in the fourth name; each non-ASCII
    // byte becomes %XX byte for byte; the last name holds only unreserved characters and stays as
    // it is.
    QCOMPARE(readRaw(path), "#EXTM3U\n" + folder + "00002%20Caf%E9.mp3\n" + folder +
                                "00001%20%CE%A9mega.mp3\n" + folder + "%233%2050%25%3F.mp3\n" +
                                folder + "00004%20A%0AB.mp3\n" + folder + "a-z_A.Z~09.mp3\n");
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
