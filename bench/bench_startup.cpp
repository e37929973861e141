// Whole processes from their start to the first paint and to all rows painted, timed from
// outside: each case is a new process with paint_shim preloaded, which writes the monotonic
// clock at those paints (see paint_shim.cpp). The cases, in interleaved rounds:
//   - a bare QMainWindow (this program, --bare-window): the first-paint floor;
//   - a bare QTreeView with a custom model of the same row count (--bare-tree N);
//   - the program on an empty start and on folders of 10,000 and 100,000 files;
//   - `ORVENFR --preview` on the folder, to its end: the same work as the window's rows (the
//     listing, the track rows, the numbering and the rename check) without a window;
//   - `preview_floor` on the folder, to its end: the least a program can do to list, sort,
//     number and print the same five columns, the reference all rows painted is held to.
// The minimum and the median of each are printed, with the program's ratios: first paint to
// the bare window's, all rows painted to preview_floor's, the bare tree's and the --preview
// process's; and the window's peak resident size when all its rows are painted, with the bytes
// a row that 90,000 more rows add, for the program and the bare tree.
//
// Usage: bench_startup [--rounds N] [--program PATH] [--first-paint]; PATH is the program to
// time (another build of it, for figures before and after); --first-paint times the first
// paints alone (the bare window and the program's four cases). The folders go to $TMPDIR or /tmp;
// the program runs with HOME and XDG folders of its own there.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int TimeoutMs = 120000;

bool makeFolder(const QByteArray& folder, int count)
{
    if (::mkdir(folder.constData(), 0755) != 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray::number(i).rightJustified(5, '0') + " Song title " +
                                QByteArray::number(i * 7919 % 100003) + ".mp3";
        const int fd = ::open((folder + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::close(fd) != 0)
            return false;
    }
    return true;
}

// Five columns of texts made from the row number: what a view needs, nothing read.
class BareModel : public QAbstractTableModel
{
public:
    explicit BareModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 5;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return QStringLiteral("%1 Song title %2.mp3").arg(index.row()).arg(index.column());
    }

private:
    int m_rows;
};

int runBare(int argc, char** argv, int rows)
{
    QApplication app(argc, argv);
    if (rows < 0) {
        QMainWindow window;
        window.showMaximized();
        return QApplication::exec();
    }
    BareModel model(rows);
    QMainWindow window;
    auto* view = new QTreeView;
    view->setObjectName(QStringLiteral("ListView1"));
    view->setUniformRowHeights(true);
    view->setRootIsDecorated(false);
    view->setModel(&model);
    window.setCentralWidget(view);
    window.showMaximized();
    return QApplication::exec();
}

struct Times
{
    double firstPaintMs = -1;
    double rowsPaintedMs = -1;
    long peakKb = -1;
};

enum class Until
{
    FirstPaint,  // a window without a track list
    RowsPainted, // its rows-painted line
    Exit,        // a process that ends by itself (--preview): its run time is both figures
};

// Starts `program` with the shim and waits until `until`; the process is then ended.
Times timeProcess(const QString& program, const QStringList& arguments, int expectedRows,
                  const QProcessEnvironment& base, Until until)
{
    const bool untilExit = until == Until::Exit;
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("ORVEN_EXPECT_ROWS"), QString::number(expectedRows));
    if (!untilExit)
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PAINT_SHIM));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    Times times;
    const qint64 start = QDeadlineTimer::current().deadlineNSecs();
    process.start(program, arguments);
    if (untilExit) {
        if (process.waitForFinished(TimeoutMs) && process.exitCode() == 0)
            times.firstPaintMs = times.rowsPaintedMs =
                double(QDeadlineTimer::current().deadlineNSecs() - start) / 1e6;
        return times;
    }
    QByteArray pending;
    const QDeadlineTimer deadline(TimeoutMs);
    // The shim writes the peak size right after the rows-painted line.
    const auto done = [&times, until] {
        return times.rowsPaintedMs >= 0 && (until != Until::RowsPainted || times.peakKb >= 0);
    };
    while (!done() && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        pending += process.readAllStandardError();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 2)
                continue;
            const double ms = double(words.at(1).toLongLong() - start) / 1e6;
            if (words.at(0) == "first-paint") {
                times.firstPaintMs = ms;
                if (until == Until::FirstPaint)
                    times.rowsPaintedMs = ms;
            } else if (words.at(0) == "rows-painted") {
                times.rowsPaintedMs = ms;
            } else if (words.at(0) == "peak-kb") {
                times.peakKb = words.at(1).toLong();
            }
        }
    }
    process.kill();
    process.waitForFinished(TimeoutMs);
    return times;
}

struct Case
{
    const char* name;
    QString program;
    QStringList arguments;
    int rows;
    Until until;
    std::vector<double> firstPaint;
    std::vector<double> rowsPainted;
    std::vector<double> peakKb;
};

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const Case& find(const std::vector<Case>& cases, const char* name)
{
    return *std::find_if(cases.begin(), cases.end(),
                         [name](const Case& c) { return qstrcmp(c.name, name) == 0; });
}

void printRatio(const QByteArray& what, const std::vector<double>& values,
                const std::vector<double>& base)
{
    std::printf("  %-44s %9.1f %9.1f %7.2f %7.2f\n", what.constData(), minimum(values),
                median(values), minimum(values) / minimum(base), median(values) / median(base));
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--bare-window") == 0)
            return runBare(argc, argv, -1);
        if (qstrcmp(argv[i], "--bare-tree") == 0 && i + 1 < argc)
            return runBare(argc, argv, std::atoi(argv[i + 1]));
    }
    QCoreApplication app(argc, argv);
    int rounds = 5;
    QString program = QStringLiteral(PROGRAM);
    bool firstPaintOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--first-paint") == 0)
            firstPaintOnly = true;
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        if (qstrcmp(argv[i], "--program") == 0)
            program = QFile::decodeName(argv[i + 1]);
    }

    QTemporaryDir temporary;
    const QString empty = temporary.filePath(QStringLiteral("empty"));
    const QString small = temporary.filePath(QStringLiteral("ten-thousand"));
    const QString large = temporary.filePath(QStringLiteral("hundred-thousand"));
    if (!temporary.isValid() || !makeFolder(QFile::encodeName(empty), 0) ||
        !makeFolder(QFile::encodeName(small), 10000) ||
        !makeFolder(QFile::encodeName(large), 100000) ||
        !QDir().mkpath(temporary.filePath(QStringLiteral("home/.config")))) {
        std::fprintf(stderr, "cannot create the folders\n");
        return 1;
    }
    ::sync();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = temporary.filePath(QStringLiteral("home"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString self = QCoreApplication::applicationFilePath();
    const QString preview = QStringLiteral("--preview");
    const QString floor = QStringLiteral(PREVIEW_FLOOR);
    std::vector<Case> cases = {
        {"bare QMainWindow", self, {QStringLiteral("--bare-window")}, 0, Until::FirstPaint, {}, {}},
        {"bare QTreeView, 10,000 rows",
         self,
         {QStringLiteral("--bare-tree"), QStringLiteral("10000")},
         10000,
         Until::RowsPainted,
         {},
         {}},
        {"bare QTreeView, 100,000 rows",
         self,
         {QStringLiteral("--bare-tree"), QStringLiteral("100000")},
         100000,
         Until::RowsPainted,
         {},
         {}},
        {"program, empty start", program, {}, 0, Until::RowsPainted, {}, {}},
        {"program, empty folder", program, {empty}, 0, Until::RowsPainted, {}, {}},
        {"program, 10,000 files", program, {small}, 10000, Until::RowsPainted, {}, {}},
        {"program, 100,000 files", program, {large}, 100000, Until::RowsPainted, {}, {}},
        {"--preview, 10,000 files", program, {preview, small}, 10000, Until::Exit, {}, {}},
        {"--preview, 100,000 files", program, {preview, large}, 100000, Until::Exit, {}, {}},
        {"preview_floor, 10,000 files", floor, {small}, 10000, Until::Exit, {}, {}},
        {"preview_floor, 100,000 files", floor, {large}, 100000, Until::Exit, {}, {}},
    };
    if (firstPaintOnly) {
        cases.erase(std::remove_if(cases.begin(), cases.end(),
                                   [](const Case& c) {
                                       return c.until == Until::Exit ||
                                              QByteArray(c.name).startsWith("bare QTreeView");
                                   }),
                    cases.end());
        for (Case& c : cases)
            c.until = Until::FirstPaint;
    }
    // A first round warms the page cache and the font cache; it is not counted.
    for (int round = 0; round <= rounds; ++round) {
        for (Case& c : cases) {
            const Times times = timeProcess(c.program, c.arguments, c.rows, environment, c.until);
            if (times.firstPaintMs < 0 || times.rowsPaintedMs < 0) {
                std::fprintf(stderr, "%s: no paint of its rows within %d s\n", c.name,
                             TimeoutMs / 1000);
                return 1;
            }
            if (round == 0)
                continue;
            c.firstPaint.push_back(times.firstPaintMs);
            c.rowsPainted.push_back(times.rowsPaintedMs);
            if (times.peakKb >= 0)
                c.peakKb.push_back(double(times.peakKb));
        }
    }

    std::printf("process start to paint (%d rounds), program %s\n", rounds, qPrintable(program));
    std::printf("  %-44s %9s %9s\n", "", "min ms", "median ms");
    for (const Case& c : cases) {
        std::printf("  %-44s %9.1f %9.1f   first paint\n", c.name, minimum(c.firstPaint),
                    median(c.firstPaint));
        if (c.rows > 0 && !firstPaintOnly)
            std::printf("  %-44s %9.1f %9.1f   all rows painted\n", "", minimum(c.rowsPainted),
                        median(c.rowsPainted));
    }
    std::printf("ratios                                        %9s %9s %7s %7s\n", "min ms",
                "median ms", "x min", "x med");
    const Case& bareWindow = find(cases, "bare QMainWindow");
    for (const char* name : {"program, empty start", "program, empty folder",
                             "program, 10,000 files", "program, 100,000 files"}) {
        const Case& c = find(cases, name);
        printRatio(QByteArray(name) + ": first paint / bare window", c.firstPaint,
                   bareWindow.firstPaint);
    }
    if (firstPaintOnly)
        return 0;
    const struct
    {
        const char* program;
        const char* floor;
        const char* tree;
        const char* preview;
    } sized[] = {
        {"program, 10,000 files", "preview_floor, 10,000 files", "bare QTreeView, 10,000 rows",
         "--preview, 10,000 files"},
        {"program, 100,000 files", "preview_floor, 100,000 files", "bare QTreeView, 100,000 rows",
         "--preview, 100,000 files"},
    };
    for (const auto& entry : sized) {
        const Case& c = find(cases, entry.program);
        printRatio(QByteArray(entry.program) + ": all rows / preview_floor", c.rowsPainted,
                   find(cases, entry.floor).rowsPainted);
        printRatio(QByteArray(entry.program) + ": all rows / bare tree", c.rowsPainted,
                   find(cases, entry.tree).rowsPainted);
        printRatio(QByteArray(entry.program) + ": all rows / --preview", c.rowsPainted,
                   find(cases, entry.preview).rowsPainted);
    }
    for (const auto& entry : sized)
        printRatio(QByteArray(entry.preview) + " / preview_floor",
                   find(cases, entry.preview).rowsPainted, find(cases, entry.floor).rowsPainted);

    // The peak is the same in every round but for the allocator's luck: the minimum serves.
    std::printf("peak resident size when all rows are painted      min MB\n");
    for (const char* name :
         {"program, empty folder", "bare QTreeView, 10,000 rows", "bare QTreeView, 100,000 rows",
          "program, 10,000 files", "program, 100,000 files"}) {
        const Case& c = find(cases, name);
        if (!c.peakKb.empty())
            std::printf("  %-44s %9.1f\n", name, minimum(c.peakKb) / 1024);
    }
    // What 90,000 more rows cost, start-up and fixed costs aside.
    const struct
    {
        const char* what;
        const char* small;
        const char* large;
    } grown[] = {
        {"program", "program, 10,000 files", "program, 100,000 files"},
        {"bare QTreeView", "bare QTreeView, 10,000 rows", "bare QTreeView, 100,000 rows"},
    };
    for (const auto& entry : grown) {
        const Case& small = find(cases, entry.small);
        const Case& large = find(cases, entry.large);
        if (small.peakKb.empty() || large.peakKb.empty())
            continue;
        std::printf("  %-44s %9.0f bytes a row\n",
                    (QByteArray(entry.what) + ": from 10,000 to 100,000 rows").constData(),
                    (minimum(large.peakKb) - minimum(small.peakKb)) * 1024 /
                        (large.rows - small.rows));
    }
    return 0;
}
