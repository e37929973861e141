// Reading the track number, disc number and title of 1,000 MP3 files of about 1 MB, each with
// an ID3v2.3 tag of 4 KiB padding and an ID3v1.1 tag, against a plain TagLib loop doing the same
// reads (a TagLib MPEG file per path, its TRCK, TPOS and TIT2 frames and the ID3v1 track) in the
// same run. Rounds interleave the cases; the minimum and the median of each are printed with
// their ratios to the loop. The cases: the batch mode's read in the calling thread, and the
// window's, on a thread of its own with its batches handed to the event loop.
//
// The files' middles are holes (no reader looks there), so the folder takes a few MB of disk;
// --dense writes every byte. The page cache is warm after the first round, for every case alike.
//
// Usage: bench_tags [--rounds N] [--files N] [--dense]; the folder goes to $TMPDIR or /tmp.

#include "bench/Samples.h"
#include "tags/TagScan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <id3v1tag.h>
#include <id3v2tag.h>
#include <mpegfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 FileBytes = 1 << 20;
constexpr int Padding = 4096;

QByteArray bigEndian(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xff);
    return out;
}

QByteArray textFrame(const char* id, const QByteArray& text)
{
    const QByteArray data = '\0' + text;
    return QByteArray(id) + bigEndian(quint32(data.size())) + QByteArray(2, '\0') + data;
}

QByteArray tagOf(int i)
{
    QByteArray body = textFrame("TRCK", QByteArray::number(i % 20 + 1) + "/20") +
                      textFrame("TPOS", QByteArray::number(i / 20 % 3 + 1) + "/3") +
                      textFrame("TIT2", "Song title " + QByteArray::number(i * 7919 % 100003));
    body.append(QByteArray(Padding, '\0'));
    QByteArray size(4, '\0');
    quint32 n = quint32(body.size());
    for (int k = 3; k >= 0; --k, n >>= 7)
        size[k] = char(n & 0x7f);
    return QByteArray("ID3\x03\0\0", 6) + size + body;
}

QByteArray audio(int frames)
{
    QByteArray frame("\xff\xfb\x90\xc4", 4);
    frame.append(QByteArray(413, '\x55'));
    return frame.repeated(frames);
}

QByteArray id3v1(int i)
{
    QByteArray tag = "TAG" + QByteArray("Song title").leftJustified(30, '\0');
    tag.append(QByteArray(30 + 30 + 4 + 28 + 1, '\0'));
    tag.append(char(i % 20 + 1));
    tag.append(char(12));
    return tag;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool makeFolder(const QByteArray& folder, int count, bool dense, QByteArrayList* names)
{
    const QByteArray head = audio(8);
    const QByteArray tail = audio(8);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray::number(i).rightJustified(5, '0') + " Song.mp3";
        const int fd = ::open((folder + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray start = tagOf(i) + head;
        const QByteArray end = tail + id3v1(i);
        const qint64 middle = FileBytes - start.size() - end.size();
        bool written = writeAll(fd, start);
        if (dense)
            written = written && writeAll(fd, audio(int(middle / 417) + 1).left(int(middle)));
        else
            written = written && ::lseek(fd, middle, SEEK_CUR) >= 0;
        written = written && writeAll(fd, end);
        if (::close(fd) != 0 || !written)
            return false;
        names->append(name);
    }
    return true;
}

// What the same reads cost with TagLib alone; the sum keeps the compiler from dropping them.
long plainLoop(const QByteArray& folder, const QByteArrayList& names)
{
    long sum = 0;
    for (const QByteArray& name : names) {
        TagLib::MPEG::File file((folder + '/' + name).constData(), false);
        if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
            const TagLib::ID3v2::FrameListMap& frames = v2->frameListMap();
            for (const char* id : {"TRCK", "TPOS", "TIT2"}) {
                const auto found = frames.find(id);
                if (found != frames.end() && !found->second.isEmpty())
                    sum += long(found->second.front()->toString().toInt()) +
                           long(found->second.front()->toString().size());
            }
        }
        if (TagLib::ID3v1::Tag* v1 = file.ID3v1Tag())
            sum += long(v1->track());
    }
    return sum;
}

long tagSum(const QVector<tags::TrackTag>& read)
{
    long sum = 0;
    for (const tags::TrackTag& tag : read)
        sum += tag.track + tag.disc + long(tag.title.size());
    return sum;
}

long scanOnThread(tags::TagScan& scan, const QByteArray& folder, const QByteArrayList& names)
{
    long sum = 0;
    QEventLoop loop;
    const auto read = QObject::connect(
        &scan, &tags::TagScan::read, &loop,
        [&sum](int, const QVector<tags::TrackTag>& batch) { sum += tagSum(batch); });
    const auto done = QObject::connect(&scan, &tags::TagScan::finished, &loop, &QEventLoop::quit);
    scan.start(folder, names);
    loop.exec();
    QObject::disconnect(read);
    QObject::disconnect(done);
    return sum;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 15;
    int count = 1000;
    bool dense = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--dense") == 0)
            dense = true;
    }
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    QByteArrayList names;
    if (!dir.isValid() || !makeFolder(folder, count, dense, &names)) {
        std::fprintf(stderr, "cannot create a folder of %d files\n", count);
        return 1;
    }

    tags::TagScan scan;
    Samples plain, calling, thread;
    long sums[3] = {};
    // A warm-up round fills the page cache and pays TagLib's first-use costs.
    plainLoop(folder, names);
    for (int round = 0; round < rounds; ++round) {
        timed(plain, [&] { sums[0] = plainLoop(folder, names); });
        timed(calling, [&] { sums[1] = tagSum(tags::TagScan::readAll(folder, names)); });
        timed(thread, [&] { sums[2] = scanOnThread(scan, folder, names); });
    }
    if (sums[1] != sums[2]) {
        std::fprintf(stderr, "the two reads disagree\n");
        return 1;
    }

    std::printf("%d files of %lld bytes (%s), %d rounds\n", count, FileBytes,
                dense ? "dense" : "holes in the middle", rounds);
    std::printf("  %-36s %9s %9s %7s %7s\n", "", "min ms", "median ms", "x min", "x med");
    const struct
    {
        const char* what;
        const Samples& samples;
    } rows[] = {{"plain TagLib loop", plain},
                {"tags::TagScan::readAll (batch mode)", calling},
                {"tags::TagScan thread (window)", thread}};
    for (const auto& row : rows)
        std::printf("  %-36s %9.2f %9.2f %7.2f %7.2f\n", row.what, row.samples.min(),
                    row.samples.median(), row.samples.min() / plain.min(),
                    row.samples.median() / plain.median());
    return 0;
}
