// Copies one large file and a tree of small files through the file job, against `cp` doing the
// same; each copy is followed by `sync` of the copied files, so both are timed until the data
// is on the disk. Rounds alternate engine and baseline, each into a fresh folder after a sync()
// of what came before; every copy is compared byte for byte with its source after it is timed.
// The figures are the minimum and the median over the rounds, and their ratios.
//
//   bench_copy [ROUNDS] [--big-mib N] [--files N] [--in FOLDER]
//
// ROUNDS defaults to 7, the large file to 2048 MiB, the tree to 2,000 files (16 to 256 KiB each,
// 100 to a folder); FOLDER (default: the temporary folder) must have room for the sources and two
// copies.

#include "platform/FileJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Carries on without asking: the targets are fresh folders, so there is nothing to ask.
class Quiet : public platform::FileJobDelegate
{
public:
    void started(platform::FileOperationKind, qint64) override {}
    bool progressed(qint64) override { return true; }
    void finished() override {}
    platform::FileJobAnswer askReplace(const QByteArray&) override
    {
        return platform::FileJobAnswer::Cancel;
    }
    platform::FileJobAnswer askDeleteForGood(const QByteArray&) override
    {
        return platform::FileJobAnswer::Cancel;
    }
    bool failed(const platform::FileJobError& error) override
    {
        std::fprintf(stderr, "%s: error %d\n", error.path.constData(), error.sysError);
        return false;
    }
};

bool writeFile(const QString& path, qint64 size, QRandomGenerator& random)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Data that no volume could compress or share: a random block, changed for every MiB.
    QByteArray block(1 << 20, '\0');
    for (qint64 written = 0; written < size;) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        const qint64 n = std::min<qint64>(block.size(), size - written);
        if (file.write(block.constData(), n) != n)
            return false;
        written += n;
    }
    return true;
}

// Every file below `root`, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

bool sameContent(const QString& a, const QString& b)
{
    QFile x(a);
    QFile y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd()) {
        if (x.read(1 << 22) != y.read(1 << 22))
            return false;
    }
    return true;
}

bool sameTree(const QString& source, const QString& copy)
{
    const QStringList files = filesBelow(source);
    if (files != filesBelow(copy))
        return false;
    return std::all_of(files.begin(), files.end(), [&](const QString& name) {
        return sameContent(source + u'/' + name, copy + u'/' + name);
    });
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// `sync` of every file of the copy and of its folders.
bool syncCopy(const QString& copy)
{
    QStringList paths{copy};
    QDirIterator it(copy, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    return run(QStringLiteral("sync"), QStringList{QStringLiteral("--")} + paths);
}

qint64 engineCopy(const QString& source, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    Quiet quiet;
    platform::FileJob job(quiet);
    const platform::FileOperationResult result =
        job.run(platform::FileOperationKind::Copy, {QFile::encodeName(source)},
                {QFile::encodeName(target)});
    if (!result.succeeded || result.aborted || !syncCopy(target))
        return -1;
    return timer.nsecsElapsed() / 1000;
}

qint64 baselineCopy(const QString& source, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    if (!run(
            QStringLiteral("cp"),
            {QStringLiteral("-R"), QStringLiteral("--preserve=mode,timestamps"), source, target}) ||
        !syncCopy(target))
        return -1;
    return timer.nsecsElapsed() / 1000;
}

void removeCopy(const QString& target)
{
    if (QFileInfo(target).isDir())
        QDir(target).removeRecursively();
    else
        QFile::remove(target);
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool measure(const char* label, const QString& source, const QString& work, int rounds)
{
    std::vector<qint64> engine;
    std::vector<qint64> baseline;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which goes first, so neither always meets the other's write-back.
        for (const bool engineTurn : {round % 2 == 0, round % 2 != 0}) {
            const QString target = work + (engineTurn ? u"/engine"_s : u"/baseline"_s);
            removeCopy(target);
            ::sync();
            const qint64 us =
                engineTurn ? engineCopy(source, target) : baselineCopy(source, target);
            const bool same =
                QFileInfo(source).isDir() ? sameTree(source, target) : sameContent(source, target);
            if (us < 0 || !same) {
                std::fprintf(stderr, "%s, round %d: the %s copy %s\n", label, round + 1,
                             engineTurn ? "engine" : "cp", us < 0 ? "failed" : "differs");
                return false;
            }
            (engineTurn ? engine : baseline).push_back(us);
        }
    }
    for (const QString& target : {work + u"/engine"_s, work + u"/baseline"_s})
        removeCopy(target);
    const qint64 engineMin = *std::min_element(engine.begin(), engine.end());
    const qint64 baselineMin = *std::min_element(baseline.begin(), baseline.end());
    std::printf("%-22s engine min %9.1f ms median %9.1f ms | cp+sync min %9.1f ms median "
                "%9.1f ms | ratio min %.2fx median %.2fx\n",
                label, engineMin / 1000.0, median(engine) / 1000.0, baselineMin / 1000.0,
                median(baseline) / 1000.0, double(engineMin) / double(baselineMin),
                double(median(engine)) / double(median(baseline)));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    qint64 bigMib = 2048;
    int files = 2000;
    QString in = QDir::tempPath();
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--big-mib"_s && i + 1 < arguments.size())
            bigMib = arguments[++i].toLongLong();
        else if (argument == u"--files"_s && i + 1 < arguments.size())
            files = arguments[++i].toInt();
        else if (argument == u"--in"_s && i + 1 < arguments.size())
            in = arguments[++i];
        else
            rounds = std::max(1, argument.toInt());
    }
    QTemporaryDir work(in + u"/bench_copy-XXXXXX"_s);
    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("seed %u, %d rounds, in %s\n", seed, rounds, qPrintable(work.path()));
    QRandomGenerator random(seed);
    const QString big = work.filePath(u"big.bin"_s);
    const QString tree = work.filePath(u"tree"_s);
    bool made = writeFile(big, bigMib << 20, random);
    for (int i = 0; made && i < files; ++i) {
        const QString folder = tree + u"/folder "_s + QString::number(i / 100);
        made = QDir().mkpath(folder) &&
               writeFile(folder + u"/track "_s + QString::number(i) + u".mp3"_s,
                         random.bounded(16 << 10, 256 << 10), random);
    }
    if (!made) {
        std::fprintf(stderr, "cannot make the sources in %s\n", qPrintable(work.path()));
        return 1;
    }
    const QByteArray bigLabel = QByteArray::number(bigMib) + " MiB file";
    const QByteArray treeLabel = QByteArray::number(files) + " files";
    return measure(bigLabel.constData(), big, work.path(), rounds) &&
                   measure(treeLabel.constData(), tree, work.path(), rounds)
               ? 0
               : 1;
}
