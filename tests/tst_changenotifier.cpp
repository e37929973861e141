#include "platform/ChangeNotifier.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::ChangeNotifier;

namespace {

QByteArray mountLine(const char* numbers, const char* mountPoint, const char* fsType)
{
    return QByteArray("30 1 ") + numbers + " / " + mountPoint + " rw,relatime shared:1 - " +
           fsType + " /dev/x rw\n";
}

const QByteArray RootOnly = mountLine("8:1", "/", "ext4");

// A change that must not be reported leaves nothing to wait for: the notifier's only output is
// its signal, and no later event can be ordered after a report it did not make (the mount table
// is polled, and a second change would fold into the same poll). So the tests watch for a quiet
// period of several poll intervals and inotify deliveries, the only way to show nothing comes.
constexpr int SettleMs = 400;

} // namespace

class TestChangeNotifier : public QObject
{
    Q_OBJECT

private slots:
    void folderChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reported");
        QTest::newRow("folder created") << u"mkdir New"_s << true;
        QTest::newRow("folder removed") << u"rmdir Old"_s << true;
        QTest::newRow("folder renamed") << u"rename Old Newer"_s << true;
        QTest::newRow("file created") << u"touch new.mp3"_s << false;
        QTest::newRow("file renamed") << u"rename old.mp3 renamed.mp3"_s << false;
        QTest::newRow("folder created in a folder not read") << u"mkdir Old/Deeper"_s << false;
        // Only the changed names are looked at: each must be judged as a read would judge it.
        QTest::newRow("link to a folder created") << u"link Old Linked"_s << true;
        QTest::newRow("dangling link created") << u"link nowhere Dangling"_s << false;
        QTest::newRow("file removed") << u"remove old.mp3"_s << false;
        QTest::newRow("folder replaced by a file") << u"replace Old"_s << true;
        QTest::newRow("folder made and removed at once") << u"flash Brief"_s << false;
    }

    void folderChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, reported);
        TestDir dir;
        QVERIFY(dir.createDir(u"Old"_s) && dir.createFile(u"old.mp3"_s));
        ChangeNotifier notifier(nullptr, ChangeNotifier::defaultMountTable());
        QCOMPARE(notifier.status(), ChangeNotifier::Status::Ready);
        notifier.watchFolder(dir.pathBytes());
        notifier.setKnownSubfolders(dir.pathBytes(), {QByteArrayLiteral("Old")});
        QSignalSpy spy(&notifier, &ChangeNotifier::foldersChanged);
        const QStringList words = change.split(u' ');
        QDir folder(dir.path());
        if (words.at(0) == u"mkdir"_s)
            QVERIFY(folder.mkdir(words.at(1)));
        else if (words.at(0) == u"rmdir"_s)
            QVERIFY(folder.rmdir(words.at(1)));
        else if (words.at(0) == u"rename"_s)
            QVERIFY(folder.rename(words.at(1), words.at(2)));
        else if (words.at(0) == u"link"_s)
            QVERIFY(QFile::link(words.at(1), folder.filePath(words.at(2))));
        else if (words.at(0) == u"remove"_s)
            QVERIFY(folder.remove(words.at(1)));
        else if (words.at(0) == u"replace"_s)
            QVERIFY(folder.rmdir(words.at(1)) && dir.createFile(words.at(1)));
        else if (words.at(0) == u"flash"_s)
            QVERIFY(folder.mkdir(words.at(1)) && folder.rmdir(words.at(1)));
        else
            QVERIFY(dir.createFile(words.at(1)));
        if (reported) {
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toString(), dir.path());
        }
        QTest::qWait(SettleMs);
        QCOMPARE(spy.count(), reported ? 1 : 0);
    }

    // The watched folder itself moved away: it is reported once and no longer followed, and
    // what then happens where it went stays silent.
    void movedFolderIsReportedAndLeft()
    {
        TestDir dir;
        QVERIFY(dir.createDir(u"watched/Sub"_s) && dir.createDir(u"marker"_s));
        ChangeNotifier notifier(nullptr, ChangeNotifier::defaultMountTable());
        const QByteArray watched = dir.pathBytes() + "/watched";
        notifier.watchFolder(watched);
        notifier.setKnownSubfolders(watched, {QByteArrayLiteral("Sub")});
        notifier.watchFolder(dir.pathBytes() + "/marker");
        QSignalSpy spy(&notifier, &ChangeNotifier::foldersChanged);
        QVERIFY(QDir(dir.path()).rename(u"watched"_s, u"moved"_s));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), dir.filePath(u"watched"_s));
        QCOMPARE(notifier.watchedFolders(), QStringList{dir.filePath(u"marker"_s)});
        // Events come in order: a report for the moved folder would come before the marker's.
        QVERIFY(dir.createDir(u"moved/Other"_s) && dir.createDir(u"marker/Now"_s));
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), dir.filePath(u"marker"_s));
    }

    void forgottenFoldersStaySilent()
    {
        TestDir dir;
        ChangeNotifier notifier(nullptr, ChangeNotifier::defaultMountTable());
        notifier.watchFolder(dir.pathBytes());
        notifier.clearFolders();
        QSignalSpy spy(&notifier, &ChangeNotifier::foldersChanged);
        QVERIFY(dir.createDir(u"New"_s));
        QTest::qWait(SettleMs);
        QCOMPARE(spy.count(), 0);
        QVERIFY(notifier.watchedFolders().isEmpty());
    }

    void volumeChanges_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("reported");
        QTest::newRow("volume mounted")
            << RootOnly + mountLine("8:17", "/media/stick", "vfat") << true;
        QTest::newRow("network volume mounted")
            << RootOnly + mountLine("0:50", "/mnt/share", "nfs4") << true;
        QTest::newRow("pseudo file system mounted")
            << RootOnly + mountLine("0:22", "/proc", "proc") << false;
        QTest::newRow("same volumes, other options") << RootOnly + QByteArray(" ") << false;
    }

    void volumeChanges()
    {
        QFETCH(QByteArray, after);
        QFETCH(bool, reported);
        TestDir dir;
        QVERIFY(dir.createFile(u"mountinfo"_s, RootOnly));
        ChangeNotifier notifier(nullptr, dir.filePath(u"mountinfo"_s), 20);
        QSignalSpy spy(&notifier, &ChangeNotifier::volumesChanged);
        QVERIFY(dir.createFile(u"mountinfo"_s, after));
        if (reported)
            QTRY_COMPARE(spy.count(), 1);
        QTest::qWait(SettleMs / 4);
        QCOMPARE(spy.count(), reported ? 1 : 0);
        // Unmounting again is a change of its own.
        QVERIFY(dir.createFile(u"mountinfo"_s, RootOnly));
        if (reported)
            QTRY_COMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(TestChangeNotifier)
#include "tst_changenotifier.moc"
