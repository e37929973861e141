/*
 * Checks platform::moveToTrash against the freedesktop trash layout, and checks that two desktop
 * tools can restore what it trashed. initTestCase points XDG_DATA_HOME at a temporary folder so
 * the user's trash is built there. TrashPlace picks where entries are trashed from: that folder's
 * volume, an ext2 volume mounted through FUSE, or a bind mount that only root can make. The tests
 * also check that long names are cut to an expected prefix without splitting a multi-byte letter.
 * Volume trashes must go to a shared .Trash only when it is a real sticky folder, and to
 * .Trash-uid otherwise.
 */
#include "platform/Trash.h"
#include "tests/support/DesktopTrash.h"
#include "tests/support/FuseVolume.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using desktoptrash::Tool;

namespace {

// restoredByDesktopTools runs its rows over each of these places; Home is the only one that needs
// no mount.
enum class Place
{
    Home,      // a folder on the volume of the user's trash
    Ext2,      // another volume, mounted through FUSE
    BindMount, // a folder of the home's volume mounted a second time elsewhere
};

// Joins times copies of piece, so a name of an exact byte length can be built: 251 copies of "a"
// plus ".mp3" make 255 bytes. Zero or a negative count gives an empty array.
QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// True only when the bytes decode as UTF-8 and encode back to the same bytes. An invalid sequence
// decodes to replacement characters, which encode to other bytes, so the round trip differs.
bool isUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// lastIndexOf gives -1 when there is no slash, so mid(0) then returns the whole path.
QByteArray baseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Creates a new file and writes all of content in a single write call. O_EXCL makes it fail when
// the path already exists. Returns true only when every byte was written and close succeeded.
bool writeFile(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

// Starts nothing and returns false unless the effective uid is 0 and the program is on the PATH.
// Success needs a normal exit with code 0 within 30 seconds.
bool runRoot(const QString& program, const QStringList& arguments)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A folder of a temporary folder mounted a second time at another folder of it (needs root).
class BindMount
{
public:
    // The && chain stops at the first failure, which leaves m_mounted false so that the destructor
    // does not try to unmount.
    BindMount()
    {
        m_mounted =
            m_dir.createDir(QStringLiteral("source")) &&
            m_dir.createDir(QStringLiteral("mounted")) &&
            runRoot(QStringLiteral("mount"),
                    {QStringLiteral("--bind"), m_dir.filePath(QStringLiteral("source")), path()});
    }
    // Unmounts only what this object mounted. The -l option detaches the mount lazily, so an open
    // file does not block the unmount.
    ~BindMount()
    {
        if (m_mounted)
            runRoot(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
    }
    // Copying is deleted so that two objects can never unmount the same mount.
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.filePath(QStringLiteral("mounted")); }

private:
    TestDir m_dir;
    bool m_mounted = false;
};

// Where a test puts the entries it trashes, on one of the places above.
class TrashPlace
{
public:
    // An empty m_top marks the place as not ready. For Home the test folder itself is both the top
    // and the folder files are trashed from. For Ext2 and BindMount the skip reason is set before
    // the mount is checked, and a failed mount or a failed mkdir of album leaves m_top empty.
    explicit TrashPlace(Place place)
    {
        if (place == Place::Home) {
            m_top = m_home.pathBytes();
            m_folder = m_top;
            return;
        }
        if (place == Place::Ext2) {
            m_volume = std::make_unique<FuseVolume>(FuseVolume::Kind::Ext2);
            m_skipReason = m_volume->skipReason();
            if (m_volume->isMounted())
                m_top = QFile::encodeName(m_volume->path());
        } else {
            m_bind = std::make_unique<BindMount>();
            m_skipReason = "no folder can be bind-mounted here (needs root)";
            if (m_bind->isMounted())
                m_top = QFile::encodeName(m_bind->path());
        }
        // Entries go one level below the top; volumeTrashFolder relies on this when it expects
        // Path=album/song.mp3.
        m_folder = m_top + "/album";
        if (!m_top.isEmpty() && ::mkdir(m_folder.constData(), 0755) != 0)
            m_top.clear();
    }

    bool isReady() const { return !m_top.isEmpty(); }
    const char* skipReason() const { return m_skipReason; }
    // The volume's top folder, and a folder in it that files are trashed from.
    QByteArray top() const { return m_top; }
    QByteArray folder() const { return m_folder; }

private:
    // Built for every place, though only Home uses it.
    TestDir m_home;
    // At most one of these two is set, depending on the place; the mount stays up for as long as
    // the TrashPlace lives.
    std::unique_ptr<FuseVolume> m_volume;
    std::unique_ptr<BindMount> m_bind;
    QByteArray m_top;
    QByteArray m_folder;
    const char* m_skipReason = "";
};

// Names a desktop trash must take and give back; the long ones are shortened in the trash.
struct NamedCase
{
    const char* tag;
    QByteArray name;
    int trashedBytes; // the length of the name in the trash
};

// Lengths worked out: 251 + 4 = 255 bytes are cut to 231. 118×2 + 4 = 240 are cut to 230, an even
// count that ends between two-byte pieces. 1 + 84×3 = 253 are cut to 229 = 1 + 76×3. 63×4 = 252
// are cut to 228 = 57×4. 2 + 120×2 = 242 are cut to 230 = 2 + 114×2.
const NamedCase namedCases[] = {
    {"plain", "song.mp3", 8},
    {"ascii-255-bytes", repeated("a", 251) + ".mp3", 231},
    {"accented-240-bytes", repeated("\xc3\xa9", 118) + ".mp3", 230},
    {"three-byte-letters-253-bytes", "a" + repeated("\xe9\x9f\xb3", 84), 229},
    {"four-byte-letters-252-bytes", repeated("\xf0\x9f\x8e\xb5", 63), 228},
    // Each byte stands alone, so any place is between two of them.
    {"not-utf8-latin1-240-bytes", repeated("\xe9", 240), 231},
    // The UTF-8 letters after the stray bytes stay whole.
    {"not-utf8-then-accents-242-bytes", "\xff\xff" + repeated("\xc3\xa9", 120), 230},
};

} // namespace

// Lets Tool and Place serve as QTest data columns and as QFETCH targets.
Q_DECLARE_METATYPE(desktoptrash::Tool)
Q_DECLARE_METATYPE(Place)

class TestTrash : public QObject
{
    Q_OBJECT

private:
    TestDir m_data;

private slots:
    void initTestCase()
    {
        // The user's trash goes into a temporary folder on the volume of the tests' files.
        qputenv("XDG_DATA_HOME", m_data.pathBytes());
        // Makes sure every later trashing into the home trash lands under the temporary folder.
        QVERIFY(platform::homeTrashPath().startsWith(m_data.pathBytes()));
    }

    void shortensNamesBetweenCharacters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("trashedBytes");
        for (const NamedCase& named : namedCases)
            QTest::newRow(named.tag) << named.name << named.trashedBytes;
    }

    // Trashes a one-byte file under each name and checks three things. The trashed name must be
    // the expected prefix of the name. The .trashinfo must record the full original path,
    // percent-encoded with its slashes kept. A UTF-8 name must still be UTF-8 after the cut.
    void shortensNamesBetweenCharacters()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, trashedBytes);
        TestDir dir;
        const QByteArray path = dir.pathBytes() + '/' + name;
        QVERIFY(writeFile(path, "x"));
        QByteArray trashedAs;
        QString error;
        QVERIFY2(platform::moveToTrash(path, &error, &trashedAs), qPrintable(error));
        QCOMPARE(baseName(trashedAs), name.left(trashedBytes));
        // The info file is named after the trashed name, not the original one, so it is found
        // through baseName(trashedAs).
        QVERIFY(readRaw(platform::homeTrashPath() + "/info/" + baseName(trashedAs) + ".trashinfo")
                    .contains("\nPath=" + path.toPercentEncoding("/") + '\n'));
        if (isUtf8(name))
            QVERIFY(isUtf8(baseName(trashedAs)));
    }

    void restoredByDesktopTools_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("folder");
        const struct
        {
            const char* tag;
            Tool tool;
        } tools[] = {{"gio", Tool::Gio}, {"trash-cli", Tool::TrashCli}};
        const struct
        {
            const char* tag;
            Place place;
        } places[] = {{"home", Place::Home}, {"ext2", Place::Ext2}, {"bind", Place::BindMount}};
        // The rows are tool × place × name × file-or-folder, tagged like gio/home/plain/folder,
        // minus the pairs that the two comments below leave out.
        for (const auto& tool : tools) {
            for (const auto& place : places) {
                // The desktop's trash backend does not look at the trash of a second mount of
                // a volume (seen with gvfs 1.50), though the entry is where the freedesktop
                // rules put it and trash-cli restores it.
                if (tool.tool == Tool::Gio && place.place == Place::BindMount)
                    continue;
                for (const NamedCase& named : namedCases) {
                    // trash-cli reads the recorded path as UTF-8 text: a name that is not
                    // UTF-8 comes back with replacement characters, whoever trashed it.
                    if (tool.tool == Tool::TrashCli && !isUtf8(named.name))
                        continue;
                    for (const bool folder : {false, true}) {
                        QTest::addRow("%s/%s/%s%s", tool.tag, place.tag, named.tag,
                                      folder ? "/folder" : "")
                            << tool.tool << place.place << named.name << folder;
                    }
                }
            }
        }
    }

    // Trashes either a file or a folder holding 1.mp3, has the tool restore it by its original
    // path, and then checks the content, the deletion time the tool listed, and that the trashed
    // entry is gone.
    void restoredByDesktopTools()
    {
        QFETCH(Tool, tool);
        QFETCH(Place, place);
        QFETCH(QByteArray, name);
        QFETCH(bool, folder);
        if (const char* reason = desktoptrash::missing(tool))
            QSKIP(reason);
        TrashPlace where(place);
        if (!where.isReady())
            QSKIP(where.skipReason());
        const QByteArray path = where.folder() + '/' + name;
        // The content ends with the name, so the file of each row differs from the others.
        const QByteArray content = QByteArray("ID3\0\xff\xfe", 6) + name;
        const QByteArray file = folder ? path + "/1.mp3" : path;
        if (folder)
            QCOMPARE(::mkdir(path.constData(), 0755), 0);
        QVERIFY(writeFile(file, content));

        QDateTime before = QDateTime::currentDateTime();
        // Drops the milliseconds of before. Otherwise a listed time in whole seconds, taken within
        // the same second, would compare earlier than before.
        before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
        QString error;
        QByteArray trashedAs;
        QVERIFY2(platform::moveToTrash(path, &error, &trashedAs), qPrintable(error));
        const QDateTime after = QDateTime::currentDateTime();
        // Home entries go to the user's trash; all others go to a .Trash- folder at the top of
        // their own volume.
        QVERIFY(trashedAs.startsWith(place == Place::Home ? platform::homeTrashPath()
                                                          : where.top() + "/.Trash-"));
        // The original path must be free before the restore; otherwise a restored file could not
        // be told from one that was never moved.
        QCOMPARE(::access(path.constData(), F_OK), -1);

        QDateTime listed;
        error = desktoptrash::restore(tool, path, &listed);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(readRaw(file), content);
        QVERIFY2(listed >= before && listed <= after, qPrintable(listed.toString(Qt::ISODate)));
        // After the restore, nothing may be left under the trashed name.
        QCOMPARE(::access(trashedAs.constData(), F_OK), -1);
    }

    // The administrator may make one sticky .Trash folder for all users of a volume; anything
    // else under that name is not trusted with the user's files.
    void volumeTrashFolder_data()
    {
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QByteArray>("trash");
        QTest::newRow("none") << QByteArray() << QByteArray(".Trash-%1");
        QTest::newRow("sticky-folder") << QByteArray("sticky") << QByteArray(".Trash/%1");
        QTest::newRow("folder-not-sticky") << QByteArray("plain") << QByteArray(".Trash-%1");
        QTest::newRow("link-to-sticky-folder") << QByteArray("link") << QByteArray(".Trash-%1");
        QTest::newRow("file") << QByteArray("file") << QByteArray(".Trash-%1");
    }

    // Sets up the top-level .Trash as the row says, trashes song.mp3 once per tool, and checks the
    // folder it went to and the recorded path.
    void volumeTrashFolder()
    {
        QFETCH(QByteArray, shared);
        QFETCH(QByteArray, trash);
        TrashPlace where(Place::Ext2);
        if (!where.isReady())
            QSKIP(where.skipReason());
        const QByteArray top = where.top();
        const QByteArray sharedTrash = top + "/.Trash";
        if (shared == "sticky" || shared == "plain") {
            QCOMPARE(::mkdir(sharedTrash.constData(), 0777), 0);
            // mkdir is subject to the umask, so chmod sets the mode afterwards; 01777 adds the
            // sticky bit to 0777.
            QCOMPARE(::chmod(sharedTrash.constData(), shared == "sticky" ? 01777 : 0777), 0);
        } else if (shared == "link") {
            QCOMPARE(::mkdir((top + "/elsewhere").constData(), 0777), 0);
            QCOMPARE(::chmod((top + "/elsewhere").constData(), 01777), 0);
            // A relative link to a real sticky folder next to it, which the expected trash says is
            // not used.
            QCOMPARE(::symlink("elsewhere", sharedTrash.constData()), 0);
        } else if (shared == "file") {
            QVERIFY(writeFile(sharedTrash, ""));
        }
        const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
        // With uid 1000, for example, the row .Trash/%1 gives top/.Trash/1000 and the row
        // .Trash-%1 gives top/.Trash-1000.
        const QByteArray trashFolder = top + '/' + QByteArray(trash).replace("%1", uid);
        // Both rounds trash the same name, and the expected trashed name has no added suffix.
        for (const Tool tool : {Tool::Gio, Tool::TrashCli}) {
            const QByteArray path = where.folder() + "/song.mp3";
            QVERIFY(writeFile(path, "tune"));
            QByteArray trashedAs;
            QString error;
            QVERIFY2(platform::moveToTrash(path, &error, &trashedAs), qPrintable(error));
            QCOMPARE(trashedAs, trashFolder + "/files/song.mp3");
            // A volume trash records the path relative to the volume's top rather than as an
            // absolute path.
            QVERIFY(readRaw(trashFolder + "/info/song.mp3.trashinfo")
                        .contains("\nPath=album/song.mp3\n"));
            // When the tool is missing, the trashing is still checked but nothing is restored.
            if (desktoptrash::missing(tool))
                continue;
            QDateTime listed;
            error = desktoptrash::restore(tool, path, &listed);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(readRaw(path), QByteArray("tune"));
            // Removed so that the next round's writeFile, which refuses existing paths, can create
            // the file again.
            QVERIFY(::unlink(path.constData()) == 0);
        }
        // In the link row, no per-user folder may appear inside the link's target.
        QCOMPARE(::access((top + "/elsewhere/" + uid).constData(), F_OK), -1);
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
