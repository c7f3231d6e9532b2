#include "run_quendral.hpp"

#include "emulator.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#ifndef QUENDRAL_BINARY
#error "QUENDRAL_BINARY must name the built program"
#endif

namespace quendral::e2e {

namespace {

namespace fs = std::filesystem;

constexpr const char* pair_file_name = "tmpfile";
constexpr const char* link_target_name = "pair-file";  // what a symlinked tmpfile points at
// A run takes milliseconds; past this it hangs, and is killed so that the test fails instead.
constexpr auto run_time_limit = std::chrono::seconds(20);

void check(bool ok, const char* what) {
    if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

class unique_fd {
public:
    unique_fd() = default;
    explicit unique_fd(int fd) : fd_(fd) {}
    unique_fd(unique_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    unique_fd& operator=(unique_fd&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    ~unique_fd() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

unique_fd open_checked(const char* path, int flags, mode_t mode = 0) {
    unique_fd fd(::open(path, flags | O_CLOEXEC, mode));
    check(fd.get() >= 0, path);
    return fd;
}

struct pipe_ends {
    unique_fd read;
    unique_fd write;
};

pipe_ends make_pipe() {
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    return {unique_fd(ends[0]), unique_fd(ends[1])};
}

// --- The pair file --------------------------------------------------------------------------

bool write_fully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// Writes the pieces in writes of at most `write_size` bytes, pausing after each; false when a
// write fails (for a FIFO: the program has closed its end).
bool write_pieces(int fd, const file_pieces& content, std::size_t write_size,
                  std::chrono::microseconds pause) {
    for (const file_piece& piece : content) {
        for (std::size_t i = 0; i < piece.repeat; ++i) {
            for (std::size_t done = 0; done < piece.bytes.size(); done += write_size) {
                const std::size_t size = std::min(write_size, piece.bytes.size() - done);
                if (!write_fully(fd, piece.bytes.data() + done, size)) return false;
                if (pause.count() > 0) std::this_thread::sleep_for(pause);
            }
        }
    }
    return true;
}

void write_file(const fs::path& path, const file_pieces& content) {
    const unique_fd fd = open_checked(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    check(write_pieces(fd.get(), content, std::size_t{1} << 20, {}), "write the pair file");
}

bool read_exactly(int fd, std::string& buffer) {
    for (std::size_t done = 0; done < buffer.size();) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Compared piece by piece, so that a big file is never held whole.
bool holds_exactly(const fs::path& path, const file_pieces& content) {
    const unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    std::string buffer;
    for (const file_piece& piece : content) {
        buffer.resize(piece.bytes.size());
        for (std::size_t i = 0; i < piece.repeat; ++i) {
            if (!read_exactly(fd.get(), buffer) || buffer != piece.bytes) return false;
        }
    }
    char extra = 0;
    return ::read(fd.get(), &extra, 1) == 0;
}

void place_pair_file(const fs::path& directory, const run_setup& setup,
                     const file_pieces& content) {
    const fs::path path = directory / pair_file_name;
    switch (setup.file) {
        case pair_file_kind::regular: write_file(path, content); break;
        case pair_file_kind::missing: break;
        case pair_file_kind::directory:
            check(::mkdir(path.c_str(), 0755) == 0, "mkdir tmpfile");
            break;
        case pair_file_kind::unreadable:
            write_file(path, content);
            check(::chmod(path.c_str(), 0) == 0, "chmod tmpfile");
            break;
        case pair_file_kind::fifo:
            check(::mkfifo(path.c_str(), 0644) == 0, "mkfifo tmpfile");
            break;
        case pair_file_kind::symlink:
            write_file(directory / link_target_name, content);
            [[fallthrough]];
        case pair_file_kind::dangling_symlink:
            check(::symlink(link_target_name, path.c_str()) == 0, "symlink tmpfile");
            break;
        case pair_file_kind::foreign_symlink:
            check(::symlink(setup.link_target.c_str(), path.c_str()) == 0, "symlink tmpfile");
            break;
    }
}

// A fresh directory for one run, removed with all it holds at the end.
class run_directory {
public:
    run_directory() {
        std::string name = (fs::temp_directory_path() / "quendral-e2e-XXXXXX").string();
        check(::mkdtemp(name.data()) != nullptr, "mkdtemp");
        path_ = name;
    }
    run_directory(const run_directory&) = delete;
    run_directory& operator=(const run_directory&) = delete;
    ~run_directory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file for the program's standard output, beside the run's directory, removed at the end.
class output_file {
public:
    output_file() {
        std::string name = (fs::temp_directory_path() / "quendral-e2e-out-XXXXXX").string();
        fd_ = unique_fd(::mkostemp(name.data(), O_CLOEXEC));
        check(fd_.get() >= 0, "mkostemp");
        path_ = name;
    }
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }

    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] std::string contents() const {
        std::string bytes(static_cast<std::size_t>(fs::file_size(path_)), '\0');
        check(
            ::pread(fd_.get(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
            "read the output file");
        return bytes;
    }

private:
    unique_fd fd_;
    fs::path path_;
};

// --- What must not change -------------------------------------------------------------------

struct directory_state {
    std::set<std::string> names;
    struct stat pair_file {};  // lstat of tmpfile
    struct stat target {};     // stat of the file a symlinked tmpfile points at
};

directory_state state_of(const fs::path& directory, pair_file_kind kind) {
    directory_state state;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        state.names.insert(entry.path().filename().string());
    }
    if (kind != pair_file_kind::missing) {
        check(::lstat((directory / pair_file_name).c_str(), &state.pair_file) == 0,
              "lstat tmpfile");
    }
    if (kind == pair_file_kind::symlink) {
        check(::stat((directory / link_target_name).c_str(), &state.target) == 0, "stat target");
    }
    return state;
}

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Writing into a FIFO moves its times, so for one only its identity and type count.
void expect_same_file(const struct stat& before, const struct stat& after, bool with_times,
                      const char* which) {
    EXPECT_EQ(before.st_ino, after.st_ino) << which << " was replaced";
    EXPECT_EQ(before.st_mode, after.st_mode) << which << " changed its type or mode";
    if (!with_times) return;
    EXPECT_EQ(before.st_size, after.st_size) << which << " changed its size";
    EXPECT_TRUE(same_time(before.st_mtim, after.st_mtim)) << which << " was modified";
    EXPECT_TRUE(same_time(before.st_ctim, after.st_ctim)) << which << " changed its status";
}

void expect_untouched(const fs::path& directory, const run_setup& setup, const file_pieces& content,
                      const directory_state& before) {
    const pair_file_kind kind = setup.file;
    const directory_state after = state_of(directory, kind);
    EXPECT_EQ(before.names, after.names) << "entries appeared in or vanished from the directory";
    if (kind != pair_file_kind::missing) {
        expect_same_file(before.pair_file, after.pair_file, kind != pair_file_kind::fifo,
                         "tmpfile");
    }
    const fs::path tmpfile = directory / pair_file_name;
    switch (kind) {
        case pair_file_kind::unreadable:
            check(::chmod(tmpfile.c_str(), 0600) == 0, "chmod tmpfile");
            [[fallthrough]];
        case pair_file_kind::regular:
            EXPECT_TRUE(holds_exactly(tmpfile, content)) << "tmpfile's bytes changed";
            break;
        case pair_file_kind::symlink:
            expect_same_file(before.target, after.target, true, "the link's target");
            EXPECT_EQ(fs::read_symlink(tmpfile), link_target_name);
            EXPECT_TRUE(holds_exactly(directory / link_target_name, content))
                << "the link target's bytes changed";
            break;
        case pair_file_kind::directory:
            EXPECT_TRUE(fs::is_empty(tmpfile)) << "something was created in tmpfile/";
            break;
        case pair_file_kind::dangling_symlink:
            EXPECT_EQ(fs::read_symlink(tmpfile), link_target_name);
            break;
        case pair_file_kind::foreign_symlink:
            EXPECT_EQ(fs::read_symlink(tmpfile), setup.link_target);
            break;
        case pair_file_kind::missing:
        case pair_file_kind::fifo: break;
    }
}

// --- A FIFO writer --------------------------------------------------------------------------

// Feeds the pair file into the FIFO once the program has opened it for reading, and gives up
// when told to stop: a program that never opens it must not leave the writer blocked.
class fifo_writer {
public:
    fifo_writer(const fs::path& fifo, const file_pieces& content, const run_setup& setup)
        : thread_([this, fifo, &content, &setup] { feed(fifo, content, setup); }) {}
    fifo_writer(const fifo_writer&) = delete;
    fifo_writer& operator=(const fifo_writer&) = delete;
    ~fifo_writer() {
        stop_ = true;
        thread_.join();
    }

private:
    void feed(const fs::path& fifo, const file_pieces& content, const run_setup& setup) {
        // Once the program closes its end, a write fails with EPIPE instead of raising SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

        // A non-blocking open for writing succeeds only once a reader is there.
        unique_fd fd;
        while (fd.get() < 0 && !stop_) {
            fd.reset(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            if (fd.get() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd.get() < 0) return;
        ::fcntl(fd.get(), F_SETFL, 0);
        write_pieces(fd.get(), content, setup.fifo_write_size, setup.fifo_pause);
        while (setup.fifo_held_open && !stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::atomic<bool> stop_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

// --- The program ----------------------------------------------------------------------------

// Who the program runs as when it is to run without root's privileges.
struct unprivileged_user {
    uid_t uid;
    gid_t gid;
};

std::optional<unprivileged_user> find_unprivileged_user() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwnam_r("nobody", &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || entry.pw_uid == 0) {
        return std::nullopt;
    }
    return unprivileged_user{entry.pw_uid, entry.pw_gid};
}

// The audit architecture of this build's system calls, which the filter below checks: the same
// call number names another call under another ABI (the numbers come from <sys/syscall.h>, for
// this target). The filter reads the low half of the first argument, which stands at the start
// of its 64 bits on a little-endian target and at the end on a big-endian one.
#if defined(__x86_64__) && !defined(__ILP32__)
#define QUENDRAL_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__) && !defined(__AARCH64EB__)
#define QUENDRAL_AUDIT_ARCH AUDIT_ARCH_AARCH64
#elif defined(__s390x__)
#define QUENDRAL_AUDIT_ARCH AUDIT_ARCH_S390X
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define QUENDRAL_AUDIT_ARCH AUDIT_ARCH_PPC64LE
#elif defined(__riscv) && __riscv_xlen == 64
#define QUENDRAL_AUDIT_ARCH AUDIT_ARCH_RISCV64
#endif
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr std::size_t low_half = 4;
#else
constexpr std::size_t low_half = 0;
#endif

#ifdef QUENDRAL_AUDIT_ARCH
// A seccomp filter under which close(STDOUT_FILENO) fails with EIO and leaves the descriptor
// open; every other call goes through.
constexpr sock_filter failing_stdout_close[] = {
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, QUENDRAL_AUDIT_ARCH, 1, 0),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 3),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0]) + low_half),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, STDOUT_FILENO, 0, 1),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
};
#endif

// Everything the child needs, made before the fork: after it only async-signal-safe calls.
struct child_plan {
    std::vector<char*> argv;
    const char* directory;
    int stdin_fd;
    int stdout_fd;  // -1: leave descriptor 1 closed
    int stderr_fd;
    bool stdout_close_fails;
    rlim_t file_size_limit;  // 0: none
    const char* program;
    std::optional<unprivileged_user> user;  // whom to become, if anyone
    const call_failer* failer = nullptr;    // whose filter to install, if any
};

template <std::size_t size>
[[noreturn]] void child_failed(const char (&message)[size]) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message, size - 1);
    ::_exit(127);
}

// Installs failing_stdout_close for the program; no_new_privs lets an unprivileged process do it.
bool make_stdout_close_fail() {
#ifndef QUENDRAL_AUDIT_ARCH
    return false;
#else
    sock_fprog program{};
    program.len = static_cast<unsigned short>(std::size(failing_stdout_close));
    program.filter = const_cast<sock_filter*>(failing_stdout_close);
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#endif
}

[[noreturn]] void become_quendral(const child_plan& plan) {
    if (plan.stdin_fd >= 0) {
        ::dup2(plan.stdin_fd, STDIN_FILENO);
    } else {
        ::close(STDIN_FILENO);
    }
    if (plan.stdout_fd >= 0) {
        ::dup2(plan.stdout_fd, STDOUT_FILENO);
    } else {
        ::close(STDOUT_FILENO);
    }
    ::dup2(plan.stderr_fd, STDERR_FILENO);
    // The program is meant to meet the default SIGPIPE, whatever this process was given.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    ::sigprocmask(SIG_SETMASK, &no_signals, nullptr);
    if (plan.file_size_limit != 0) {
        // Ignored, SIGXFSZ no longer ends the program: the write past the limit fails instead.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        const rlimit limit{plan.file_size_limit, plan.file_size_limit};
        if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            child_failed("run_quendral: cannot limit the file size\n");
        }
    }

    // Groups first: once the user is gone, so is the right to change them.
    if (plan.user && (::setgroups(0, nullptr) != 0 || ::setgid(plan.user->gid) != 0 ||
                      ::setuid(plan.user->uid) != 0)) {
        child_failed("run_quendral: cannot drop root's privileges\n");
    }
    if (::chdir(plan.directory) != 0) {
        child_failed("run_quendral: cannot enter the run's directory\n");
    }
    // Last: the filter would also fail the child's own closes of standard output.
    if (plan.stdout_close_fails && !make_stdout_close_fail()) {
        child_failed("run_quendral: cannot install the seccomp filter\n");
    }
    if (plan.failer != nullptr && !plan.failer->install_in_child()) {
        child_failed("run_quendral: cannot install the filter that fails a system call\n");
    }
    char* const no_environment[] = {nullptr};
    ::execve(plan.program, plan.argv.data(), no_environment);
    child_failed("run_quendral: cannot start " QUENDRAL_BINARY "\n");
}

// Reads both pipes to their ends (a descriptor of -1 is none); false if the time ran out first.
bool drain(int out_fd, std::string& out, int err_fd, std::string& err) {
    const auto deadline = std::chrono::steady_clock::now() + run_time_limit;
    pollfd pipes[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    char buffer[65536];
    while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int ready = ::poll(pipes, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        check(ready >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            const ssize_t got = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                pipes[i].fd = -1;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    return true;
}

void record_status(int status, const rusage& usage, run_outcome& outcome) {
    outcome.exited = WIFEXITED(status);
    outcome.exit_status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.peak_rss_kib = usage.ru_maxrss;
}

// What it takes to run the program as another user: the run's directory open to all, and a
// copy of the program where that user can reach it, whatever the folders above the build allow.
fs::path make_reachable(const run_directory& directory, const run_directory& program_directory) {
    const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(directory.path(), open_to_all);
    fs::permissions(program_directory.path(), open_to_all);
    const fs::path program = program_directory.path() / "quendral";
    fs::copy_file(QUENDRAL_BINARY, program);
    fs::permissions(program, open_to_all);
    return program;
}

}  // namespace

bool runs_under_emulator() { return !emulator.empty(); }

bool can_fail_stdout_close() {
#ifdef QUENDRAL_AUDIT_ARCH
    // qemu-user refuses PR_SET_SECCOMP (EINVAL): it cannot apply a filter to what it runs.
    return !runs_under_emulator();
#else
    return false;
#endif
}

bool can_run_unprivileged() { return ::geteuid() != 0 || find_unprivileged_user().has_value(); }

run_outcome run_quendral(const file_pieces& content, const run_setup& setup) {
    const run_directory directory;
    place_pair_file(directory.path(), setup, content);

    std::optional<unprivileged_user> user;
    std::optional<run_directory> program_directory;
    std::string program = QUENDRAL_BINARY;
    if (setup.unprivileged && ::geteuid() == 0) {
        user = find_unprivileged_user();
        if (!user) throw std::runtime_error("no user nobody to run quendral as");
        program = make_reachable(directory, program_directory.emplace()).string();
    }

    std::vector<std::string> arguments = setup.arguments;
    arguments.insert(arguments.begin(), QUENDRAL_BINARY);
    // A cross build's program is started through the emulator, as ctest starts the tests.
    if (!emulator.empty()) {
        arguments[0] = program;
        arguments.insert(arguments.begin(), emulator.begin(), emulator.end());
        program = emulator[0];
    }
    const std::string directory_name = directory.path().string();
    child_plan plan{{},
                    directory_name.c_str(),
                    -1,
                    -1,
                    -1,
                    setup.stdout_close_fails,
                    static_cast<rlim_t>(setup.file_size_limit),
                    program.c_str(),
                    user};
    for (std::string& argument : arguments) plan.argv.push_back(argument.data());
    plan.argv.push_back(nullptr);

    unique_fd null_input = open_checked("/dev/null", O_RDONLY);
    pipe_ends out_pipe;
    unique_fd full_device;
    if (setup.output == output_kind::captured || setup.output == output_kind::broken_pipe) {
        out_pipe = make_pipe();
        if (setup.output == output_kind::broken_pipe) out_pipe.read.reset();
        plan.stdout_fd = out_pipe.write.get();
    } else if (setup.output == output_kind::full_device) {
        full_device = open_checked("/dev/full", O_WRONLY);
        plan.stdout_fd = full_device.get();
    }
    std::optional<output_file> out_file;
    if (setup.output == output_kind::file) plan.stdout_fd = out_file.emplace().fd();
    pipe_ends err_pipe = make_pipe();
    plan.stdin_fd = setup.stdin_closed ? -1 : null_input.get();
    std::optional<call_failer> failer;
    if (setup.failing != failing_call::none) {
        const fs::path pair_file = fs::canonical(directory.path()) / pair_file_name;
        plan.failer = &failer.emplace(setup.failing, setup.failing_errno, pair_file.string());
    }
    plan.stderr_fd = err_pipe.write.get();

    const directory_state before = state_of(directory.path(), setup.file);
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) become_quendral(plan);
    if (failer) failer->supervise();

    // Only the child holds the write ends now, so the pipes end when it does.
    out_pipe.write.reset();
    err_pipe.write.reset();
    null_input.reset();
    full_device.reset();

    run_outcome outcome;
    {
        std::optional<fifo_writer> writer;
        if (setup.file == pair_file_kind::fifo) {
            writer.emplace(directory.path() / pair_file_name, content, setup);
        }
        if (!drain(out_pipe.read.get(), outcome.out, err_pipe.read.get(), outcome.err)) {
            ADD_FAILURE() << "quendral ran longer than " << run_time_limit.count() << " s; killed";
            ::kill(child, SIGKILL);
        }
        int status = 0;
        rusage usage{};
        check(::wait4(child, &status, 0, &usage) == child, "wait4");
        record_status(status, usage, outcome);
    }
    if (out_file) outcome.out = out_file->contents();
    expect_untouched(directory.path(), setup, content, before);
    return outcome;
}

run_outcome run_quendral(std::string_view content, const run_setup& setup) {
    return run_quendral(file_pieces{{std::string(content), 1}}, setup);
}

}  // namespace quendral::e2e
