// Lists generated folders of 1,000, 10,000 and 100,000 files and builds their track lists with
// numbered new names, along the two paths the program takes: the batch mode's pipeline
// (trackpipeline) and the main window's (the file list view's own reading, then the track-list
// commands with their previews and rename check). Each is timed against a C-level readdir +
// fstatat loop over the same entries in the same run, in interleaved rounds; the minimum and the
// median of each are printed with their ratios.
//
// Bytes per row: the heap in use (glibc's mallinfo2, uordblks) after the listing and the track
// rows of the pipeline are built and kept, less the heap in use before, divided by the listing
// rows. Freed memory does not count, unlike a resident-size delta.
//
// Whole process: the peak resident size of `ORVENFR --preview` on the folder (peak_rss runs it
// and asks getrusage of RUSAGE_CHILDREN), and that less its peak on an empty folder, per
// listing row. Left out: the window's process, whose peak holds the widgets' memory too.
//
// Whole --preview: `ORVENFR --preview` on the folder, output dropped, timed from outside against
// `preview_floor` (listing, a status call a file, sort, numbers and the same lines printed) in
// interleaved rounds; the line counts of both are checked to agree.
//
// Usage: bench_listing [file count ...] [--rounds N] [--program PATH] [--preview-only];
// the folders go to $TMPDIR or /tmp. --program times and measures another build's program;
// --preview-only leaves out the in-process cases, for folders too large for the window's path.

#include "app/SpinEdit.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "bench/Samples.h"
#include "core/TrackPipeline.h"
#include "core/rename/RenameRequests.h"
#include "explorer/VxFilelistView28.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QString programPath;

// Every twentieth file is no MP3; most MP3 names carry a five-digit number, some do not.
bool makeFolder(const QByteArray& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QByteArray name;
        if (i % 20 == 19)
            name = "cover " + QByteArray::number(i) + (i % 40 == 39 ? ".jpg" : ".txt");
        else if (i % 10 == 3)
            name = "Untitled track " + QByteArray::number(i) + ".MP3";
        else
            name = QByteArray::number(i).rightJustified(5, '0') + " Song title " +
                   QByteArray::number(i * 7919 % 100003) + ".mp3";
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        // Sparse sizes of a few megabytes and times spread over some years, so the size and
        // modified texts vary as they do in a music folder.
        const bool sized = ::ftruncate(fd, off_t(1000000 + (i * 104729) % 9000000)) == 0;
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {1100000000 + time_t(i) * 997, long(i % 1000) * 1000}};
        const bool timed = ::futimens(fd, times) == 0;
        if (::close(fd) != 0 || !sized || !timed)
            return false;
    }
    return true;
}

// The least a lister must do: read every name and ask for its status.
long plainLoop(const QByteArray& folder)
{
    DIR* stream = ::opendir(folder.constData());
    if (!stream)
        return -1;
    const int fd = ::dirfd(stream);
    long count = 0;
    long long bytes = 0;
    while (const dirent* e = ::readdir(stream)) {
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, 0) == 0) {
            bytes += st.st_size;
            ++count;
        }
    }
    ::closedir(stream);
    return count + long(bytes & 1);
}

// The batch mode's work up to its output: listing, track rows in order, numbered new names.
qsizetype pipelineRun(const QByteArray& directory)
{
    QVector<ListingRow> listing;
    if (!trackpipeline::readListing(directory, &listing))
        return -1;
    const QVector<TrackRow> rows =
        trackpipeline::orderedTracks(listing, trackpipeline::Order::Listing);
    return qsizetype(renamerequests::requestsOf(rows, 0, 1).size());
}

// The peak resident size in kilobytes of `ORVENFR --preview folder`, -1 when it failed.
long previewPeakKb(const QByteArray& folder)
{
    const QString bin = QCoreApplication::applicationDirPath();
    QProcess process;
    process.start(bin + QStringLiteral("/peak_rss"),
                  {programPath, QStringLiteral("--preview"), QFile::decodeName(folder)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toLong();
}

// Runs `arguments` (the program first) to its end with its output going to `output`; false when
// it failed.
bool runProcess(const std::vector<QByteArray>& arguments, const char* output)
{
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int status = -1;
    const bool ran = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ran;
}

qsizetype lineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
}

// Whole --preview processes against preview_floor, interleaved.
void benchPreviewProcess(const QByteArray& folder, const QString& scratch, int rounds)
{
    const QByteArray floorPath = QFile::encodeName(QCoreApplication::applicationDirPath() +
                                                   QStringLiteral("/preview_floor"));
    const std::vector<QByteArray> floorRun = {floorPath, folder};
    const std::vector<QByteArray> previewRun = {QFile::encodeName(programPath), "--preview",
                                                folder};
    const QString floorLines = scratch + QStringLiteral("/floor.txt");
    const QString previewLines = scratch + QStringLiteral("/preview.txt");
    if (!runProcess(floorRun, QFile::encodeName(floorLines).constData()) ||
        !runProcess(previewRun, QFile::encodeName(previewLines).constData()) ||
        lineCount(floorLines) != lineCount(previewLines)) {
        std::fprintf(stderr, "--preview and preview_floor do not print the same lines\n");
        std::exit(1);
    }
    Samples floor;
    Samples preview;
    bool ran = true;
    for (int round = 0; round < rounds; ++round) {
        timed(floor, [&] { ran = runProcess(floorRun, "/dev/null") && ran; });
        timed(preview, [&] { ran = runProcess(previewRun, "/dev/null") && ran; });
    }
    if (!ran) {
        std::fprintf(stderr, "a --preview or preview_floor process failed\n");
        std::exit(1);
    }
    std::printf("  %-44s %9.2f %9.2f\n", "preview_floor process (same lines)", floor.min(),
                floor.median());
    std::printf("  %-44s %9.2f %9.2f %7.2f %7.2f   (x of preview_floor, %lld lines)\n",
                "--preview whole process", preview.min(), preview.median(),
                preview.min() / floor.min(), preview.median() / floor.median(),
                static_cast<long long>(lineCount(previewLines)));
}

double bytesPerRow(const QByteArray& directory)
{
    const size_t before = mallinfo2().uordblks;
    QVector<ListingRow> listing;
    trackpipeline::readListing(directory, &listing);
    QVector<TrackRow> rows = trackpipeline::orderedTracks(listing, trackpipeline::Order::Listing);
    const size_t after = mallinfo2().uordblks;
    return listing.isEmpty() ? 0.0 : double(after - before) / double(listing.size());
}

void benchFolder(int count, int rounds, bool previewOnly)
{
    QTemporaryDir temporary;
    const QByteArray folder = QFile::encodeName(temporary.path());
    if (!temporary.isValid() || !makeFolder(folder, count)) {
        std::fprintf(stderr, "cannot create a folder of %d files\n", count);
        std::exit(1);
    }
    const QByteArray directory = folder + '/';
    // The new inodes are written out first, so that writeback does not fall into a round.
    ::sync();
    QTemporaryDir scratch;
    std::printf("\n%d files, whole processes (%d rounds)\n", count, rounds);
    std::printf("  %-44s %9s %9s %7s %7s\n", "", "min ms", "median ms", "x min", "x med");
    benchPreviewProcess(folder, scratch.path(), rounds);
    QTemporaryDir empty;
    const long emptyPeak = previewPeakKb(QFile::encodeName(empty.path()));
    const long peak = previewPeakKb(folder);
    const long long listed = static_cast<long long>(plainLoop(folder));
    std::printf("  --preview whole process: peak %ld kB, empty folder %ld kB, %.0f bytes per "
                "listing row over it\n",
                peak, emptyPeak,
                listed > 0 ? double(peak - emptyPeak) * 1024.0 / double(listed) : 0.0);
    if (previewOnly)
        return;

    TVxFilelistView28 view;
    view.setParentDirEnabled(false);
    view.setShowFolders(false);
    view.setMask(QStringLiteral("*.mp3"));
    view.setDirectory(temporary.path());
    TrackListModel tracks;
    QTreeView trackView;
    trackView.setModel(&tracks);
    SpinEdit start(0, 99999);
    SpinEdit increment(1, 9999);
    start.setValue(0);
    increment.setValue(1);
    TrackListCommands commands(&tracks, &trackView, &start, &increment);
    commands.setListingSource(
        {[&view] { return view.rows(); }, [&view](int column) { view.ColumnClickSort(column); },
         [&view]() -> const std::vector<QByteArray>& { return view.folderNames(); }});
    commands.setFolder(directory);

    Samples plain;
    Samples pipeline;
    Samples window;
    long seen = plainLoop(folder); // fills the caches all three then share
    qsizetype tracksSeen = 0;
    for (int round = 0; round < rounds; ++round) {
        timed(plain, [&] { seen = plainLoop(folder); });
        timed(pipeline, [&] { tracksSeen = pipelineRun(directory); });
        timed(window, [&] {
            view.UpdateFileList();
            commands.RebuildTrackList();
            commands.UpdatePreview();
        });
    }

    std::printf("\n%d files (%ld entries stat'ed by the loop, %lld tracks, %d rounds)\n", count,
                seen, static_cast<long long>(tracksSeen), rounds);
    std::printf("  %-44s %9s %9s %7s %7s\n", "", "min ms", "median ms", "x min", "x med");
    const auto line = [&plain](const char* what, const Samples& samples) {
        std::printf("  %-44s %9.2f %9.2f %7.2f %7.2f\n", what, samples.min(), samples.median(),
                    samples.min() / plain.min(), samples.median() / plain.median());
    };
    line("readdir + fstatat loop", plain);
    line("pipeline: listing + track list + new names", pipeline);
    line("window: file list + track list + previews", window);
    std::printf("  bytes per listing row (pipeline, mallinfo2): %.0f\n", bytesPerRow(directory));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> counts;
    int rounds = 7;
    bool previewOnly = false;
    programPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/ORVENFR");
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--program" && i + 1 < argc)
            programPath = QFile::decodeName(argv[++i]);
        else if (QByteArray(argv[i]) == "--preview-only")
            previewOnly = true;
        else
            counts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (counts.empty())
        counts = {1000, 10000, 100000};
    for (const int count : counts)
        benchFolder(count, rounds, previewOnly);
    return 0;
}
