// The least a rename run of one folder must do, as a whole process without Qt: list the folder,
// one statx per entry, one journal-sized write with its fdatasync, the renames given (a rename
// that never replaces a file, or an exchange of two names), the journal removed and one folder
// fsync. bench_rename times it against the program doing the same renames.
//
//   rename_floor FOLDER OPS
//
// OPS holds one operation a line, in order: "N\tOLD\tNEW" (a rename that never replaces),
// "X\tA\tB" (an exchange) or "L\tNAME\t" (a look at the file under a name, as a swap's check
// of what it is about to exchange).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Op
{
    char kind;
    std::string from;
    std::string to;
};

bool readOps(const char* path, std::vector<Op>* ops, std::string* bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->append(buffer, got);
    std::fclose(file);
    size_t at = 0;
    while (at < bytes->size()) {
        const size_t end = bytes->find('\n', at);
        const size_t tab1 = bytes->find('\t', at);
        const size_t tab2 = bytes->find('\t', tab1 + 1);
        if (end == std::string::npos || tab1 >= end || tab2 >= end)
            return false;
        ops->push_back({(*bytes)[at], bytes->substr(tab1 + 1, tab2 - tab1 - 1),
                        bytes->substr(tab2 + 1, end - tab2 - 1)});
        at = end + 1;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rename_floor FOLDER OPS\n");
        return 2;
    }
    DIR* stream = ::opendir(argv[1]);
    if (!stream)
        return 1;
    const int dir = ::dirfd(stream);
    long long total = 0;
    while (const dirent* entry = ::readdir(stream)) {
        struct statx st;
        if (::statx(dir, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                    &st) == 0)
            total += static_cast<long long>(st.stx_size);
    }
    std::vector<Op> ops;
    std::string journal;
    if (!readOps(argv[2], &ops, &journal))
        return 1;
    const int fd = ::openat(dir, ".floor-journal", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, journal.data(), journal.size()) != ssize_t(journal.size()) ||
        ::fdatasync(fd) != 0 || ::close(fd) != 0)
        return 1;
    for (const Op& op : ops) {
        struct stat st;
        if (op.kind == 'L' ? ::fstatat(dir, op.from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0
                           : ::syscall(SYS_renameat2, dir, op.from.c_str(), dir, op.to.c_str(),
                                       op.kind == 'X' ? RENAME_EXCHANGE : RENAME_NOREPLACE) != 0) {
            std::perror(op.from.c_str());
            return 1;
        }
    }
    if (::unlinkat(dir, ".floor-journal", 0) != 0 || ::fsync(dir) != 0)
        return 1;
    ::closedir(stream);
    return total >= 0 ? 0 : 1;
}
