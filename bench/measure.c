/* Runs commands side by side and reports, for each, the median wall time of one run and its
 * peak resident set size.
 *
 *     measure RUNS COMMAND...
 *
 * Each COMMAND is one argument, a program path and its arguments separated by single spaces (no
 * shell, so no shell start-up is timed). One round runs every command once, in an order drawn
 * afresh for each round, so that no command always runs first or always after the same other
 * one (a run leaves caches behind that the next one pays for); RUNS rounds follow one warm-up
 * round. Standard input and output are /dev/null. A run is timed from just before
 * fork(2) to the return of wait4(2).
 *
 * Peak RSS is taken in one more, untimed run of each command, traced with ptrace(2) and stopped
 * as it exits: VmHWM of /proc/PID/status then. The ru_maxrss that wait4(2) and /usr/bin/time
 * report is printed beside it; it is read from per-CPU counters that are folded in only in
 * batches, and on a process this small it falls short of VmHWM by 100-200 KiB.
 *
 * The user and system CPU time of each run come from the same wait4(2): on a shared machine the
 * user time, the program's own work, holds steadier than the wall time.
 *
 * Prints one line per command, in the order given: median nanoseconds, peak RSS (VmHWM) in
 * KiB or -1 where ptrace is not allowed, largest ru_maxrss in KiB, median user and median
 * system CPU nanoseconds. Exits 1 if any run fails to start or exits nonzero. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { max_commands = 8, max_words = 16 };

static char** split(char* command) {
    static char* words[max_commands][max_words + 1];
    static int used;
    char** argv = words[used++];
    int n = 0;
    for (char* word = strtok(command, " "); word != NULL && n < max_words; word = strtok(NULL, " "))
        argv[n++] = word;
    argv[n] = NULL;
    return argv;
}

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* What one timed run took. */
struct run_cost {
    long long wall_ns, user_ns, sys_ns;
    long rss_kib;
};

static long long ns_of(struct timeval t) {
    return (long long)t.tv_sec * 1000000000LL + t.tv_usec * 1000LL;
}

static int run_once(char** argv, int null_fd, struct run_cost* cost) {
    const long long start = now_ns();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    cost->wall_ns = now_ns() - start;
    cost->user_ns = ns_of(usage.ru_utime);
    cost->sys_ns = ns_of(usage.ru_stime);
    cost->rss_kib = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

/* VmHWM of process `pid` in KiB, or -1. */
static long high_water_kib(pid_t pid) {
    char path[64], text[4096];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    const char* const field = strstr(text, "VmHWM:");
    return field != NULL ? strtol(field + 6, NULL, 10) : -1;
}

/* Runs `argv` once under ptrace and returns its VmHWM as it exits, or -1. */
static long traced_peak_kib(char** argv, int null_fd) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) _exit(127);
        execv(argv[0], argv); /* stops with SIGTRAP once the new program is loaded */
        _exit(127);
    }
    long peak = -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
    ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)(long)PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, NULL, NULL);
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int deliver = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = high_water_kib(pid); /* the address space is still whole here */
        } else {
            deliver = WSTOPSIG(status);
        }
        ptrace(PTRACE_CONT, pid, NULL, (void*)(long)deliver);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

static int by_value(const void* a, const void* b) {
    const long long x = *(const long long*)a, y = *(const long long*)b;
    return (x > y) - (x < y);
}

/* The median of `runs` values, which it sorts. */
static long long median_of(long long* values, int runs) {
    qsort(values, (size_t)runs, sizeof *values, by_value);
    return runs % 2 ? values[runs / 2] : (values[runs / 2 - 1] + values[runs / 2]) / 2;
}

int main(int argc, char** argv) {
    if (argc < 3 || argc - 2 > max_commands) {
        fprintf(stderr, "usage: measure RUNS COMMAND... (at most %d commands)\n", max_commands);
        return 2;
    }
    const int runs = atoi(argv[1]);
    const int count = argc - 2;
    if (runs < 1) return 2;
    char** commands[max_commands];
    for (int i = 0; i < count; ++i) commands[i] = split(argv[i + 2]);

    const size_t slots = (size_t)runs * (size_t)count;
    long long* times = malloc(sizeof *times * slots);
    long long* user = malloc(sizeof *user * slots);
    long long* sys = malloc(sizeof *sys * slots);
    long peak[max_commands] = {0};
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (times == NULL || user == NULL || sys == NULL || null_fd < 0) return 2;

    srand(1);
    int order[max_commands];
    for (int i = 0; i < count; ++i) order[i] = i;
    for (int round = -1; round < runs; ++round) {
        for (int k = count - 1; k > 0; --k) { /* a fresh order each round (Fisher-Yates) */
            const int j = rand() % (k + 1), t = order[k];
            order[k] = order[j];
            order[j] = t;
        }
        for (int k = 0; k < count; ++k) {
            const int i = order[k];
            struct run_cost cost;
            if (run_once(commands[i], null_fd, &cost) != 0) {
                fprintf(stderr, "measure: %s failed\n", commands[i][0]);
                return 1;
            }
            if (round < 0) continue; /* warm-up: page cache, branch predictors */
            const size_t slot = (size_t)i * (size_t)runs + (size_t)round;
            times[slot] = cost.wall_ns;
            user[slot] = cost.user_ns;
            sys[slot] = cost.sys_ns;
            if (cost.rss_kib > peak[i]) peak[i] = cost.rss_kib;
        }
    }
    for (int i = 0; i < count; ++i) {
        /* -1 where ptrace is not allowed; the timed runs have shown that the command works. */
        const long traced = traced_peak_kib(commands[i], null_fd);
        const size_t first = (size_t)i * (size_t)runs;
        const long long wall = median_of(times + first, runs);
        const long long user_median = median_of(user + first, runs);
        const long long sys_median = median_of(sys + first, runs);
        printf("%lld %ld %ld %lld %lld\n", wall, traced, peak[i], user_median, sys_median);
    }
    return 0;
}
