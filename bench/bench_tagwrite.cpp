// Writing the track numbers into the tags of 1,000 MP3 files of about 1 MB, each with an
// ID3v2.3 tag and an ID3v1.1 tag, as a rename run does it (the journal, its syncs, the checks),
// against a plain loop writing the same tags without a journal. Two folders: tags with 4 KiB of
// padding (the new tag fits where the old one is: written in place), and tags without padding
// (the tag grows: the run writes a copy of each file and swaps it in, the loop rewrites each
// file where it is, as a tagger moving the audio would). The loop is timed twice: making each
// file durable (fdatasync) as the run does, and leaving it to the page cache.
//
// The run is a whole engine run that renames nothing (every name is already right) and numbers
// the files in one order, then the other; the loop writes the tags of the order the files do
// not have, so that every case changes every tag. Rounds interleave the cases; the minimum and the
// median of each are printed with the run's ratios to the loops. The files are written whole
// (the copies read every byte), so the folders take about 2 GB; --files makes them smaller.
//
// Usage: bench_tagwrite [--rounds N] [--files N]; the folders go to $TMPDIR or /tmp.

#include "bench/Samples.h"
#include "core/rename/RenameEngine.h"
#include "core/tags/Id3TrackEdit.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 FileBytes = 1 << 20;

QByteArray tagOf(int i, int padding)
{
    QByteArray body = tags::textFrame(3, "TRCK", QByteArray::number(i % 20 + 1) + "/20") +
                      tags::textFrame(3, "TIT2", "Song title " + QByteArray::number(i * 7919));
    body.append(QByteArray(padding, '\0'));
    QByteArray size(4, '\0');
    quint32 n = quint32(body.size());
    for (int k = 3; k >= 0; --k, n >>= 7)
        size[k] = char(n & 0x7f);
    return QByteArray("ID3\x03\0\0", 6) + size + body;
}

QByteArray audioBytes(qint64 bytes)
{
    QByteArray frame("\xff\xfb\x90\xc4", 4);
    frame.append(QByteArray(413, '\x55'));
    return frame.repeated(int(bytes / frame.size()) + 1).left(int(bytes));
}

QByteArray id3v1(int i)
{
    QByteArray tag = "TAG" + QByteArray("Song title").leftJustified(30, '\0');
    tag.append(QByteArray(30 + 30 + 4 + 28 + 1, '\0'));
    tag.append(char(i % 20 + 1));
    tag.append(char(12));
    return tag;
}

QByteArray fileBytes(int i, int padding)
{
    const QByteArray tag = tagOf(i, padding);
    return tag + audioBytes(FileBytes - tag.size() - 128) + id3v1(i);
}

bool writeFile(const QByteArray& path, const QByteArray& bytes)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray nameOf(int i)
{
    return QByteArray::number(i + 1).rightJustified(5, '0') + " Song.mp3";
}

bool makeFolder(const QByteArray& folder, int count, int padding)
{
    for (int i = 0; i < count; ++i) {
        if (!writeFile(folder + '/' + nameOf(i), fileBytes(i, padding)))
            return false;
    }
    return true;
}

// The run numbering the files in list order, or in the reverse order.
bool engineRun(const QByteArray& folder, int count, bool reversed)
{
    std::vector<renaming::RenameRequest> requests;
    for (int k = 0; k < count; ++k) {
        const QByteArray name = nameOf(reversed ? count - 1 - k : k);
        struct stat st;
        if (::stat((folder + '/' + name).constData(), &st) != 0)
            return false;
        requests.push_back({name, name, qint64(st.st_size),
                            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    renaming::RenameEngine engine;
    engine.setWritesTrackTags(true);
    if (!engine.prepare(folder, requests))
        return false;
    engine.run();
    return std::all_of(engine.tagOutcomes().begin(), engine.tagOutcomes().end(),
                       [](const auto& outcome) { return outcome.written; });
}

// The bytes each file gets in a round: its whole new tag, and its ID3v1 block.
struct Planned
{
    QByteArray tag;
    QByteArray v1;
    qint64 oldTagSize = 0;
};

std::vector<Planned> plan(int count, int padding, bool reversed)
{
    std::vector<Planned> planned(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int k = reversed ? count - i : i + 1;
        const QByteArray old = tagOf(i, padding);
        const tags::FrameEdit edit = tags::replaceTrackFrame(
            old,
            tags::textFrame(3, "TRCK", QByteArray::number(k) + '/' + QByteArray::number(count)));
        planned[size_t(i)] = {edit.tag, tags::withId3v1Track(id3v1(i), k), old.size()};
    }
    return planned;
}

// The loop: each file opened, its tags written where they are (the file rewritten from the
// tag on when the tag grew), and, with `durable`, made durable.
bool plainLoop(const QByteArray& folder, const std::vector<Planned>& planned, bool durable)
{
    for (size_t i = 0; i < planned.size(); ++i) {
        const int fd = ::open((folder + '/' + nameOf(int(i))).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const Planned& p = planned[i];
        bool ok = true;
        if (p.tag.size() == p.oldTagSize) {
            ok = ::pwrite(fd, p.tag.constData(), size_t(p.tag.size()), 0) == p.tag.size();
            ok = ok && ::pwrite(fd, p.v1.constData(), 128, FileBytes - 128) == 128;
        } else {
            QByteArray rest(int(FileBytes - p.oldTagSize - 128), '\0');
            ok = ::pread(fd, rest.data(), size_t(rest.size()), p.oldTagSize) == rest.size();
            const QByteArray whole = p.tag + rest + p.v1;
            ok = ok && ::pwrite(fd, whole.constData(), size_t(whole.size()), 0) == whole.size();
        }
        if (durable)
            ok = ok && ::fdatasync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok)
            return false;
    }
    return true;
}

void report(const char* title, const Samples& run, const Samples& synced, const Samples& cached)
{
    std::printf("%s\n", title);
    std::printf("  %-40s %9s %9s %7s %7s\n", "", "min ms", "median ms", "x min", "x med");
    const struct
    {
        const char* what;
        const Samples* samples;
    } rows[] = {{"loop, fdatasync per file", &synced},
                {"loop, page cache only", &cached},
                {"rename run with tags (journalled)", &run}};
    for (const auto& row : rows)
        std::printf("  %-40s %9.1f %9.1f\n", row.what, row.samples->min(), row.samples->median());
    std::printf("  run / loop with fdatasync                %27.2f %7.2f\n",
                run.min() / synced.min(), run.median() / synced.median());
    std::printf("  run / loop on the page cache             %27.2f %7.2f\n",
                run.min() / cached.min(), run.median() / cached.median());
}

// One folder: rounds of the run and the loops, each writing every tag.
bool measure(int count, int rounds, int padding)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    if (!dir.isValid() || !makeFolder(folder, count, padding))
        return false;
    const bool grows = padding == 0;
    Samples run, synced, cached;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        // Without padding each case starts from the files as they were: a tag that grew once
        // has room from then on.
        for (int c = 0; c < 3 && ok; ++c) {
            const bool reversed = (round + c) % 2 == 1;
            if (grows)
                ok = makeFolder(folder, count, padding);
            if (c == 0)
                timed(run, [&] { ok = ok && engineRun(folder, count, reversed); });
            else
                timed(c == 1 ? synced : cached, [&, reversed] {
                    ok = ok && plainLoop(folder, plan(count, padding, reversed), c == 1);
                });
        }
    }
    if (!ok)
        return false;
    char title[128];
    std::snprintf(title, sizeof title,
                  "%d files of %lld bytes, ID3v2.3 with %d bytes of padding, "
                  "%d rounds",
                  count, FileBytes, padding, rounds);
    report(title, run, synced, cached);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The runs' records of pending runs and histories go to a folder of the benchmark's own.
    QStandardPaths::setTestModeEnabled(true);
    int rounds = 7;
    int count = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
    }
    for (const int padding : {4096, 0}) {
        if (!measure(count, padding == 0 ? std::max(1, rounds / 2) : rounds, padding)) {
            std::fprintf(stderr, "the folder of %d files could not be made or written\n", count);
            return 1;
        }
    }
    return 0;
}
