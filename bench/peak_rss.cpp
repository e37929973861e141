// Runs a program with its output dropped and prints its peak resident size in kilobytes
// (getrusage of RUSAGE_CHILDREN), or -1 when it failed. A small process of its own starts it,
// since the peak of a process counts what the one that started it held before exec.
//
//   peak_rss PROGRAM [ARGUMENTS...]

#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_rss PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    long peak = -1;
    if (::posix_spawn(&pid, argv[1], &actions, nullptr, argv + 1, environ) == 0 &&
        ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        struct rusage usage;
        if (::getrusage(RUSAGE_CHILDREN, &usage) == 0)
            peak = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::printf("%ld\n", peak);
    return peak < 0 ? 1 : 0;
}
