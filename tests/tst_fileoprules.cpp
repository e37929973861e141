/*
 * Data-driven Qt tests for file-operation rules: clipboard encoding and decoding of file lists,
 * Exec-line parsing without a shell, numbering of new folder names, extension classes, writing
 * desktop shortcuts, and reading and resolving Send To entries. Most checks come in pairs: a _data
 * slot adds columns and rows, and the slot of the same name fetches one row at a time and compares
 * the functions' results with it. Tests that need files build them in TestDir folders. Paths are
 * carried as QByteArray so that bytes which are not UTF-8 can be checked unchanged.
 */
#include "explorer/VxDesktopShortcut.h"
#include "explorer/VxFileClipboardData.h"
#include "explorer/VxFileOpRules.h"
#include "explorer/VxSendToEntries.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestFileOpRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the expected uri-list for its paths: each path becomes a percent-encoded file
    // URL and each line ends in CRLF. For example, "/a b/50%#1.txt" turns the space into %20, the
    // percent sign into %25 and the hash into %23.
    void clipboardKeepsPathsByteForByte_data()
    {
        QTest::addColumn<QList<QByteArray>>("paths");
        QTest::addColumn<QByteArray>("uriList");
        QTest::newRow("plain") << QList<QByteArray>{"/a/b.mp3"}
                               << QByteArray("file:///a/b.mp3\r\n");
        QTest::newRow("space-percent-hash")
            << QList<QByteArray>{"/a b/50%#1.txt"} << QByteArray("file:///a%20b/50%25%231.txt\r\n");
        // The lone byte \xe9 is not valid UTF-8 on its own, so it must come out as %E9 and not be
        // re-encoded as a character.
        QTest::newRow("not-utf8") << QList<QByteArray>{"/m/caf\xe9.mp3"}
                                  << QByteArray("file:///m/caf%E9.mp3\r\n");
        // Two paths keep the order given; they are not sorted.
        QTest::newRow("two-in-order")
            << QList<QByteArray>{"/z", "/a"} << QByteArray("file:///z\r\nfile:///a\r\n");
    }

    void clipboardKeepsPathsByteForByte()
    {
        QFETCH(QList<QByteArray>, paths);
        QFETCH(QByteArray, uriList);
        // Every row is checked for both copy and cut, so the same paths must survive either
        // transfer.
        for (const auto transfer : {vxclipboard::Transfer::Copy, vxclipboard::Transfer::Move}) {
            const bool cut = transfer == vxclipboard::Transfer::Move;
            const std::unique_ptr<QMimeData> data(vxclipboard::fileListData(paths, transfer));
            QCOMPARE(data->data(u"text/uri-list"_s), uriList);
            // GNOME-style file managers read the first line, KDE-style ones their own mark.
            const QByteArray gnome = data->data(u"x-special/gnome-copied-files"_s);
            QCOMPARE(gnome, (cut ? "cut\n" : "copy\n") + uriList.trimmed().replace("\r\n", "\n"));
            // The KDE mark is present only for a cut, and then it holds "1".
            QCOMPARE(data->hasFormat(u"application/x-kde-cutselection"_s), cut);
            if (cut)
                QCOMPARE(data->data(u"application/x-kde-cutselection"_s), QByteArray("1"));
            // Round trip: localFiles must give back the input bytes exactly, and transferOf must
            // read back the transfer that was written.
            QCOMPARE(vxclipboard::localFiles(data.get()), paths);
            QCOMPARE(vxclipboard::transferOf(data.get()), transfer);
        }
    }

    // The clipboard contents file managers write, byte for byte, and whether each is a cut.
    void readsOtherProgramsCutMarks_data()
    {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QByteArray>("gnome");
        QTest::addColumn<QByteArray>("kde");
        QTest::addColumn<bool>("cut");
        // The LF form without a final newline and the CRLF form both decode to the two paths
        // checked at the end of the test.
        const QByteArray urls = "file:///m/a%20b.mp3\nfile:///m/c.mp3";
        const QByteArray uriList = "file:///m/a%20b.mp3\r\nfile:///m/c.mp3\r\n";
        QTest::newRow("gnome-style/cut") << QByteArray() << "cut\n" + urls << QByteArray() << true;
        QTest::newRow("gnome-style/cut-final-newline") << QByteArray() << "cut\n" + urls + '\n'
                                                       << QByteArray() << true;
        QTest::newRow("gnome-style/cut-with-uri-list")
            << uriList << "cut\n" + urls << QByteArray() << true;
        QTest::newRow("gnome-style/copy") << uriList << "copy\n" + urls << QByteArray() << false;
        // The first GNOME line is read as the action even when it is a URL. It is not exactly
        // "cut", so this is a copy, and its path is not among the files expected.
        QTest::newRow("gnome-style/cut-as-a-file-name")
            << QByteArray() << "file:///m/cut\n" + urls << QByteArray() << false;
        QTest::newRow("kde-style/cut") << uriList << QByteArray() << QByteArray("1") << true;
        QTest::newRow("kde-style/copy") << uriList << QByteArray() << QByteArray() << false;
        // A KDE mark other than "1" counts as a copy.
        QTest::newRow("kde-style/mark-0") << uriList << QByteArray() << QByteArray("0") << false;
    }

    void readsOtherProgramsCutMarks()
    {
        QFETCH(QByteArray, uriList);
        QFETCH(QByteArray, gnome);
        QFETCH(QByteArray, kde);
        QFETCH(bool, cut);
        QMimeData data;
        // Only non-empty columns become formats, so rows test each program's format alone or
        // together with text/uri-list.
        if (!uriList.isEmpty())
            data.setData(u"text/uri-list"_s, uriList);
        if (!gnome.isEmpty())
            data.setData(u"x-special/gnome-copied-files"_s, gnome);
        if (!kde.isEmpty())
            data.setData(u"application/x-kde-cutselection"_s, kde);
        QCOMPARE(vxclipboard::transferOf(&data),
                 cut ? vxclipboard::Transfer::Move : vxclipboard::Transfer::Copy);
        // Every row lists the same two files, so the GNOME-only rows show that localFiles falls
        // back to that format when no uri-list is present.
        QCOMPARE(vxclipboard::localFiles(&data), (QList<QByteArray>{"/m/a b.mp3", "/m/c.mp3"}));
    }

    void readsOtherProgramsFileLists_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("expected");
        // Comment lines, other schemes and file URLs naming another host are skipped; "localhost"
        // counts as local, and %20 decodes to a space.
        QTest::newRow("uri-list/comment-and-remote-skipped")
            << u"text/uri-list"_s
            << QByteArray("# from a browser\r\nhttp://example.org/x\r\nfile:///home/u/a.txt\r\n"
                          "file://otherhost/share/b\r\nfile://localhost/tmp/c%20d\r\n")
            << QList<QByteArray>{"/home/u/a.txt", "/tmp/c d"};
        QTest::newRow("uri-list/no-final-newline")
            << u"text/uri-list"_s << QByteArray("file:///x\nfile:///y")
            << QList<QByteArray>{"/x", "/y"};
        // An encoded NUL would put a zero byte into a path; this row expects no paths at all.
        QTest::newRow("uri-list/encoded-nul-refused")
            << u"text/uri-list"_s << QByteArray("file:///x%00y\r\n") << QList<QByteArray>{};
        // "file:x" has no slashes and no absolute path, so nothing is returned.
        QTest::newRow("uri-list/relative-refused")
            << u"text/uri-list"_s << QByteArray("file:x\r\n") << QList<QByteArray>{};
        QTest::newRow("gnome-only/cut")
            << u"x-special/gnome-copied-files"_s << QByteArray("cut\nfile:///m/a\nfile:///m/b")
            << QList<QByteArray>{"/m/a", "/m/b"};
        // A path in plain text is not taken as a file list.
        QTest::newRow("plain-text-is-no-file-list")
            << u"text/plain"_s << QByteArray("/etc/passwd") << QList<QByteArray>{};
    }

    void readsOtherProgramsFileLists()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, expected);
        QMimeData data;
        data.setData(format, bytes);
        QCOMPARE(vxclipboard::localFiles(&data), expected);
    }

    // The file name holds a semicolon, spaces and "rm -rf ~", so any shell evaluation would show;
    // every row expects it as one literal argument.
    void parsesExecWithoutShell_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QString file = u"/m/my song;rm -rf ~.mp3"_s;
        // %f passes the local path, and %U passes a URL that encodes the spaces but leaves ; and ~
        // as they are.
        QTest::newRow("file-code") << u"player %f"_s << true << u"player"_s << QStringList{file};
        QTest::newRow("url-code") << u"player --enqueue %U"_s << true << u"player"_s
                                  << QStringList{u"--enqueue"_s,
                                                 u"file:///m/my%20song;rm%20-rf%20~.mp3"_s};
        // With no field code, the file is appended as the last argument.
        QTest::newRow("no-code-appends-file")
            << u"editor -n"_s << true << u"editor"_s << QStringList{u"-n"_s, file};
        // Inside double quotes, a backslash escapes a quote or a dollar sign, so $HOME stays
        // literal text.
        QTest::newRow("quoted-program-and-escapes")
            << u"\"/opt/my app/run\" \"say \\\"hi\\\" \\$HOME\" %F"_s << true
            << u"/opt/my app/run"_s << QStringList{u"say \"hi\" $HOME"_s, file};
        // %% becomes one percent sign; %i, %c and %k expand to nothing and leave no empty argument
        // behind.
        QTest::newRow("percent-and-dropped-codes")
            << u"tool --rate=50%% %i %c %k %f"_s << true << u"tool"_s
            << QStringList{u"--rate=50%"_s, file};
        // An unclosed quote or a blank line makes parseExec return false, and its outputs are then
        // not compared.
        QTest::newRow("open-quote") << u"\"player %f"_s << false << QString() << QStringList();
        QTest::newRow("empty") << u"   "_s << false << QString() << QStringList();
    }

    void parsesExecWithoutShell()
    {
        QFETCH(QString, exec);
        QFETCH(bool, parses);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QString gotProgram;
        QStringList gotArguments;
        QCOMPARE(vxsendto::parseExec(exec, u"/m/my song;rm -rf ~.mp3"_s, gotProgram, gotArguments),
                 parses);
        if (!parses)
            return;
        QCOMPARE(gotProgram, program);
        QCOMPARE(gotArguments, arguments);
    }

    void newFolderNumbering_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // Names ending in "/" are created as folders and the others as files, as the loop in the
        // test does.
        QTest::newRow("free") << QStringList{} << u"New Folder"_s;
        QTest::newRow("first-taken") << QStringList{u"New Folder/"_s} << u"New Folder(2)"_s;
        QTest::newRow("two-taken")
            << QStringList{u"New Folder/"_s, u"New Folder(2)/"_s} << u"New Folder(3)"_s;
        // A plain file of that name also blocks it.
        QTest::newRow("file-holds-name") << QStringList{u"New Folder"_s} << u"New Folder(2)"_s;
        // The lowest free number from 2 upward is taken, so a gap at (2) is filled before (4) is
        // used.
        QTest::newRow("gap-reused")
            << QStringList{u"New Folder/"_s, u"New Folder(3)/"_s} << u"New Folder(2)"_s;
    }

    void newFolderNumbering()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        TestDir dir;
        for (const QString& name : existing)
            QVERIFY(name.endsWith(u'/') ? dir.createDir(name.chopped(1)) : dir.createFile(name));
        // The folder is passed with a trailing slash; the result is that folder plus the name,
        // with any number in parentheses and no space before it.
        QCOMPARE(vxfileops::nextNewFolderPath(dir.path() + u'/', u"New Folder"_s),
                 dir.path() + u'/' + expected);
    }

    void viewAndContentsTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("contents");
        QTest::addColumn<bool>("image");
        // Extensions match in any case, and only the part after the last dot of the last path
        // element counts; the last row shows that a dot in a folder name is ignored.
        QTest::newRow("text-any-case") << u"/a/Read.Me.TxT"_s << true << true << false;
        QTest::newRow("picture") << u"/a/b.png"_s << true << true << true;
        // The view and contents rules differ: a web page can be viewed but is not a contents type.
        QTest::newRow("web-page-viewed-only") << u"/a/index.htm"_s << true << false << false;
        QTest::newRow("song") << u"/a/b.mp3"_s << false << false << false;
        QTest::newRow("dot-in-folder-only") << u"/a.txt/readme"_s << false << false << false;
    }

    void viewAndContentsTypes()
    {
        QFETCH(QString, path);
        QFETCH(bool, view);
        QFETCH(bool, contents);
        QFETCH(bool, image);
        QCOMPARE(vxfileops::isViewExtension(path), view);
        QCOMPARE(vxfileops::isContentsExtension(path), contents);
        QCOMPARE(vxfileops::isImageExtension(path), image);
    }

    // The existing .desktop file keeps its bytes, and the new shortcut takes the "(2)" name.
    void shortcutNeverReplacesAFile()
    {
        TestDir desktop;
        TestDir data;
        QVERIFY(data.createFile(u"Album notes.txt"_s, "notes"));
        QVERIFY(desktop.createFile(u"Album notes.desktop"_s, "mine"));
        const QString target = data.filePath(u"Album notes.txt"_s);
        QString error;
        const QString written =
            vxshortcut::writeShortcut(desktop.path(), target, u"Album notes"_s, &error);
        QCOMPARE(written, desktop.filePath(u"Album notes(2).desktop"_s));
        QCOMPARE(desktop.read(u"Album notes.desktop"_s), QByteArray("mine"));
        const QByteArray text = desktop.read(u"Album notes(2).desktop"_s);
        // The shortcut is a Link entry whose URL is the file URL of the target.
        QCOMPARE(vxsendto::desktopEntryValue(text, "Type"), u"Link"_s);
        QCOMPARE(vxsendto::desktopEntryValue(text, "Name"), u"Album notes"_s);
        QCOMPARE(QUrl(vxsendto::desktopEntryValue(text, "URL")).toLocalFile(), target);
    }

    void shortcutInUnwritableFolderFails()
    {
        TestDir dir;
        QVERIFY(dir.createDir(u"desktop"_s));
        const ReadOnlyFolder desktop(dir.filePath(u"desktop"_s));
        // When ReadOnlyFolder cannot make the folder unwritable for this user, the test is skipped
        // rather than failed.
        if (!desktop.isReadOnly())
            QSKIP("No folder this user cannot write into can be made here.");
        QString error;
        // On failure the returned path is empty, the error text is set and the folder stays empty.
        QVERIFY(vxshortcut::writeShortcut(desktop.path(), u"/etc"_s, u"etc"_s, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY(QDir(desktop.path()).isEmpty());
    }

    void sendToEntriesAndTheirTargets_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("desktopText");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<int>("kind");
        // An empty desktopText makes the entry a symbolic link to the target folder.
        QTest::newRow("link-to-folder")
            << u"Backup"_s << QByteArray() << u"Backup"_s << int(VxSendToTarget::Kind::Folder);
        // Rows whose text ends in "URL=" get the target folder's URL appended at run time, since
        // its temporary path is only known then.
        QTest::newRow("desktop-link-to-folder")
            << u"stick.desktop"_s << QByteArray("[Desktop Entry]\nType=Link\nName=My Stick\nURL=")
            << u"My Stick"_s << int(VxSendToTarget::Kind::Folder);
        // "sh -c %f" must resolve to an absolute program path with the arguments -c and the file
        // sent.
        QTest::newRow("desktop-application")
            << u"player.desktop"_s
            << QByteArray("[Desktop Entry]\nType=Application\nName=Player\nExec=sh -c %f\n")
            << u"Player"_s << int(VxSendToTarget::Kind::Program);
        // An Exec program that cannot be found resolves to None, yet the entry is still listed
        // under its Name.
        QTest::newRow("desktop-program-missing")
            << u"gone.desktop"_s
            << QByteArray(
                   "[Desktop Entry]\nType=Application\nName=Gone\nExec=no-such-program-x %f\n")
            << u"Gone"_s << int(VxSendToTarget::Kind::None);
        // Name is read only from the [Desktop Entry] group; with none there, the display name is
        // the file name without ".desktop".
        QTest::newRow("name-from-another-group-ignored")
            << u"odd.desktop"_s
            << QByteArray("[Other]\nName=Wrong\n[Desktop Entry]\nType=Link\nURL=") << u"odd"_s
            << int(VxSendToTarget::Kind::Folder);
    }

    void sendToEntriesAndTheirTargets()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, desktopText);
        QFETCH(QString, displayName);
        QFETCH(int, kind);
        TestDir sendTo;
        TestDir target;
        // A plain file sits beside every entry; the count of one below shows that it is not
        // listed.
        QVERIFY(sendTo.createFile(u"notes.txt"_s, "a plain file is no entry"));
        const QString entryPath = sendTo.filePath(entry);
        if (desktopText.isEmpty()) {
            QVERIFY(QFile::link(target.path(), entryPath));
        } else {
            if (desktopText.endsWith("URL="))
                desktopText += QUrl::fromLocalFile(target.path()).toEncoded() + '\n';
            QVERIFY(sendTo.createFile(entry, desktopText));
        }
        const QList<VxSendToEntry> entries = vxsendto::readEntries(sendTo.path());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.front().path, entryPath);
        QCOMPARE(entries.front().displayName, displayName);
        // For a Program, resolve fills the arguments from Exec using the file passed here.
        const VxSendToTarget resolved = vxsendto::resolve(entryPath, u"/m/a.mp3"_s);
        QCOMPARE(int(resolved.kind), kind);
        if (resolved.kind == VxSendToTarget::Kind::Folder)
            QCOMPARE(QFileInfo(resolved.folder).canonicalFilePath(),
                     QFileInfo(target.path()).canonicalFilePath());
        if (resolved.kind == VxSendToTarget::Kind::Program) {
            QVERIFY(QFileInfo(resolved.program).isAbsolute());
            QCOMPARE(resolved.arguments, (QStringList{u"-c"_s, u"/m/a.mp3"_s}));
        }
    }
};

// The tests open no windows, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TestFileOpRules)
#include "tst_fileoprules.moc"
