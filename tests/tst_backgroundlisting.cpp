// The window lists a folder on a thread of its own: the rows come in batches in name order, a
// new folder gives up the listing under way, the commands that need every row say why they
// cannot start meanwhile, and files added or removed during the listing end in the list exactly
// as the folder holds them. The title and the status bar name the folder, its tracks and their
// size, an empty list says why; a start on existing settings writes none.

#include "app/FolderStatus.h"
#include "app/ListedFolderWatcher.h"
#include "app/Main.h"
#include "app/TrackListLoader.h"
#include "app/TrackListModel.h"
#include "core/FolderListingWorker.h"
#include "core/SettingsFile.h"
#include "core/TrackPipeline.h"
#include "core/WhereTexts.h"
#include "explorer/VxFileListSort.h"
#include "explorer/VxFileListTypes.h"
#include "explorer/VxFilelistView28.h"
#include "tests/support/ListingWait.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QByteArray trackName(const char* prefix, int i)
{
    return prefix + QByteArray::number(i).rightJustified(6, '0') + ".mp3";
}

bool makeTracks(const QByteArray& folder, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(QFile::decodeName(folder + '/' + trackName(prefix, i)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// The folder's "*.mp3" files, sorted, as the file system's bytes.
QByteArrayList folderTracks(const QString& folder)
{
    QByteArrayList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QByteArray name = QFile::encodeName(QFileInfo(it.next()).fileName());
        if (name.toLower().endsWith(".mp3"))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArrayList modelTracks(const TForm1& form)
{
    QByteArrayList names;
    for (const TrackRow& row : form.trackListModel()->rows())
        names.append(row.nameBytes);
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Row> QByteArrayList rowNames(const QVector<Row>& rows)
{
    QByteArrayList names;
    for (const Row& row : rows)
        names.append(row.nameBytes);
    return names;
}

FolderListingRequest mp3Request(const QByteArray& folder)
{
    FolderListingRequest request;
    request.directory = folder + '/';
    request.attributeMask = TFileType{ftReadOnly, ftHidden, ftSystem, ftArchive}.attributeMask();
    request.options.parentDirEnabled = false;
    return request;
}

struct Window
{
    explicit Window(const QByteArray& language = "English")
    {
        QVERIFY(dir.createFile(QStringLiteral("exe/ORVENFR.cfg"), "\r\n\r\n" + language + "\r\n"));
        form = std::make_unique<TForm1>(
            SettingsFile(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                         dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg"))));
    }
    QString label(const char* name) const
    {
        return form->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    TestDir dir;
    std::unique_ptr<TForm1> form;
};

// Every file of the folders the program keeps its settings in, with what a write would change.
QStringList settingsState(const QStringList& folders)
{
    QStringList state;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            state.append(file.filePath() + u' ' + QString::number(file.size()) + u' ' +
                         QString::number(file.lastModified().toMSecsSinceEpoch()) + u' ' +
                         QString::number(file.metadataChangeTime().toMSecsSinceEpoch()));
        }
    }
    state.sort();
    return state;
}

} // namespace

class TestBackgroundListing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void batchesMakeTheListing();
    void newFolderGivesUpTheListing();
    void changesDuringListingEndRight();
    void oneReadServesEveryList();
    void commandsSayWhyTheyWait_data();
    void commandsSayWhyTheyWait();
    void whereOneIs_data();
    void whereOneIs();
    void texts_data();
    void texts();
    void startWritesNoSettings();

private:
    TestDir m_shared;
    QByteArray m_large;
};

void TestBackgroundListing::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_large = m_shared.pathBytes() + "/large";
    QVERIFY(m_shared.createDir(QStringLiteral("large")));
    QVERIFY(makeTracks(m_large, "Track ", 3 * FolderListingWorker::BatchRows + 100));
}

// The batches put together are the folder's rows in the file list's name order, whatever
// the names hold; the end carries the same rows and every name of the folder.
void TestBackgroundListing::batchesMakeTheListing()
{
    TestDir dir;
    QVERIFY(makeTracks(dir.pathBytes(), "b ", FolderListingWorker::BatchRows + 7));
    const QByteArray longName = QByteArray(251, 'x') + ".mp3";
    QVERIFY(dir.createRawFile(longName));
    QVERIFY(dir.createRawFile("Caf\xe9 latin-1.MP3"));
    QVERIFY(dir.createFile(QStringLiteral("A first.mp3")));
    QVERIFY(dir.createFile(QStringLiteral("cover.jpg")));

    QVector<QVector<TrackRow>> batches;
    FolderListingWorker worker(
        [&batches](QVector<TrackRow>&& rows) { batches.append(std::move(rows)); });
    QSignalSpy ends(&worker, &FolderListingWorker::finished);
    worker.start(mp3Request(dir.pathBytes()));
    QVERIFY(worker.isListing());
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 30000);
    QVERIFY(!worker.isListing());

    QVector<TrackRow> joined;
    for (const QVector<TrackRow>& batch : batches)
        joined += batch;
    QCOMPARE(batches.size(), 2);
    QCOMPARE(batches.first().size(), FolderListingWorker::BatchRows);
    const auto listing = ends.first().at(0).value<FolderListingResult>();
    QCOMPARE(listing.readError, 0);
    QCOMPARE(rowNames(joined), rowNames(listing.rows));

    QVector<ListingRow> expected;
    QVERIFY(trackpipeline::readListing(dir.pathBytes() + '/', &expected));
    QCOMPARE(rowNames(listing.rows),
             rowNames(trackpipeline::sortListing(expected, vxcolumn::Name, false)));
    QCOMPARE(listing.rows.size(), FolderListingWorker::BatchRows + 10);
    QVERIFY(rowNames(listing.rows).contains(longName));
    QVERIFY(rowNames(listing.rows).contains("Caf\xe9 latin-1.MP3"));
    QCOMPARE(listing.names.size(), size_t(FolderListingWorker::BatchRows + 11));
}

// A second start gives up the first listing: nothing of it comes after, and a worker destroyed
// in the middle of a listing waits for its thread.
void TestBackgroundListing::newFolderGivesUpTheListing()
{
    TestDir small;
    QVERIFY(makeTracks(small.pathBytes(), "s ", 3));
    QVector<QVector<TrackRow>> batches;
    FolderListingWorker worker(
        [&batches](QVector<TrackRow>&& rows) { batches.append(std::move(rows)); });
    QSignalSpy ends(&worker, &FolderListingWorker::finished);
    worker.start(mp3Request(m_large));
    worker.start(mp3Request(small.pathBytes()));
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, 30000);
    QCOMPARE(ends.first().at(0).value<FolderListingResult>().directory, small.pathBytes() + '/');
    QCOMPARE(batches.count(), 1);
    QCOMPARE(batches.first().size(), 3);

    auto abandoned = std::make_unique<FolderListingWorker>([](QVector<TrackRow>&&) {});
    abandoned->start(mp3Request(m_large));
    abandoned.reset();
}

// Files added and removed before the first rows come and while they come: once the listing
// has ended, the list holds exactly the folder's tracks, each once.
void TestBackgroundListing::changesDuringListingEndRight()
{
    TestDir dir;
    const QString folder = dir.filePath(QStringLiteral("music"));
    QVERIFY(dir.createDir(QStringLiteral("music")));
    const QByteArray bytes = QFile::encodeName(folder);
    const int count = 2 * FolderListingWorker::BatchRows + 50;
    QVERIFY(makeTracks(bytes, "t ", count));
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.form->openStartFolder(bytes);
    const TrackListLoader* loader = w.form->trackListLoader();
    QVERIFY(loader->isListing());

    QVERIFY(QFile::remove(QFile::decodeName(bytes + '/' + trackName("t ", 0))));
    QVERIFY(makeTracks(bytes, "0 early ", 5));
    // The second changes come while the first batch is taken, the others still to come.
    const QString replaced = QFile::decodeName(bytes + '/' + trackName("t ", count - 1));
    bool changedWhileListing = false;
    connect(loader, &TrackListLoader::progressed, this, [&] {
        if (changedWhileListing || loader->rowsSoFar() == 0 || !loader->isListing())
            return;
        changedWhileListing = true;
        for (int i = 1; i < count; i += count / 7)
            QFile::remove(QFile::decodeName(bytes + '/' + trackName("t ", i)));
        makeTracks(bytes, "zz late ", 5);
        // Removed and made again at once: a new file under a listed name.
        QFile::remove(replaced);
        QFile again(replaced);
        if (again.open(QIODevice::WriteOnly))
            again.write("new");
    });

    waitForListing(*w.form);
    QVERIFY(changedWhileListing);
    const QByteArrayList expected = folderTracks(folder);
    QTRY_COMPARE_WITH_TIMEOUT(modelTracks(*w.form), expected, 30000);
    const auto sizeOfReplaced = [&w, count] {
        for (const TrackRow& row : w.form->trackListModel()->rows()) {
            if (row.nameBytes == trackName("t ", count - 1))
                return row.size;
        }
        return qint64(-1);
    };
    QTRY_COMPARE_WITH_TIMEOUT(sizeOfReplaced(), qint64(3), 10000);
}

// The listing's one read fills the track list, the hidden file list, the folder pane (its parent
// row, subfolders and every file) and the change watch: a file added afterwards reaches them all
// by itself, without a read of the folder.
void TestBackgroundListing::oneReadServesEveryList()
{
    TestDir dir;
    QVERIFY(dir.createDir(QStringLiteral("music/sub")));
    const QString folder = dir.filePath(QStringLiteral("music"));
    const QByteArray bytes = QFile::encodeName(folder);
    QVERIFY(makeTracks(bytes, "t ", FolderListingWorker::BatchRows + 3));
    QVERIFY(dir.createFile(QStringLiteral("music/cover.jpg")));
    QVERIFY(dir.createRawFile("music/\xff raw.MP3"));
    Window w;
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    w.form->openStartFolder(bytes);
    waitForListing(*w.form);

    QByteArrayList tracks{"\xff raw.MP3"};
    for (int i = 0; i < FolderListingWorker::BatchRows + 3; ++i)
        tracks << trackName("t ", i);
    std::sort(tracks.begin(), tracks.end());
    const auto check = [&] {
        QCOMPARE(modelTracks(*w.form), tracks);
        QByteArrayList hidden = rowNames(w.form->VxFilelistView281()->rows());
        std::sort(hidden.begin(), hidden.end());
        QCOMPARE(hidden, tracks);
        const QVector<ListingRow>& paneRows = w.form->folderFilesView()->rows();
        QVERIFY(!paneRows.isEmpty());
        QCOMPARE(paneRows.first().kind, ListingRow::Kind::Parent);
        QByteArrayList pane = rowNames(paneRows.mid(1));
        std::sort(pane.begin(), pane.end());
        QByteArrayList entries = tracks;
        entries << "cover.jpg"
                << "sub";
        std::sort(entries.begin(), entries.end());
        QCOMPARE(pane, entries);
        QCOMPARE(qsizetype(w.form->findChild<ListedFolderWatcher*>()->listing().rows().size()),
                 entries.size());
    };
    check();
    QVERIFY(w.form->findChild<ListedFolderWatcher*>()->listing().isRead());

    QSignalSpy followed(w.form->findChild<ListedFolderWatcher*>(), &ListedFolderWatcher::changed);
    QVERIFY(dir.createFile(QStringLiteral("music/added.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(followed.count(), 1, 10000);
    tracks << "added.mp3";
    std::sort(tracks.begin(), tracks.end());
    QVERIFY(!w.form->findChild<ListedFolderWatcher*>()->lastChange().whole);
    check();
}

void TestBackgroundListing::commandsSayWhyTheyWait_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("rename") << QStringLiteral("rename");
    QTest::newRow("undo") << QStringLiteral("undo");
    QTest::newRow("print") << QStringLiteral("print");
    QTest::newRow("export") << QStringLiteral("export");
    QTest::newRow("export as PDF") << QStringLiteral("pdf");
    QTest::newRow("sort by size") << QStringLiteral("size");
}

// While the rows still come, a command that needs them all is refused with a word saying why;
// nothing on disk changes, and the same command works once the listing has ended.
void TestBackgroundListing::commandsSayWhyTheyWait()
{
    QFETCH(QString, command);
    Window w;
    const QByteArrayList before = folderTracks(QFile::decodeName(m_large));
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    w.form->openStartFolder(m_large);
    QVERIFY(w.form->trackListLoader()->isListing());
    if (command == u"rename")
        w.form->SpeedButton1Click();
    else if (command == u"undo")
        w.form->UndoRename1Click();
    else if (command == u"print")
        w.form->Print1Click();
    else if (command == u"export")
        w.form->Export1Click();
    else if (command == u"pdf")
        w.form->ExportPdf1Click();
    else
        w.form->ListView1ColumnClick(2);
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY2(
        answerer.texts.first().startsWith(QStringLiteral("The folder is still being listed (")),
        qPrintable(answerer.texts.first()));
    QVERIFY(!answerer.unexpected);
    waitForListing(*w.form);
    QCOMPARE(folderTracks(QFile::decodeName(m_large)), before);
    QCOMPARE(w.form->trackListModel()->rowCount(), before.size());
    // The rows the listing gave stay in name order: no sort ran.
    QCOMPARE(w.form->trackListModel()->row(0).nameBytes, before.first());
}

void TestBackgroundListing::whereOneIs_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("countAfterAdd");

    const QList<int> three{1000, 2000, 3000};
    QTest::newRow("three tracks, English")
        << QByteArray("English") << three << QStringLiteral("3 tracks, 5.9 KB") << QString()
        << QStringLiteral("4 tracks, 6.9 KB");
    QTest::newRow("three tracks, French")
        << QByteArray("French") << three << QStringLiteral("3 pistes, 5,9 Ko") << QString()
        << QStringLiteral("4 pistes, 6,9 Ko");
    QTest::newRow("one track, English")
        << QByteArray("English") << QList<int>{512} << QStringLiteral("1 track, 512 bytes")
        << QString() << QStringLiteral("2 tracks, 1.5 KB");
    QTest::newRow("one track, French")
        << QByteArray("French") << QList<int>{512} << QStringLiteral("1 piste, 512 octets")
        << QString() << QStringLiteral("2 pistes, 1,5 Ko");
    QTest::newRow("no track, English")
        << QByteArray("English") << QList<int>{} << QStringLiteral("0 tracks, 0 bytes")
        << QStringLiteral("No MP3 file in this folder") << QStringLiteral("1 track, 1.0 KB");
    QTest::newRow("no track, French")
        << QByteArray("French") << QList<int>{} << QStringLiteral("0 piste, 0 octets")
        << QStringLiteral("Aucun fichier MP3 dans ce dossier") << QStringLiteral("1 piste, 1,0 Ko");
}

// The title names the folder, the status bar its path, its tracks and their size as the list
// changes, and an empty list says so in its own area; the drives bring the fixed title back.
void TestBackgroundListing::whereOneIs()
{
    QFETCH(QByteArray, language);
    QFETCH(QList<int>, sizes);
    QFETCH(QString, count);
    QFETCH(QString, empty);
    QFETCH(QString, countAfterAdd);

    Window w(language);
    QVERIFY(w.dir.createDir(QStringLiteral("Café Album")));
    QVERIFY(w.dir.createFile(QStringLiteral("Café Album/notes.txt"), "not a track"));
    for (int i = 0; i < sizes.size(); ++i)
        QVERIFY(w.dir.createFile(QStringLiteral("Café Album/%1.mp3").arg(i),
                                 QByteArray(sizes.at(i), 'x')));
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    QCOMPARE(w.form->windowTitle(), QStringLiteral("ORVEN File Vivider"));
    w.form->openStartFolder(QFile::encodeName(w.dir.filePath(QStringLiteral("Café Album"))));
    waitForListing(*w.form);

    QCOMPARE(w.form->windowTitle(), QStringLiteral("Café Album \u2013 ORVEN File Vivider"));
    QCOMPARE(w.label("FolderPathLabel"), w.dir.filePath(QStringLiteral("Café Album")));
    QCOMPARE(w.label("TrackCountLabel"), count);
    QCOMPARE(w.label("EmptyListLabel"), empty);
    QCOMPARE(w.form->findChild<QLabel*>(QStringLiteral("EmptyListLabel"))->isVisible(),
             !empty.isEmpty());

    QVERIFY(w.dir.createFile(QStringLiteral("Café Album/new.mp3"), QByteArray(1024, 'x')));
    QTRY_COMPARE_WITH_TIMEOUT(w.label("TrackCountLabel"), countAfterAdd, 10000);
    QVERIFY(!w.form->findChild<QLabel*>(QStringLiteral("EmptyListLabel"))->isVisible());

    w.form->openStartFolder(QFile::encodeName(w.dir.path()));
    waitForListing(*w.form);
    QCOMPARE(w.form->windowTitle(),
             QFileInfo(w.dir.path()).fileName() + QStringLiteral(" \u2013 ORVEN File Vivider"));
}

void TestBackgroundListing::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using namespace wheretexts;
    QTest::newRow("title of a folder") << windowTitle(QStringLiteral("/home/me/Music/Album/"))
                                       << QStringLiteral("Album \u2013 ORVEN File Vivider");
    QTest::newRow("title of the root")
        << windowTitle(QStringLiteral("/")) << QStringLiteral("/ \u2013 ORVEN File Vivider");
    QTest::newRow("title of none")
        << windowTitle(QString()) << QStringLiteral("ORVEN File Vivider");
    QTest::newRow("megabytes, English")
        << sizeText(5 * 1024 * 1024 + 512 * 1024, text::English) << QStringLiteral("5.5 MB");
    QTest::newRow("gigabytes, French")
        << sizeText(qint64(3) * 1024 * 1024 * 1024, text::French) << QStringLiteral("3,0 Go");
    QTest::newRow("so far, English")
        << countText(7, 9000, true, text::English) << QStringLiteral("7 tracks so far...");
    QTest::newRow("so far, French")
        << countText(1, 9000, true, text::French) << QStringLiteral("1 piste pour l'instant...");
    QTest::newRow("unreadable, French")
        << emptyListText(QStringLiteral("Erreur"), text::French)
        << QStringLiteral("Ce dossier ne peut pas être lu : Erreur");
    QTest::newRow("still listing, French")
        << stillListingText(2, text::French)
        << QStringLiteral("Le dossier est encore en cours de lecture (2 pistes pour l'instant). "
                          "La commande pourra démarrer une fois la liste complète.");
}

void TestBackgroundListing::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// A first start writes the default settings file; a start on the files it left, listing a
// folder, writes nothing at all.
void TestBackgroundListing::startWritesNoSettings()
{
    TestDir dir;
    QVERIFY(dir.createDir(QStringLiteral("exe")));
    QVERIFY(makeTracks(dir.pathBytes(), "m ", 3));
    const SettingsFile settings(dir.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                                dir.filePath(QStringLiteral("config/ORVEN/ORVENFR.cfg")));
    const QStringList folders{
        dir.filePath(QStringLiteral("exe")), dir.filePath(QStringLiteral("config")),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QDir::homePath() + QStringLiteral("/.config")};
    {
        TForm1 first(settings);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
    }
    QVERIFY(QFileInfo::exists(settings.writePath()));
    const QStringList written = settingsState(folders);

    TForm1 second(settings);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    second.openStartFolder(dir.pathBytes());
    waitForListing(second);
    QCOMPARE(second.trackListModel()->rowCount(), 3);
    QCOMPARE(settingsState(folders), written);
}

QTEST_MAIN(TestBackgroundListing)
#include "tst_backgroundlisting.moc"
