// The least a preview must do, for bench_listing to time `ORVENFR --preview` against: list the
// folder, one status call per MP3 file, sort the names without regard to ASCII case, number
// them and print the same five columns (number, title, size, date, new name), a line per file.
// Names are kept in one arena with a fixed-width record per file, as a careful C program would.
//
//   preview_floor FOLDER

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Row
{
    size_t offset;
    long long size;
    long long mtimeSec;
    unsigned short length;
};

bool isMp3(const char* name, size_t length)
{
    return length >= 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 'm' &&
           (name[length - 2] | 0x20) == 'p' && name[length - 1] == '3';
}

int compareCaseless(const char* a, size_t aLength, const char* b, size_t bLength)
{
    const size_t common = std::min(aLength, bLength);
    for (size_t i = 0; i < common; ++i) {
        const int x = (a[i] >= 'a' && a[i] <= 'z') ? a[i] - 32 : (unsigned char)a[i];
        const int y = (b[i] >= 'a' && b[i] <= 'z') ? b[i] - 32 : (unsigned char)b[i];
        if (x != y)
            return x - y;
    }
    return int(aLength) - int(bLength);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_floor FOLDER\n");
        return 2;
    }
    DIR* stream = ::opendir(argv[1]);
    if (!stream)
        return 1;
    const int fd = ::dirfd(stream);
    std::string names;
    std::vector<Row> rows;
    while (const dirent* e = ::readdir(stream)) {
        const size_t length = std::strlen(e->d_name);
        if (!isMp3(e->d_name, length))
            continue;
        struct statx sx;
        if (::statx(fd, e->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
            return 1;
        rows.push_back({names.size(), (long long)sx.stx_size, (long long)sx.stx_mtime.tv_sec,
                        (unsigned short)length});
        names.append(e->d_name, length);
    }
    ::closedir(stream);
    std::stable_sort(rows.begin(), rows.end(), [&names](const Row& a, const Row& b) {
        return compareCaseless(names.data() + a.offset, a.length, names.data() + b.offset,
                               b.length) < 0;
    });
    long long number = 0;
    for (const Row& row : rows) {
        const char* name = names.data() + row.offset;
        const size_t base = row.length - 4;
        // A five-digit number and the character after it, then the title.
        size_t digits = 0;
        while (digits < 5 && digits < base && name[digits] >= '0' && name[digits] <= '9')
            ++digits;
        const size_t titleAt = digits == 5 ? std::min(base, size_t(6)) : 0;
        const long long kilobytes = (row.size > 0 && row.size < 1024 ? 1024 : row.size) / 1024;
        const time_t seconds = time_t(row.mtimeSec);
        struct tm local;
        ::localtime_r(&seconds, &local);
        char date[64];
        std::strftime(date, sizeof date, "%d %b %Y %H:%M", &local);
        ++number;
        std::printf("%.*s\t%.*s\t%lld KB\t%s\t%05lld %.*s\n", int(digits == 5 ? 5 : 0), name,
                    int(base - titleAt), name + titleAt, kilobytes, date, number,
                    int(base - titleAt), name + titleAt);
    }
    return 0;
}
