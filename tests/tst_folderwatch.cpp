/*
 * Tests a folder watch against a folder listing: the watch reports the names of entries that
 * change directly in one folder, and the listing turns a batch of such names into rows gone and
 * rows present. Most tests start the watch, change the disk, then write a marker file and collect
 * names until the marker arrives, so every earlier change is in. An overflow of the system's event
 * queue and the loss of the folder itself come as flags (reread, folderGone) instead of names, and
 * a listing's reread then reports a whole change. Lists are compared sorted, so the order of
 * arrival never matters.
 */
#include "core/FolderListing.h"
#include "platform/FolderChangeWatch.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using platform::FolderChangeWatch;

namespace {

// How long one wait for the changed signal lasts; after it takeWhenSeen takes whatever is held,
// which may be nothing.
constexpr int WaitMs = 2000;

// Takes its copy by value and sorts it, so two lists compare equal whatever order names arrived or
// rows were read in; duplicates are kept.
QByteArrayList sorted(QByteArrayList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

QByteArrayList rowNames(const QVector<ListingRow>& rows)
{
    QByteArrayList names;
    for (const ListingRow& row : rows)
        names.append(row.nameBytes);
    return sorted(names);
}

// What a fresh read of the folder lists, size and time included.
QByteArrayList rowValues(const QVector<ListingRow>& rows)
{
    // Each row becomes one line of name, size, modification time in nanoseconds and kind, joined
    // by spaces, so two listings differing in any of these compare unequal.
    QByteArrayList values;
    for (const ListingRow& row : rows)
        values.append(row.nameBytes + ' ' + QByteArray::number(row.size) + ' ' +
                      QByteArray::number(row.mtimeNsec) + ' ' + QByteArray::number(int(row.kind)));
    return sorted(values);
}

// Waits until the watch has seen something, then takes it.
FolderChangeWatch::Changes takeWhenSeen(FolderChangeWatch& watch)
{
    // Changes already held are taken without waiting; the spy is made only when nothing is held,
    // since a signal emitted before it exists would not be counted.
    if (!watch.hasChanges()) {
        QSignalSpy seen(&watch, &FolderChangeWatch::changed);
        // A timeout is not an error here: take() then returns what there is, possibly empty, and
        // the caller's rounds bound the waiting.
        seen.wait(WaitMs);
    }
    return watch.take();
}

// The names seen until `marker` is, the marker left out: changes are queued in the order they
// are made, so everything made before the marker has arrived.
QByteArrayList namesUntil(FolderChangeWatch& watch, const QByteArray& marker)
{
    QByteArrayList names;
    // At most 100 rounds of up to WaitMs each, so a marker that never comes ends the loop after
    // about 200 seconds and the comparison fails rather than hangs.
    for (int round = 0; round < 100 && !names.contains(marker); ++round) {
        const FolderChangeWatch::Changes seen = takeWhenSeen(watch);
        // Names were lost, so the batch becomes a single "(reread)" entry that no expected list
        // holds, and the comparison shows why it failed.
        if (seen.reread)
            return {"(reread)"};
        names.append(QByteArrayList(seen.names.cbegin(), seen.names.cend()));
    }
    // removeAll drops every copy of the marker, should it arrive more than once.
    names.removeAll(marker);
    return sorted(names);
}

int maxQueuedEvents()
{
    // Gives -1 when the file cannot be opened, and toInt gives 0 for text that is not a number;
    // either makes the overflow test skip.
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limit.open(QIODevice::ReadOnly))
        return -1;
    return limit.readAll().trimmed().toInt();
}

} // namespace

// Each test makes its folders in a TestDir of its own, so no test sees another's files.
class TestFolderWatch : public QObject
{
    Q_OBJECT

private slots:
    // Each way a name changes is reported by that name, once.
    void reportsTheNamesThatChanged_data()
    {
        // The body picks its action by this string; any value not matched falls to the last
        // branch, the change inside music/deep.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("created") << QStringLiteral("create") << QByteArrayList{"new.mp3"};
        QTest::newRow("removed") << QStringLiteral("remove") << QByteArrayList{"a.mp3"};
        QTest::newRow("renamed") << QStringLiteral("rename") << QByteArrayList{"a.mp3", "z.mp3"};
        QTest::newRow("rewritten") << QStringLiteral("write") << QByteArrayList{"a.mp3"};
        QTest::newRow("made-read-only") << QStringLiteral("chmod") << QByteArrayList{"a.mp3"};
        QTest::newRow("subfolder-made") << QStringLiteral("mkdir") << QByteArrayList{"sub"};
        QTest::newRow("moved-in-from-elsewhere")
            << QStringLiteral("move-in") << QByteArrayList{"outside.mp3"};
        // Files made and removed in music/deep give no names: the watch covers the folder's own
        // entries, not its subfolders' ones.
        QTest::newRow("change-in-a-subfolder-unseen") << QStringLiteral("deep") << QByteArrayList{};
    }
    void reportsTheNamesThatChanged()
    {
        QFETCH(QString, change);
        QFETCH(QByteArrayList, expected);
        TestDir dir;
        // These files exist before the watch starts, so their creation is never reported;
        // outside.mp3 lies beside the watched folder, so moving it in is its only event.
        QVERIFY(dir.createFile(QStringLiteral("music/a.mp3"), "a"));
        QVERIFY(dir.createFile(QStringLiteral("music/deep/b.mp3"), "b"));
        QVERIFY(dir.createFile(QStringLiteral("outside.mp3"), "o"));
        const QString music = dir.filePath(QStringLiteral("music/"));
        FolderChangeWatch watch;
        QCOMPARE(watch.watch(dir.pathBytes() + "/music"), 0);

        if (change == QStringLiteral("create")) {
            QVERIFY(dir.createFile(QStringLiteral("music/new.mp3"), "n"));
        } else if (change == QStringLiteral("remove")) {
            QVERIFY(QFile::remove(music + QStringLiteral("a.mp3")));
        } else if (change == QStringLiteral("rename")) {
            QVERIFY(
                QFile::rename(music + QStringLiteral("a.mp3"), music + QStringLiteral("z.mp3")));
        } else if (change == QStringLiteral("write")) {
            QFile file(music + QStringLiteral("a.mp3"));
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("more") == 4);
            file.close();
        } else if (change == QStringLiteral("chmod")) {
            QVERIFY(QFile::setPermissions(music + QStringLiteral("a.mp3"), QFile::ReadOwner));
        } else if (change == QStringLiteral("mkdir")) {
            QVERIFY(dir.createDir(QStringLiteral("music/sub")));
        } else if (change == QStringLiteral("move-in")) {
            QVERIFY(QFile::rename(dir.filePath(QStringLiteral("outside.mp3")),
                                  music + QStringLiteral("outside.mp3")));
        } else {
            QVERIFY(dir.createFile(QStringLiteral("music/deep/c.mp3"), "c"));
            QVERIFY(QFile::remove(music + QStringLiteral("deep/b.mp3")));
        }
        // Written after the change, so its arrival means the change's names have arrived too.
        QVERIFY(dir.createFile(QStringLiteral("music/marker"), "m"));
        QCOMPARE(namesUntil(watch, "marker"), expected);
        // Every case leaves the folder itself in place, so the watch still runs.
        QVERIFY(watch.isWatching());
    }

    // Names are bytes: one that is not UTF-8 and one of 255 bytes arrive as they are on disk.
    void rawAndLongestNamesArriveWhole()
    {
        TestDir dir;
        QVERIFY(dir.createDir(QStringLiteral("music")));
        FolderChangeWatch watch;
        QCOMPARE(watch.watch(dir.pathBytes() + "/music"), 0);
        // The single byte 0xE9 on its own is not valid UTF-8, so the name must survive as raw
        // bytes.
        const QByteArray latin1 = "Caf\xe9 Noir.mp3";
        // 251 + 4 = 255 bytes, the longest name a Linux file system usually allows.
        const QByteArray longest = QByteArray(251, 'x') + ".mp3";
        QVERIFY(dir.createRawFile("music/" + latin1, "l"));
        QVERIFY(dir.createRawFile("music/" + longest, "x"));
        QVERIFY(dir.createFile(QStringLiteral("music/marker"), "m"));
        const QByteArrayList seen = namesUntil(watch, "marker");
        QCOMPARE(seen, sorted({latin1, longest}));
        FolderListing listing;
        // Read after both files exist; applying their names must then give two present rows, not a
        // whole change.
        QVERIFY(listing.read(dir.pathBytes() + "/music"));
        const FolderListing::Change change =
            listing.apply(std::vector<QByteArray>(seen.cbegin(), seen.cend()));
        QVERIFY(!change.whole);
        QCOMPARE(rowNames(change.present), sorted({latin1, longest}));
        for (const ListingRow& row : change.present)
            QVERIFY(FolderListing::isTrack(row));
    }

    // More changes than the system's queue holds: the names are lost, so the folder is to be
    // read whole, and a read then lists exactly what is there.
    void overflowAsksForAWholeRead()
    {
        const int limit = maxQueuedEvents();
        // Skipped when unreadable or above 200000, since filling the queue takes one rename per
        // two events.
        if (limit <= 0 || limit > 200000)
            QSKIP("The queue's length is not readable or too long to fill here");
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("music/a.mp3"), "a"));
        FolderListing listing;
        QVERIFY(listing.read(dir.pathBytes() + "/music"));
        FolderChangeWatch watch;
        QCOMPARE(watch.watch(dir.pathBytes() + "/music"), 0);
        const QString a = dir.filePath(QStringLiteral("music/a.mp3"));
        const QString b = dir.filePath(QStringLiteral("music/b.mp3"));
        // Each rename queues two events, never merged; the event loop does not run meanwhile.
        for (int i = 0; i <= limit / 2; ++i)
            QVERIFY(i % 2 == 0 ? QFile::rename(a, b) : QFile::rename(b, a));
        // One more change after the queue is full; its name too must be absent, as names is
        // checked empty.
        QVERIFY(dir.createFile(QStringLiteral("music/c.mp3"), "c"));
        // Taken at once, with no wait for the signal: the event loop has not run since the
        // renames, yet the overflow is expected already.
        const FolderChangeWatch::Changes seen = watch.take();
        QVERIFY(seen.reread);
        QVERIFY(!seen.folderGone);
        QVERIFY(seen.names.empty());
        QVERIFY(watch.isWatching());

        // A whole reread must list by name, size, time and kind exactly what a fresh listing of
        // the folder gives.
        const FolderListing::Change change = listing.reread();
        QVERIFY(change.whole);
        FolderListing fresh;
        QVERIFY(fresh.read(dir.pathBytes() + "/music"));
        QCOMPARE(rowValues(listing.rows()), rowValues(fresh.rows()));

        // The watch goes on after the overflow.
        QVERIFY(dir.createFile(QStringLiteral("music/d.mp3"), "d"));
        // d.mp3 is expected alone, so no name from before the overflow may still arrive after it.
        QVERIFY(dir.createFile(QStringLiteral("music/marker"), "m"));
        QCOMPARE(namesUntil(watch, "marker"), QByteArrayList{"d.mp3"});
    }

    // The folder itself moved or removed: its path no longer names what was watched.
    void folderItselfGone_data()
    {
        // True renames music to moved within the test folder; false removes music with all it
        // holds.
        QTest::addColumn<bool>("moved");
        QTest::newRow("moved-away") << true;
        QTest::newRow("removed") << false;
    }
    void folderItselfGone()
    {
        QFETCH(bool, moved);
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("music/a.mp3"), "a"));
        FolderListing listing;
        QVERIFY(listing.read(dir.pathBytes() + "/music"));
        FolderChangeWatch watch;
        QCOMPARE(watch.watch(dir.pathBytes() + "/music"), 0);
        if (moved)
            QVERIFY(QDir(dir.path()).rename(QStringLiteral("music"), QStringLiteral("moved")));
        else
            QVERIFY(QDir(dir.filePath(QStringLiteral("music"))).removeRecursively());
        // A recursive removal first reports the names of the files inside, so batches are taken
        // until one carries folderGone; each must hold something, or the wait timed out.
        FolderChangeWatch::Changes seen = takeWhenSeen(watch);
        while (!seen.folderGone) {
            const FolderChangeWatch::Changes more = takeWhenSeen(watch);
            QVERIFY(!more.isEmpty());
            // Only the flag is kept; names from those batches are not checked.
            seen.folderGone = more.folderGone;
        }
        QVERIFY(!watch.isWatching());
        // Changes where the folder went are not this folder's.
        if (moved) {
            // The watch has stopped, so a file made in the folder under its new name yields
            // nothing, even taken at once.
            QVERIFY(dir.createFile(QStringLiteral("moved/b.mp3"), "b"));
            QVERIFY(watch.take().isEmpty());
        }
        const FolderListing::Change change = listing.reread();
        QVERIFY(change.whole);
        // The path no longer names a folder, so the listing ends unread and with no rows.
        QVERIFY(!listing.isRead());
        QVERIFY(listing.rows().isEmpty());
    }

    // Seeded changes applied batch by batch end with the rows a fresh read lists.
    void appliedBatchesEndWithTheFolder()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        // The seed is logged so a failing run can be repeated by putting it in place of the
        // generated one.
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        TestDir dir;
        QVERIFY(dir.createDir(QStringLiteral("music")));
        for (int i = 0; i < 40; ++i)
            QVERIFY(dir.createFile(QStringLiteral("music/%1.mp3").arg(i), "x"));
        const QByteArray music = dir.pathBytes() + "/music";
        FolderChangeWatch watch;
        QCOMPARE(watch.watch(music), 0);
        FolderListing listing;
        QVERIFY(listing.read(music));
        for (int round = 0; round < 20; ++round) {
            for (int step = 0; step < 6; ++step) {
                // Names 0 to 59 while 0 to 39 exist, so steps fall on both present and absent
                // names; remove and rename are not checked, so steps on absent names change
                // nothing.
                const QString name = QStringLiteral("music/%1.mp3").arg(random.bounded(60));
                const QString path = dir.filePath(name);
                switch (random.bounded(4)) {
                case 0:
                    QFile::remove(path);
                    break;
                case 1:
                    // Contents of 1 to 4999 bytes, so a file made over an existing one usually
                    // changes size.
                    QVERIFY(dir.createFile(name, QByteArray(random.bounded(1, 5000), 'y')));
                    break;
                case 2:
                    QFile::rename(
                        path,
                        dir.filePath(QStringLiteral("music/%1.mp3").arg(random.bounded(60, 80))));
                    break;
                default:
                    // Makes a folder named after the track plus ".d", a directory entry among the
                    // files.
                    QDir(dir.path()).mkpath(name + QStringLiteral(".d"));
                    break;
                }
            }
            // Taken without waiting for the signal; after applying, the rows must match a fresh
            // read by name, size, time and kind.
            listing.apply(watch.take().names);
            FolderListing fresh;
            QVERIFY(fresh.read(music));
            QCOMPARE(rowValues(listing.rows()), rowValues(fresh.rows()));
        }
    }

    // Entries a player could not read, links and replaced files: applying their names gives
    // the rows a whole read of the folder gives, and never blocks.
    void oddEntriesAsAWholeReadListsThem_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("link-to-a-track") << QStringLiteral("link");
        QTest::newRow("link-to-nowhere") << QStringLiteral("dangling");
        QTest::newRow("link-loop") << QStringLiteral("loop");
        QTest::newRow("link-to-a-folder") << QStringLiteral("folder-link");
        QTest::newRow("replaced-by-a-file-of-the-same-size") << QStringLiteral("replaced");
        QTest::newRow("file-replaced-by-a-folder") << QStringLiteral("became-folder");
    }
    void oddEntriesAsAWholeReadListsThem()
    {
        QFETCH(QString, entry);
        TestDir dir;
        QVERIFY(dir.createFile(QStringLiteral("music/a.mp3"), "aaaa"));
        // A target outside the watched folder, so only the link inside it is an event.
        QVERIFY(dir.createFile(QStringLiteral("elsewhere/t.mp3"), "tt"));
        const QByteArray music = dir.pathBytes() + "/music";
        FolderChangeWatch watch;
        QCOMPARE(watch.watch(music), 0);
        FolderListing listing;
        QVERIFY(listing.read(music));
        // The name each fifo or link takes inside music.
        const QString x = dir.filePath(QStringLiteral("music/x.mp3"));
        if (entry == QStringLiteral("fifo")) {
            // A fifo with no writer would block whoever opens it to read; the listing is expected
            // to list it without that.
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {x}), 0);
        } else if (entry == QStringLiteral("link")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/t.mp3")), x));
        } else if (entry == QStringLiteral("dangling")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.mp3")), x));
        } else if (entry == QStringLiteral("loop")) {
            // A link to itself, which no lookup can resolve.
            QVERIFY(QFile::link(x, x));
        } else if (entry == QStringLiteral("folder-link")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), x));
        } else if (entry == QStringLiteral("replaced")) {
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("music/a.mp3"))));
            // Same four bytes as "aaaa", so the size alone does not tell the change.
            QVERIFY(dir.createFile(QStringLiteral("music/a.mp3"), "bbbb"));
        } else {
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("music/a.mp3"))));
            QVERIFY(dir.createDir(QStringLiteral("music/a.mp3")));
        }
        QVERIFY(dir.createFile(QStringLiteral("music/marker"), "m"));
        const QByteArrayList seen = namesUntil(watch, "marker");
        QVERIFY(!seen.isEmpty());
        const FolderListing::Change change =
            listing.apply(std::vector<QByteArray>(seen.cbegin(), seen.cend()));
        QVERIFY(!change.whole);
        // namesUntil leaves the marker out while a fresh read lists it, so its name is applied on
        // its own before comparing.
        listing.apply({"marker"});
        FolderListing fresh;
        QVERIFY(fresh.read(music));
        QCOMPARE(rowValues(listing.rows()), rowValues(fresh.rows()));
        for (const ListingRow& row : listing.rows()) {
            // A fifo's row must be marked special.
            if (row.nameBytes == "x.mp3" && entry == QStringLiteral("fifo"))
                QVERIFY(row.special);
        }
    }

    // What a batch tells: what left, what arrived or changed, and only that. A name that is not
    // there is told as gone even when this listing never held it: a list that read the folder
    // itself meanwhile may hold it.
    void changeTellsWhatLeftAndWhatIsThere()
    {
        TestDir dir;
        // c.MP3 has an upper-case extension, and tracksOf is expected to keep it as a track.
        for (const char* name : {"a.mp3", "b.mp3", "c.MP3"})
            QVERIFY(dir.createFile(QStringLiteral("music/") + QLatin1String(name), "x"));
        FolderListing listing;
        QVERIFY(listing.read(dir.pathBytes() + "/music"));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("music/a.mp3"))));
        QVERIFY(dir.createFile(QStringLiteral("music/b.mp3"), "longer"));
        QVERIFY(dir.createDir(QStringLiteral("music/d.mp3")));
        QVERIFY(dir.createFile(QStringLiteral("music/cover.jpg"), "j"));
        const FolderListing::Change change =
            listing.apply({"a.mp3", "b.mp3", "d.mp3", "cover.jpg", "never-there.mp3", ".."});
        QVERIFY(!change.whole);
        // Compared unsorted: gone keeps the order the names were given, and never-there.mp3 counts
        // as gone.
        QCOMPARE(change.gone, (QVector<QByteArray>{"a.mp3", "never-there.mp3"}));
        // d.mp3, now a folder, and cover.jpg are present rows though neither is a track.
        QCOMPARE(rowNames(change.present), (QByteArrayList{"b.mp3", "cover.jpg", "d.mp3"}));
        QCOMPARE(rowNames(FolderListing::tracksOf(listing.rows())),
                 (QByteArrayList{"b.mp3", "c.MP3"}));
        for (const ListingRow& row : change.present) {
            if (row.nameBytes == "b.mp3")
                QCOMPARE(row.size, 6);
        }
    }
};

// Runs on a QCoreApplication: nothing here needs widgets.
QTEST_GUILESS_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
