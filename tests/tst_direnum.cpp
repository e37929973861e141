/*
 * Checks the platform folder listing: the byte-wise wildcard matcher, the entries
 * enumerateDirectory returns with their attributes, sizes, times and identities, the threaded
 * enumerateEachShared, enumerateSubfolders, SyncedFolder and lastSegment. Most tests build a fresh
 * TestDir holding raw byte names, links, fifos and folders. FuseVolume supplies a damaged ext2
 * volume and a FAT volume, and those tests skip when it cannot mount them. The helpers list, find
 * and names let each test list a folder and compare results as one sorted, space-separated string,
 * whatever order the file system returns.
 */
#include "platform/DirEnum.h"
#include "platform/PathSegment.h"
#include "platform/SyncedFolder.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::DirEntry;

namespace {

// Lists the test folder with the given pattern. The success flag is dropped, so a failure shows
// only as missing entries.
std::vector<DirEntry> list(const TestDir& dir, const QByteArray& pattern = "*")
{
    std::vector<DirEntry> entries;
    platform::enumerateDirectory(dir.pathBytes(), pattern, entries);
    return entries;
}

// Returns a pointer into entries, which stays valid only while that vector is unchanged. It gives
// null when no entry has exactly that name.
const DirEntry* find(const std::vector<DirEntry>& entries, const QByteArray& name)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&name](const DirEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

// Takes the vector by value, so sorting leaves the caller's order alone. Names are sorted as raw
// bytes, joined by spaces and trimmed at the end, which gives an empty array when there are no
// entries.
QByteArray names(std::vector<DirEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    QByteArray out;
    for (const DirEntry& e : entries)
        out += e.name + ' ';
    return out.trimmed();
}

} // namespace

class TestDirEnum : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix these rules. Letters fold case only in ASCII: "SONG.MP3" matches "*.mp3", but a
    // non-ASCII ending must match byte for byte. "?" takes exactly one byte, even one that is not
    // UTF-8. "*" may take nothing, so "*" matches "" and "*.mp3" matches ".mp3". A dot is literal.
    // Wildcard characters inside a name are plain characters that only a pattern wildcard can
    // stand for.
    void wildcards_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("match");

        QTest::newRow("star-ext/upper-case-name")
            << QByteArray("*.mp3") << QByteArray("SONG.MP3") << true;
        QTest::newRow("star-ext/other-ext")
            << QByteArray("*.mp3") << QByteArray("song.mp4") << false;
        QTest::newRow("star-ext/second-ext")
            << QByteArray("*.mp3") << QByteArray("a.mp3.bak") << false;
        // "a.mp3.mp3" matches because the "*" takes "a.mp3". "a.mp3.bak" fails because the name
        // must end in ".mp3".
        QTest::newRow("star-ext/double-ext")
            << QByteArray("*.mp3") << QByteArray("a.mp3.mp3") << true;
        QTest::newRow("star-ext/bare-ext") << QByteArray("*.mp3") << QByteArray(".mp3") << true;
        QTest::newRow("star-ext/shorter-name") << QByteArray("*.mp3") << QByteArray("mp3") << false;
        QTest::newRow("star-ext/mixed-case") << QByteArray("*.Mp3") << QByteArray("a.mP3") << true;
        QTest::newRow("star-ext/dot-differs")
            << QByteArray("*.mp3") << QByteArray("a_mp3") << false;
        QTest::newRow("star-ext/non-ascii-ending-exact")
            << QByteArray("*\xc3\xa9") << QByteArray("caf\xc3\xa9") << true;
        QTest::newRow("star-ext/non-ascii-ending-not-folded")
            << QByteArray("*\xc3\xa9") << QByteArray("CAF\xc3\x89") << false;
        QTest::newRow("star-ext/empty-name") << QByteArray("*.mp3") << QByteArray("") << false;
        QTest::newRow("star-star-ext") << QByteArray("**.mp3") << QByteArray("x.mp3") << true;
        QTest::newRow("star-ext-question") << QByteArray("*.mp?") << QByteArray("a.MP4") << true;
        QTest::newRow("question/one-char") << QByteArray("a?c") << QByteArray("aXc") << true;
        QTest::newRow("question/no-char") << QByteArray("a?c") << QByteArray("ac") << false;
        QTest::newRow("question/two-chars") << QByteArray("a?c") << QByteArray("aXYc") << false;
        QTest::newRow("question/trailing") << QByteArray("0000?") << QByteArray("00001") << true;
        QTest::newRow("star/empty-name") << QByteArray("*") << QByteArray("") << true;
        QTest::newRow("star-star/dots") << QByteArray("*.*") << QByteArray("noext") << false;
        // Backtracking: in "xaYbZb" the first "*" takes "x" and the "a" matches. The second "*"
        // must then grow past the first "b", taking "YbZ", so that the pattern's "b" meets the
        // last byte. "xaYbZ" has no final "b" and fails.
        QTest::newRow("backtrack") << QByteArray("*a*b") << QByteArray("xaYbZb") << true;
        QTest::newRow("backtrack/fails") << QByteArray("*a*b") << QByteArray("xaYbZ") << false;
        QTest::newRow("non-ascii-not-folded")
            << QByteArray("\xc3\xa9*") << QByteArray("\xc3\x89t\xc3\xa9") << false;
        QTest::newRow("invalid-utf8-byte") << QByteArray("?.mp3") << QByteArray("\xff.MP3") << true;
        QTest::newRow("star-in-name/alone") << QByteArray("*.mp3") << QByteArray("*.mp3") << true;
        QTest::newRow("star-in-name/two") << QByteArray("*.mp3") << QByteArray("**.mp3") << true;
        QTest::newRow("star-in-name/with-other-wildcard-letters")
            << QByteArray("*.mp3") << QByteArray("*?[.mp3") << true;
        QTest::newRow("star-in-name/inside")
            << QByteArray("*.mp3") << QByteArray("a*b.mp3") << true;
        QTest::newRow("star-in-name/then-letters")
            << QByteArray("*b.mp3") << QByteArray("*xb.MP3") << true;
        QTest::newRow("star-in-name/other-ext")
            << QByteArray("*.mp3") << QByteArray("*.mp4") << false;
        QTest::newRow("star-in-name/no-wildcard-for-the-pattern")
            << QByteArray("a.mp3") << QByteArray("*.mp3") << false;
        QTest::newRow("question-in-name/no-wildcard-for-the-pattern")
            << QByteArray("ab") << QByteArray("a?") << false;
    }

    // Calls the matcher directly, with no folder involved.
    void wildcards()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, name);
        QFETCH(bool, match);
        QCOMPARE(platform::wildcardMatch(pattern, name), match);
    }

    void listsNamesThatAreNotUtf8()
    {
        TestDir dir;
        const QByteArray raw("Caf\xe9 01.mp3");
        QVERIFY(dir.createRawFile(raw, "abc"));
        // The upper-case pattern still finds the lower-case ".mp3" name, and the entry keeps the
        // raw bytes. Only displayName turns the byte that is not UTF-8 into a replacement
        // character.
        const std::vector<DirEntry> entries = list(dir, "*.MP3");
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front().name, raw);
        QCOMPARE(entries.front().size, qint64(3));
        const QString shown = platform::displayName(raw);
        QVERIFY(shown.contains(QChar::ReplacementCharacter));
        QVERIFY(shown.startsWith(QStringLiteral("Caf")));
    }

    void listsNamesBeginningWithAStar()
    {
        TestDir dir;
        for (const QByteArray name : {"*?[.mp3", "**.mp3", "*.mp3", "a*b.mp3", "*.txt"})
            QVERIFY(dir.createRawFile(name));
        std::vector<DirEntry> entries;
        QVERIFY(platform::enumerateDirectory(dir.pathBytes(), "*.mp3", entries));
        // Names sort by byte value: "*" comes before ".", "." before "?", and all three before
        // letters, which gives this order. "*.txt" is left out by its extension.
        QCOMPARE(names(entries), QByteArray("**.mp3 *.mp3 *?[.mp3 a*b.mp3"));
    }

    // A failed status call inside the loop leaves errno set; the end of the folder must still
    // read as the end, not as a failure.
    void danglingLinksLeaveTheListingWhole()
    {
        // Each link points at "gone", which never exists. The listing must still return true and
        // show the three links beside "." and "..".
        TestDir dir;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(name)));
        QVERIFY(dir.createFile(QStringLiteral("d.mp3")));
        std::vector<DirEntry> entries;
        QVERIFY(platform::enumerateDirectory(dir.pathBytes(), "*", entries));
        QCOMPARE(names(entries), QByteArray(". .. a b c d.mp3"));
    }

    void damagedFolderIsAFailure()
    {
        const FuseVolume volume(FuseVolume::Kind::DamagedExt2);
        // Skips with the helper's own reason when the volume could not be mounted.
        if (!volume.isMounted())
            QSKIP(volume.skipReason());
        // encodeName turns the QString path into the local 8-bit bytes that the platform calls
        // take.
        const QByteArray damaged = QFile::encodeName(volume.filePath(FuseVolume::damagedFolder()));
        // The volume itself reads; only the damaged folder does not.
        std::vector<DirEntry> entries;
        QVERIFY(platform::enumerateDirectory(QFile::encodeName(volume.path()), "*", entries));
        QVERIFY(find(entries, FuseVolume::damagedFolder().toUtf8()));
        std::vector<QByteArray> allNames;
        // Afterwards entries still holds the volume's own listing, so a failed call does not clear
        // it. allNames must stay empty, because no name from a partly read folder may be handed
        // out.
        QVERIFY(!platform::enumerateDirectory(damaged, "*", entries, nullptr, &allNames));
        QVERIFY(find(entries, FuseVolume::damagedFolder().toUtf8()));
        QVERIFY2(allNames.empty(), "names of a folder read in part were handed out");
        bool handedOut = false;
        // The same rule applies to the threaded listing with two threads: it returns false and the
        // callback never runs.
        QVERIFY(!platform::enumerateEachShared(damaged, "*", 2,
                                               [&handedOut](DirEntry&&) { handedOut = true; }));
        QVERIFY2(!handedOut, "entries of a folder read in part were handed out");

        // The folder opens, so the failure shows only when its names are read. readNames returns
        // the error number, and sysErrorText must have a message for it.
        const platform::SyncedFolder folder(damaged);
        QVERIFY(folder.isOpen());
        std::vector<QByteArray> names;
        const int error = folder.readNames(&names);
        QVERIFY2(error != 0, "a folder that cannot be read was taken as read");
        QVERIFY(!platform::sysErrorText(error).isEmpty());
    }

    // The status calls shared among threads list what one thread lists, in the same order,
    // with the same values; a folder that cannot be read hands out nothing.
    void sharedStatusCalls_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<QByteArray>("pattern");
        // The rows use one to three threads, plus a pattern that differs in case from the ".mp3"
        // names, so the threaded listing also goes through the case-folding match.
        QTest::newRow("one-thread") << 1 << QByteArray("*");
        QTest::newRow("two-threads") << 2 << QByteArray("*");
        QTest::newRow("three-threads-mp3") << 3 << QByteArray("*.MP3");
    }
    void sharedStatusCalls()
    {
        QFETCH(int, threads);
        QFETCH(QByteArray, pattern);
        TestDir dir;
        // 3 * 4096 + 5 = 12293 files, not a whole multiple of 4096. Names with a non-zero i % 3
        // end in ".mp3" (i = 1, 2, 4, 5, and so on), and each file holds i % 7 bytes, so sizes run
        // from 0 to 6.
        for (int i = 0; i < 3 * 4096 + 5; ++i) {
            const QByteArray name = QByteArray::number(i) + (i % 3 ? ".mp3" : ".txt");
            QVERIFY(dir.createRawFile(name, QByteArray(i % 7, 'x')));
        }
        // These edge entries all end in ".mp3", so the "*.MP3" row meets them too: a name that is
        // not UTF-8, a 255-byte name (251 bytes plus ".mp3"), a folder, a fifo, a dangling link
        // and a link to a folder.
        QVERIFY(dir.createRawFile("\xff not UTF-8.mp3"));
        QVERIFY(dir.createRawFile(QByteArray(251, 'z') + ".mp3"));
        QVERIFY(dir.createDir(QStringLiteral("folder.mp3")));
        QCOMPARE(::mkfifo((dir.pathBytes() + "/fifo.mp3").constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                            dir.filePath(QStringLiteral("dangling.mp3"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("folder.mp3")),
                            dir.filePath(QStringLiteral("to folder.mp3"))));

        std::vector<DirEntry> expected;
        QVERIFY(platform::enumerateDirectory(dir.pathBytes(), pattern, expected));
        std::vector<DirEntry> shared;
        // error starts at -1, so reading 0 afterwards shows that the call wrote it.
        int error = -1;
        QVERIFY(platform::enumerateEachShared(
            dir.pathBytes(), pattern, threads,
            [&shared](DirEntry&& entry) {
                // Copies the name's bytes into a new array, so the stored entry owns its data
                // whatever buffer the shared listing passed in.
                entry.name = QByteArray(entry.name.constData(), entry.name.size());
                shared.push_back(std::move(entry));
            },
            &error));
        QCOMPARE(error, 0);
        QCOMPARE(shared.size(), expected.size());
        // Entry i must equal entry i of the single-threaded listing in every field compared, so
        // the threads must keep the listing's order.
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(shared[i].name, expected[i].name);
            QCOMPARE(shared[i].attributes, expected[i].attributes);
            QCOMPARE(shared[i].size, expected[i].size);
            QCOMPARE(shared[i].mtimeNsec, expected[i].mtimeNsec);
            QCOMPARE(shared[i].special, expected[i].special);
            QCOMPARE(shared[i].inode, expected[i].inode);
            QCOMPARE(shared[i].birthNsec, expected[i].birthNsec);
        }

        bool handedOut = false;
        // A missing folder reports through the error out-parameter, which fileErrorOf maps to
        // NotFound, and no entry reaches the callback.
        QVERIFY(!platform::enumerateEachShared(
            dir.pathBytes() + "/missing", "*", threads,
            [&handedOut](DirEntry&&) { handedOut = true; }, &error));
        QCOMPARE(platform::fileErrorOf(error), platform::FileError::NotFound);
        QVERIFY(!handedOut);
    }

    void reportsDotEntriesAndFolders()
    {
        TestDir dir;
        QVERIFY(dir.createDir(QStringLiteral("sub")));
        QVERIFY(dir.createFile(QStringLiteral("a.txt")));
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("link"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                            dir.filePath(QStringLiteral("dangling"))));
        const std::vector<DirEntry> entries = list(dir);
        QCOMPARE(names(entries), QByteArray(". .. a.txt dangling link sub"));
        // A link to a folder gets the directory attribute from its target, while a dangling link
        // does not. "." and ".." are not hidden even though they start with a dot. A folder's size
        // is reported as 0.
        QVERIFY(find(entries, "sub")->attributes & platform::AttrDirectory);
        QVERIFY(find(entries, "link")->attributes & platform::AttrDirectory);
        QVERIFY(find(entries, "a.txt")->attributes & platform::AttrArchive);
        QVERIFY(!(find(entries, "dangling")->attributes & platform::AttrDirectory));
        QVERIFY(!(find(entries, ".")->attributes & platform::AttrHidden));
        QVERIFY(!(find(entries, "..")->attributes & platform::AttrHidden));
        QCOMPARE(find(entries, "sub")->size, qint64(0));
    }

    // The folder tree asks for subfolders alone: links to folders count, nothing else does,
    // whatever name they have; each comes as the whole listing gives it.
    void subfoldersOnly()
    {
        TestDir dir;
        QVERIFY(dir.createDir(QStringLiteral("sub")));
        // This folder's name begins with a byte that is not UTF-8, so it is made from raw bytes
        // through mkdir.
        QCOMPARE(::mkdir((dir.pathBytes() + "/\xff folder").constData(), 0755), 0);
        QVERIFY(dir.createFile(QStringLiteral("a.mp3")));
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("link"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.mp3")),
                            dir.filePath(QStringLiteral("file link"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                            dir.filePath(QStringLiteral("dangling"))));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        std::vector<DirEntry> folders;
        // error starts at -1, so reading 0 afterwards shows that the call wrote it.
        int error = -1;
        QVERIFY(platform::enumerateSubfolders(dir.pathBytes(), folders, &error));
        QCOMPARE(error, 0);
        // Only the real folders and the link to a folder remain; the file, the file link, the
        // dangling link and the fifo are dropped. The name beginning with byte 0xff sorts last.
        QCOMPARE(names(folders), QByteArray("link sub \xff folder"));
        const std::vector<DirEntry> all = list(dir);
        // Each folder entry must carry the same attributes and modification time as in the full
        // listing, so both paths describe a folder the same way.
        for (const DirEntry& folder : folders) {
            const DirEntry* same = find(all, folder.name);
            QVERIFY(same);
            QCOMPARE(folder.attributes, same->attributes);
            QCOMPARE(folder.mtimeNsec, same->mtimeNsec);
        }

        // On failure the output vector keeps what it held, and error is set to a non-zero value.
        std::vector<DirEntry> untouched{DirEntry{"kept", 0, 0, 0, false}};
        QVERIFY(!platform::enumerateSubfolders(dir.pathBytes() + "/none", untouched, &error));
        QVERIFY(error != 0);
        QCOMPARE(names(untouched), QByteArray("kept"));
    }

    // A volume whose reads may give no entry types still tells its folders from its files.
    void subfoldersOnFat()
    {
        const FuseVolume volume(FuseVolume::Kind::Fat);
        if (!volume.isMounted())
            QSKIP(volume.skipReason());
        // The file created beside "Album" must not show up as a folder.
        QVERIFY(QDir(volume.path()).mkdir(QStringLiteral("Album")));
        QFile file(volume.filePath(QStringLiteral("a.mp3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        std::vector<DirEntry> folders;
        QVERIFY(platform::enumerateSubfolders(QFile::encodeName(volume.path()), folders));
        QCOMPARE(names(folders), QByteArray("Album"));
    }

    void allNamesWhateverThePattern_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("matched");
        // With "*" the entries include ".", ".." and ".hidden", so a star matches a leading dot.
        QTest::newRow("every-name")
            << QByteArray("*") << QByteArray(". .. .hidden a.txt b.mp3 sub \xff.mp3");
        QTest::newRow("mp3-only") << QByteArray("*.mp3") << QByteArray("b.mp3 \xff.mp3");
        QTest::newRow("no-match") << QByteArray("*.wav") << QByteArray();
    }

    // The names that tell which targets are taken come from the same read as the rows, so they
    // must hold what the pattern left out.
    void allNamesWhateverThePattern()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, matched);
        TestDir dir;
        QVERIFY(dir.createDir(QStringLiteral("sub")));
        for (const QByteArray name : {".hidden", "a.txt", "b.mp3", "\xff.mp3"})
            QVERIFY(dir.createRawFile(name, "x"));
        std::vector<DirEntry> entries;
        // allNames starts with a stale name that must be gone afterwards, because the call
        // replaces the contents. The result never holds "." or "..", but it holds every other name
        // whatever the pattern, including "sub" and "a.txt" that "*.mp3" leaves out.
        std::vector<QByteArray> allNames{"left from before"};
        QVERIFY(
            platform::enumerateDirectory(dir.pathBytes(), pattern, entries, nullptr, &allNames));
        QCOMPARE(names(entries), matched);
        std::sort(allNames.begin(), allNames.end());
        QCOMPARE(allNames,
                 (std::vector<QByteArray>{".hidden", "a.txt", "b.mp3", "sub", "\xff.mp3"}));
    }

    void missingFolderFails()
    {
        TestDir dir;
        std::vector<DirEntry> entries;
        std::vector<QByteArray> allNames;
        // Both outputs must stay empty when the folder is missing.
        QVERIFY(!platform::enumerateDirectory(dir.pathBytes() + "/none", "*", entries, nullptr,
                                              &allNames));
        QVERIFY(entries.empty());
        QVERIFY(allNames.empty());
    }

    void acceptsTrailingSeparator()
    {
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("x.mp3")));
        std::vector<DirEntry> entries;
        // A trailing "/" on the folder path must still find the same single entry.
        QVERIFY(platform::enumerateDirectory(dir.pathBytes() + '/', "*.mp3", entries));
        QCOMPARE(names(entries), QByteArray("x.mp3"));
    }

    void attributes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("foreignOwner");
        QTest::addColumn<uint>("expected");

        // Archive is set in every row; ReadOnly comes from the mode and Hidden from a leading dot.
        const uint a = platform::AttrArchive;
        const uint r = platform::AttrReadOnly;
        const uint h = platform::AttrHidden;
        QTest::newRow("writable") << QByteArray("w.mp3") << 0644 << false << a;
        QTest::newRow("read-only-owner") << QByteArray("r.mp3") << 0444 << false << (a | r);
        QTest::newRow("hidden") << QByteArray(".h.mp3") << 0644 << false << (a | h);
        QTest::newRow("hidden-read-only") << QByteArray(".hr") << 0400 << false << (a | h | r);
        // With the file given to user and group 54321, only the others' write bit decides. 0606
        // has that bit, so the file counts as writable. 0664 lacks it, so the file reads as
        // read-only even though the test runs as root.
        QTest::newRow("foreign/others-may-write") << QByteArray("o.mp3") << 0606 << true << a;
        QTest::newRow("foreign/only-owner-and-group-write")
            << QByteArray("g.mp3") << 0664 << true << (a | r);
    }

    void attributes()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        QFETCH(bool, foreignOwner);
        QFETCH(uint, expected);
        TestDir dir;
        QVERIFY(dir.createRawFile(name));
        const QByteArray path = dir.pathBytes() + '/' + name;
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        if (foreignOwner) {
            // Changing a file's owner needs root, so the foreign-owner rows skip otherwise.
            if (::geteuid() != 0)
                QSKIP("giving a file to another user needs root");
            QCOMPARE(::chown(path.constData(), 54321, 54321), 0);
        }
        // The file's own name is the pattern, so exactly one entry must match.
        const std::vector<DirEntry> entries = list(dir, name);
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(uint(entries.front().attributes), expected);
    }

    // The listing's one status call gives a regular file's identity, and nothing else one: a
    // link's inode is the link's, not the file a run would find under the name.
    void identityOfRegularFilesOnly_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("identified");
        QTest::newRow("regular-file") << QByteArray("file") << true;
        QTest::newRow("link-to-a-file") << QByteArray("link") << false;
        QTest::newRow("dangling-link") << QByteArray("dangling") << false;
        QTest::newRow("fifo") << QByteArray("fifo") << false;
        QTest::newRow("folder") << QByteArray("folder") << false;
    }

    void identityOfRegularFilesOnly()
    {
        QFETCH(QByteArray, kind);
        QFETCH(bool, identified);
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("target.bin"), "12345"));
        const QByteArray path = dir.pathBytes() + "/x.mp3";
        const QByteArray target = dir.pathBytes() + "/target.bin";
        if (kind == "file")
            QVERIFY(dir.createFile(QStringLiteral("x.mp3"), "abc"));
        else if (kind == "link")
            QCOMPARE(::symlink(target.constData(), path.constData()), 0);
        else if (kind == "dangling")
            QCOMPARE(::symlink("gone", path.constData()), 0);
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        else
            QVERIFY(dir.createDir(QStringLiteral("x.mp3")));
        struct stat own;
        // lstat gives the inode of the entry itself, not of a link's target. Only the regular
        // file's entry may carry that inode; every other kind reports 0, with birthKnown false.
        QCOMPARE(::lstat(path.constData(), &own), 0);
        const std::vector<DirEntry> entries = list(dir, "x.mp3");
        QCOMPARE(entries.size(), size_t(1));
        const DirEntry& entry = entries.front();
        QCOMPARE(entry.inode, identified ? quint64(own.st_ino) : quint64(0));
        if (!identified)
            QVERIFY(!entry.birthKnown);
        // Shown as what it leads to, as before.
        if (kind == "link")
            QCOMPARE(entry.size, qint64(5));
    }

    void reportsSizesBeyond4GiB()
    {
        TestDir dir;
        const QByteArray path = dir.pathBytes() + "/big.mp3";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        // 5 * 2^30 + 7 = 5368709127 bytes, more than 32 bits can hold, so a size cut to 32 bits
        // would show here.
        const qint64 size = 5LL * 1024 * 1024 * 1024 + 7;
        // ftruncate grows the file without writing any data. The descriptor is closed before the
        // skip check, so it is released on both paths.
        const bool grown = ::ftruncate(fd, off_t(size)) == 0;
        ::close(fd);
        if (!grown)
            QSKIP("the temporary folder's file system refuses a sparse 5 GiB file");
        const std::vector<DirEntry> entries = list(dir, "big.mp3");
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front().size, size);
    }

    void reportsModificationTimeInNanoseconds()
    {
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("t.mp3")));
        const QByteArray path = dir.pathBytes() + "/t.mp3";
        // times[0] is the access time and times[1] the modification time. The expected value is
        // 1072915500 seconds times 10^9 plus 123456789 nanoseconds, which is 1072915500123456789
        // and fits in a signed 64-bit integer.
        const struct timespec times[2] = {{1000000000, 0}, {1072915500, 123456789}};
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        const std::vector<DirEntry> entries = list(dir, "t.mp3");
        QCOMPARE(entries.front().mtimeNsec, 1072915500LL * 1000000000LL + 123456789LL);
    }

    void lastSegment_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("segment");

        // lastSegment drops trailing and doubled separators before taking the last part. The root
        // alone gives an empty segment, and bytes that are not UTF-8 come back unchanged.
        QTest::newRow("file-in-folder") << QByteArray("/music/a.mp3") << QByteArray("a.mp3");
        QTest::newRow("bare-name") << QByteArray("a.mp3") << QByteArray("a.mp3");
        QTest::newRow("folder/trailing-separator")
            << QByteArray("/music/old/") << QByteArray("old");
        QTest::newRow("folder/doubled-separators")
            << QByteArray("/music//old//") << QByteArray("old");
        QTest::newRow("root") << QByteArray("/") << QByteArray();
        QTest::newRow("root/doubled") << QByteArray("//") << QByteArray();
        QTest::newRow("not-utf8-kept-byte-for-byte")
            << QByteArray("/m/Caf\xe9.mp3") << QByteArray("Caf\xe9.mp3");
    }

    void lastSegment()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, segment);
        QCOMPARE(platform::lastSegment(path), segment);
    }
};

// These tests need no GUI, so QTEST_GUILESS_MAIN runs them under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDirEnum)
#include "tst_direnum.moc"
