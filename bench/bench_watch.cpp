// A file added by another process to the listed folder of the main window, timed until its row
// is in the track list: wall time and the CPU time of the whole program's process (getrusage),
// minimum and median over interleaved rounds. Two ways of following the folder are timed in the
// same window, one after the other in each round:
//   whole re-read  the earlier way: on each change the track list's listing, the hidden file
//                  list and the folder pane each read the folder whole, and the rows are merged;
//   by names       the window's way: the changed names are asked for, one status call each,
//                  and every list takes the change from that one listing.
// The earlier watcher also waited 150 ms after the first notification before reading; the whole
// re-read here waits as the window now does, so its figures are below what the earlier program
// took. The other process is a shell started before the timing, told by a line on its input
// which file to create (or remove, between rounds).
//
// Usage: bench_watch [file count] [--rounds N]; the folder goes to $TMPDIR or /tmp.

#include "app/FolderFilesPane.h"
#include "app/ListedFolderWatcher.h"
#include "app/Main.h"
#include "app/TrackListCommands.h"
#include "app/TrackListLoader.h"
#include "app/TrackListModel.h"
#include "bench/Samples.h"
#include "core/SettingsFile.h"
#include "core/TrackPipeline.h"
#include "explorer/VxFilelistView28.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool makeFolder(const QByteArray& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray name = i % 20 == 19
                                    ? "cover " + QByteArray::number(i) + ".jpg"
                                    : QByteArray::number(i).rightJustified(6, '0') + " Song.mp3";
        const int fd = ::open((folder + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::close(fd) != 0)
            return false;
    }
    return true;
}

qint64 processCpuNs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + qint64(usage.ru_stime.tv_sec)) * 1000000000LL +
           (qint64(usage.ru_utime.tv_usec) + qint64(usage.ru_stime.tv_usec)) * 1000LL;
}

struct Way
{
    const char* name;
    bool wholeReread;
    Samples wall;
    Samples cpu;
};

// Runs the event loop until `done` holds, at most a minute; false when it never did.
template <typename Done> bool waitUntil(TrackListModel* model, Done done)
{
    if (done())
        return true;
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    const auto inserted = QObject::connect(model, &QAbstractItemModel::rowsInserted, &loop, check);
    const auto removed = QObject::connect(model, &QAbstractItemModel::rowsRemoved, &loop, check);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(inserted);
    QObject::disconnect(removed);
    return done();
}

bool holdsName(const TrackListModel* model, const QByteArray& name)
{
    return !model->rows().isEmpty() && model->rows().constLast().nameBytes == name;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The window's settings go to temporary places, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    int count = 100000;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            count = std::max(1, std::atoi(argv[i]));
    }

    QTemporaryDir temporary;
    const QByteArray folder = QFile::encodeName(temporary.path()) + "/music";
    if (!temporary.isValid() || ::mkdir(folder.constData(), 0755) != 0 ||
        !makeFolder(folder, count)) {
        std::fprintf(stderr, "cannot create the folder\n");
        return 1;
    }

    QProcess other;
    other.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("while read op path; do if [ \"$op\" = add ]; then : > \"$path\"; "
                                "else rm -f -- \"$path\"; fi; done")});
    if (!other.waitForStarted()) {
        std::fprintf(stderr, "cannot start the shell\n");
        return 1;
    }
    const auto endShell = qScopeGuard([&other] {
        other.closeWriteChannel();
        other.waitForFinished();
    });
    const auto tell = [&other](const char* op, const QByteArray& path) {
        other.write(QByteArray(op) + ' ' + path + '\n');
        other.waitForBytesWritten();
    };

    const SettingsFile settings(temporary.filePath(QStringLiteral("exe/ORVENFR.cfg")),
                                temporary.filePath(QStringLiteral("user/ORVENFR.cfg")));
    TForm1 form(settings);
    form.show();
    form.openStartFolder(folder);
    // The window lists the folder on a thread of its own; the rounds start once it has ended.
    TrackListLoader* loader = form.trackListLoader();
    if (loader->isListing()) {
        QEventLoop listed;
        QObject::connect(loader, &TrackListLoader::finished, &listed, &QEventLoop::quit);
        listed.exec();
    }
    TrackListModel* model = form.trackListModel();
    auto* watcher = form.findChild<ListedFolderWatcher*>();
    std::printf("folder of %d files, %d tracks listed\n", count, int(model->rowCount()));

    // The earlier way, on notifications of a watcher of its own while the window's says
    // nothing (it still takes each change into its listing: one status call).
    ListedFolderWatcher earlierWatcher;
    earlierWatcher.setFolder(QFile::decodeName(folder));
    earlierWatcher.blockSignals(true);
    const auto wholeReread = [&form, &earlierWatcher, folder] {
        earlierWatcher.hold();
        const auto release = qScopeGuard([&earlierWatcher] { earlierWatcher.release(); });
        QVector<ListingRow> listing;
        const bool read = trackpipeline::readListing(folder + '/', &listing);
        form.VxFilelistView281()->UpdateFileList();
        form.folderFilesView()->UpdateFileList();
        if (read)
            form.trackListCommands()->followListing(listing);
    };

    std::vector<Way> ways = {{"whole re-read", true, {}, {}}, {"by names", false, {}, {}}};
    QObject::connect(&earlierWatcher, &ListedFolderWatcher::changed, wholeReread);
    for (int round = 0; round < rounds; ++round) {
        for (Way& way : ways) {
            watcher->blockSignals(way.wholeReread);
            earlierWatcher.blockSignals(!way.wholeReread);
            const QByteArray name = "zz added " + QByteArray::number(round) + ".mp3";
            const int before = model->rowCount();
            QElapsedTimer timer;
            const qint64 cpuStart = processCpuNs();
            timer.start();
            tell("add", folder + '/' + name);
            const bool arrived = waitUntil(model, [&] { return holdsName(model, name); });
            const qint64 wallNs = timer.nsecsElapsed();
            const qint64 cpuNs = processCpuNs() - cpuStart;
            tell("remove", folder + '/' + name);
            const bool left = waitUntil(model, [&] { return model->rowCount() == before; });
            if (!arrived || !left) {
                std::fprintf(stderr, "the row never came or never left (%s)\n", way.name);
                return 1;
            }
            way.wall.ms.push_back(double(wallNs) / 1e6);
            way.cpu.ms.push_back(double(cpuNs) / 1e6);
        }
    }

    std::printf("%-14s %22s %22s\n", "", "wall ms (min / median)", "CPU ms (min / median)");
    for (const Way& way : ways)
        std::printf("%-14s %10.1f / %9.1f %10.1f / %9.1f\n", way.name, way.wall.min(),
                    way.wall.median(), way.cpu.min(), way.cpu.median());
    const Way& after = ways.back();
    std::printf("targets: within 200 ms (%.2fx of it at the median), under 20 ms of CPU "
                "(%.2fx)\n",
                after.wall.median() / 200.0, after.cpu.median() / 20.0);
    std::printf("whole re-read / by names at the median: wall %.1fx, CPU %.1fx\n",
                ways.front().wall.median() / after.wall.median(),
                ways.front().cpu.median() / after.cpu.median());
    return 0;
}
