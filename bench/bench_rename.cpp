// Times whole `ORVENFR --rename` and `ORVENFR --undo` processes (listing, checks, journal,
// history, syncs, start and exit) on folders of 10,000 and 100,000 files against rename_floor,
// a plain process doing the same work: readdir, one statx per entry, one journal-sized write
// with its fdatasync, the same renames (a no-replace rename per file of a chain, k-1 exchanges
// per cycle of k files, as the program does where the volume can swap) and one folder fsync.
// Three cases: every number +1 (one chain), full reversal (cycles of two) and a seeded random
// permutation (cycles of any length). Where the program swaps, a second floor also looks at each
// file once before its first exchange, as the program's check does. Each program folder starts
// with a history of 10 earlier runs of all its files; each round adds one run and undoes it.
// Rounds interleave the program and the floors, each round beginning with another, after a
// sync(); every file is checked by its contents after every process. The minimum and the median
// over the rounds are printed with ratios.
//
// Left out: the time to read the files' tags (the files are a few bytes, no tags), the cold
// cache (folders are fresh in the page cache), a playlist, and the window; the history of a
// round grows by one run, as a user's does. The folders go under this program's folder (the
// build folder, on disk, not tmpfs) unless --dir is given; HOME and XDG folders of the program
// point inside it, so no user's history is touched.
//
//   bench_rename [--rounds N] [--quick | --large | --growth] [--seed S] [--dir FOLDER]
//                [--program PATH]
//
// --quick runs 10,000 files only, --large the large case only: 99,998 files (see main).
// --growth times 40 runs of one 20,000-file folder one after the other (see measureGrowth).
// --program times another build of the program (an earlier one, to compare).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

enum class Case
{
    Shift,
    Reversal,
    Random,
};

const char* caseName(Case c)
{
    switch (c) {
    case Case::Shift:
        return "shift +1";
    case Case::Reversal:
        return "reversal";
    case Case::Random:
        return "random";
    }
    return "";
}

std::string g_binDir;
std::string g_home;
std::string g_program;

std::string fileName(int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%05d Song.mp3", number);
    return text;
}

std::string selfDir()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string text(path);
    return text.substr(0, text.rfind('/'));
}

// Runs a program to its end; its wall time in microseconds, -1 when it failed.
long long runProcess(const std::vector<std::string>& args, bool quiet = true)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText = {"HOME=" + g_home,
                                        "XDG_DATA_HOME=" + g_home + "/data",
                                        "XDG_CONFIG_HOME=" + g_home + "/config",
                                        "XDG_CACHE_HOME=" + g_home + "/cache",
                                        "XDG_RUNTIME_DIR=" + g_home + "/run",
                                        "QT_QPA_PLATFORM=offscreen",
                                        "LANG=C.UTF-8",
                                        "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int e = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", args[0].c_str(), args[1].c_str(),
                     status);
        return -1;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// File i (1-based, its contents "i") goes from number i to number forward[i].
std::vector<int> forwardNumbers(Case c, int files, unsigned seed)
{
    std::vector<int> numbers(size_t(files) + 1);
    for (int i = 1; i <= files; ++i)
        numbers[size_t(i)] = c == Case::Shift ? i + 1 : files + 1 - i;
    if (c == Case::Random) {
        std::mt19937 random(seed);
        std::shuffle(numbers.begin() + 1, numbers.end(), random);
    }
    return numbers;
}

// The files numbered 1..N, each holding its number, and with times that make "newest first"
// give each its forward number.
bool makeFolder(const std::string& folder, const std::vector<int>& forward)
{
    ::mkdir(folder.c_str(), 0755);
    for (size_t i = 1; i < forward.size(); ++i) {
        const std::string path = folder + '/' + fileName(int(i));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const std::string text = std::to_string(i);
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {1500000000 + time_t(forward.size() - forward[i]), 0}};
        const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) &&
                        ::futimens(fd, times) == 0;
        if (::close(fd) != 0 || !ok)
            return false;
    }
    return true;
}

// Every file under the number it must have and nothing else in the folder.
bool check(const std::string& folder, const std::vector<int>& numbers, bool forward)
{
    DIR* stream = ::opendir(folder.c_str());
    if (!stream)
        return false;
    size_t entries = 0;
    while (const dirent* e = ::readdir(stream)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ++entries;
    }
    ::closedir(stream);
    if (entries != numbers.size() - 1) {
        std::fprintf(stderr, "%s holds %zu entries, not %zu\n", folder.c_str(), entries,
                     numbers.size() - 1);
        return false;
    }
    for (size_t i = 1; i < numbers.size(); ++i) {
        const std::string path = folder + '/' + fileName(forward ? numbers[i] : int(i));
        char text[32] = {};
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = fd < 0 ? -1 : ::read(fd, text, sizeof text - 1);
        if (fd >= 0)
            ::close(fd);
        if (got <= 0 || std::to_string(i) != text) {
            std::fprintf(stderr, "%s does not hold file %zu\n", path.c_str(), i);
            return false;
        }
    }
    return true;
}

// The floor's renames for moving file i from number from[i] to number to[i]: chains from their
// free end, cycles as k-1 exchanges. With `looks`, each file of a cycle is looked at once, just
// before its first exchange, as the program checks what it swaps.
std::string floorOps(const std::vector<int>& from, const std::vector<int>& to, bool looks)
{
    const size_t limit = from.size() + 2;
    std::vector<int> dest(limit, 0);
    std::vector<bool> target(limit, false);
    for (size_t i = 1; i < from.size(); ++i) {
        if (from[i] != to[i]) {
            dest[size_t(from[i])] = to[i];
            target[size_t(to[i])] = true;
        }
    }
    std::string ops;
    std::vector<bool> done(limit, false);
    for (size_t k = 1; k < limit; ++k) {
        if (dest[k] == 0 || target[k])
            continue;
        std::vector<int> chain;
        for (int at = int(k); at != 0 && dest[size_t(at)] != 0; at = dest[size_t(at)])
            chain.push_back(at);
        for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
            ops += "N\t" + fileName(*at) + '\t' + fileName(dest[size_t(*at)]) + '\n';
            done[size_t(*at)] = true;
        }
    }
    for (size_t k = 1; k < limit; ++k) {
        if (dest[k] == 0 || done[k])
            continue;
        done[k] = true;
        if (looks)
            ops += "L\t" + fileName(int(k)) + "\t\n";
        for (int at = dest[k]; at != int(k); at = dest[size_t(at)]) {
            if (looks)
                ops += "L\t" + fileName(at) + "\t\n";
            ops += "X\t" + fileName(int(k)) + '\t' + fileName(at) + '\n';
            done[size_t(at)] = true;
        }
    }
    return ops;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

long long median(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print(int files, Case c, const char* what, const std::vector<long long>& program,
           const std::vector<long long>& floor, const char* floorName)
{
    const long long pMin = *std::min_element(program.begin(), program.end());
    const long long fMin = *std::min_element(floor.begin(), floor.end());
    std::printf("%7d files  %-9s %-7s program min %8.1f median %8.1f ms | %-11s min %8.1f "
                "median %8.1f ms | ratio min %.2fx median %.2fx\n",
                files, caseName(c), what, pMin / 1000.0, median(program) / 1000.0, floorName,
                fMin / 1000.0, median(floor) / 1000.0, double(pMin) / double(fMin),
                double(median(program)) / double(median(floor)));
    std::fflush(stdout);
}

// One of the processes a round times: the program or a floor, each on a folder of its own.
struct Runner
{
    std::string folder;
    std::string opsForward; // empty for the program
    std::string opsBack;
    std::vector<long long> forward;
    std::vector<long long> back;
};

bool measure(const std::string& root, int files, Case c, int rounds, unsigned seed)
{
    const std::string tag = std::to_string(files) + '-' + std::to_string(int(c));
    const std::string& program = g_program;
    const std::string floorBin = g_binDir + "/rename_floor";
    const std::vector<int> forward = forwardNumbers(c, files, seed);
    std::vector<int> start(forward.size());
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = int(i);
    // The program; the floor; where the program swaps, the floor with the swaps' looks too.
    std::vector<Runner> runners(c == Case::Shift ? 2 : 3);
    runners[0].folder = root + "/program-" + tag;
    for (size_t r = 1; r < runners.size(); ++r) {
        const bool looks = r == 2;
        Runner& runner = runners[r];
        runner.folder = root + (looks ? "/floor-looks-" : "/floor-") + tag;
        runner.opsForward = root + (looks ? "/ops-looks-forward-" : "/ops-forward-") + tag;
        runner.opsBack = root + (looks ? "/ops-looks-back-" : "/ops-back-") + tag;
        if (!writeFile(runner.opsForward, floorOps(start, forward, looks)) ||
            !writeFile(runner.opsBack, floorOps(forward, start, looks)))
            return false;
    }
    for (const Runner& runner : runners) {
        if (!makeFolder(runner.folder, forward)) {
            std::fprintf(stderr, "cannot make the folders under %s\n", root.c_str());
            return false;
        }
    }
    const std::string& programDir = runners[0].folder;
    // Ten earlier runs: every file one number up and back again, five times.
    for (int run = 0; run < 10; ++run) {
        if (runProcess({program, "--rename", programDir, "--start", run % 2 == 0 ? "1" : "0"}) < 0)
            return false;
    }
    if (!check(programDir, start, false))
        return false;
    const std::vector<std::string> renameArgs =
        c == Case::Shift
            ? std::vector<std::string>{program, "--rename", programDir, "--start", "1"}
            : std::vector<std::string>{program, "--rename", programDir, "--order", "date"};
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < 2; ++step) {
            const bool forwardStep = step == 0;
            // Each round begins with another of the processes.
            for (size_t turn = 0; turn < runners.size(); ++turn) {
                Runner& runner = runners[(turn + size_t(round)) % runners.size()];
                const bool isProgram = &runner == &runners[0];
                ::sync();
                const long long t =
                    isProgram
                        ? runProcess(forwardStep
                                         ? renameArgs
                                         : std::vector<std::string>{program, "--undo", programDir})
                        : runProcess({floorBin, runner.folder,
                                      forwardStep ? runner.opsForward : runner.opsBack});
                (forwardStep ? runner.forward : runner.back).push_back(t);
                if (t < 0 || !check(runner.folder, forwardStep ? forward : start, forwardStep))
                    return false;
            }
        }
    }
    for (size_t r = 1; r < runners.size(); ++r) {
        const char* floorName = r == 2 ? "floor+looks" : "floor";
        print(files, c, "--rename", runners[0].forward, runners[r].forward, floorName);
        print(files, c, "--undo", runners[0].back, runners[r].back, floorName);
    }
    return true;
}

// The same shift run 40 times on one folder of `files` files, each undoing the one before: a
// run must cost what it does, not what the folder's history holds (it keeps up to 40 runs).
// Prints the runs' times and the median of the last five against the median of runs 2 to 6.
bool measureGrowth(const std::string& root, int files)
{
    const std::string folder = root + "/growth-" + std::to_string(files);
    const std::vector<int> forward = forwardNumbers(Case::Shift, files, 0);
    std::vector<int> start(forward.size());
    for (size_t i = 0; i < start.size(); ++i)
        start[i] = int(i);
    if (!makeFolder(folder, forward))
        return false;
    std::vector<long long> times;
    for (int run = 1; run <= 40; ++run) {
        ::sync();
        const bool up = run % 2 == 1;
        const long long t = runProcess({g_program, "--rename", folder, "--start", up ? "1" : "0"});
        if (t < 0 || !check(folder, up ? forward : start, up))
            return false;
        times.push_back(t);
        std::printf("%s%d: %.1f", run == 1 ? "run " : (run % 10 == 1 ? "\n    " : ", "), run,
                    t / 1000.0);
    }
    const long long early = median({times.begin() + 1, times.begin() + 6});
    const long long late = median({times.end() - 5, times.end()});
    std::printf(" ms\n%7d files  runs 36-40 median %.1f ms / runs 2-6 median %.1f ms: %.2fx; "
                "run 40 / run 2: %.2fx\n",
                files, late / 1000.0, early / 1000.0, double(late) / double(early),
                double(times[39]) / double(times[1]));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    int rounds = 7;
    bool quick = false;
    bool large = false;
    bool growth = false;
    unsigned seed = unsigned(std::random_device{}());
    g_binDir = selfDir();
    g_program = g_binDir + "/../app/ORVENFR";
    std::string root = g_binDir + "/bench-rename-data";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--large")
            large = true;
        else if (arg == "--growth")
            growth = true;
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--dir" && i + 1 < argc)
            root = argv[++i];
        else if (arg == "--program" && i + 1 < argc)
            g_program = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_rename [--rounds N] [--quick | --large | --growth] "
                                 "[--seed S] [--dir FOLDER] [--program PATH]\n");
            return 2;
        }
    }
    // A fresh folder for each run of the benchmark: its files and the program's histories.
    if (runProcess({"/bin/rm", "-rf", root}) < 0 || ::mkdir(root.c_str(), 0755) != 0)
        return 1;
    g_home = root + "/home";
    ::mkdir(g_home.c_str(), 0700);
    ::mkdir((g_home + "/run").c_str(), 0700);
    std::printf("seed %u, %d rounds, folders under %s\n", seed, rounds, root.c_str());
    // 99,998 rather than 100,000: the files are numbered with five digits, and a six-digit
    // number (100000 and up) would sort among them by name, so the program's name order would
    // no longer be the numbers' order the checks expect.
    if (growth) {
        const bool ok = measureGrowth(root, 20000);
        runProcess({"/bin/rm", "-rf", root});
        return ok ? 0 : 1;
    }
    for (const int files : {10000, 99998}) {
        if ((quick && files > 10000) || (large && files == 10000))
            continue;
        for (const Case c : {Case::Shift, Case::Reversal, Case::Random}) {
            if (!measure(root, files, c, rounds, seed))
                return 1;
        }
    }
    runProcess({"/bin/rm", "-rf", root});
    return 0;
}
