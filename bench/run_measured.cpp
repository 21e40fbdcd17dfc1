// Runs a command and reports its wall time, peak resident memory, exit
// status and CPU time (user + system) on standard error as one line:
//
//   koruvex_measured COMMAND [ARGUMENTS...]
//   -> "measured wall_seconds=<s> max_rss_bytes=<bytes> status=<n> cpu_seconds=<s>"
//
// A child's peak memory includes that of the process it was forked from, so
// the command is started from this small program rather than from Python.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: koruvex_measured COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::perror("koruvex_measured: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("koruvex_measured: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("koruvex_measured: wait");
        return 2;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::fprintf(stderr, "measured wall_seconds=%.6f max_rss_bytes=%ld status=%d cpu_seconds=%.3f\n", wall,
                 usage.ru_maxrss * 1024L, code, cpu);
    return 0;
}
