// The program's system calls, provoked to fail for real: a write that the descriptor takes only
// part of before it fails must report that failure, having written the part; one that a signal
// cuts short must go on with the rest.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "system_io.hpp"
#include "worked_example.hpp"

namespace quendral {
namespace {

// A non-blocking pipe whose one page holds `filler` bytes already. A write of more than a page
// goes in as far as that page has room, and the next write fails with EAGAIN: a descriptor
// that takes a few bytes and then no more.
class nearly_full_pipe : public testing::Test {
protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0) << std::strerror(errno);
        read_end_ = ends[0];
        write_end_ = ends[1];
        ASSERT_EQ(::fcntl(write_end_, F_SETPIPE_SZ, static_cast<int>(page)), static_cast<int>(page))
            << std::strerror(errno);
    }
    void TearDown() override {
        if (read_end_ >= 0) ::close(read_end_);
        if (write_end_ >= 0) ::close(write_end_);
    }

    // Everything in the pipe, or what read(2) failed with.
    std::string drain() {
        std::string bytes(2 * page, '\0');
        const ssize_t got = ::read(read_end_, bytes.data(), bytes.size());
        if (got < 0) return std::strerror(errno);
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }

    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    int read_end_ = -1;
    int write_end_ = -1;
};

TEST_F(nearly_full_pipe, write_all_reports_the_failure_after_a_short_write) {
    constexpr std::size_t room = 6;
    const std::string filler(page - room, 'f');
    ASSERT_EQ(::write(write_end_, filler.data(), filler.size()),
              static_cast<ssize_t>(filler.size()));

    std::string line(page + room, 'x');
    line.replace(0, room, "report");
    EXPECT_EQ(write_all(write_end_, line), EAGAIN);
    EXPECT_EQ(drain(), filler + "report") << "the part that went in stays written";
}

TEST_F(nearly_full_pipe, write_all_writes_everything_that_fits) {
    const std::string line = std::string(test::worked_report_line) + "\n";
    EXPECT_EQ(write_all(write_end_, line), 0);
    EXPECT_EQ(drain(), line);
}

TEST(write_all, reports_a_full_device_at_once) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full here: " << std::strerror(errno);
    EXPECT_EQ(write_all(fd, std::string_view("line\n")), ENOSPC);
    ::close(fd);
}

TEST(write_all, reports_a_descriptor_that_is_not_open) {
    EXPECT_EQ(write_all(-1, std::string_view("line\n")), EBADF);
}

TEST(close_file, closes_an_open_descriptor_and_reports_one_that_is_not) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0) << std::strerror(errno);
    EXPECT_EQ(close_file(ends[0]), 0);
    EXPECT_EQ(close_file(ends[0]), EBADF) << "closed once already";
    EXPECT_EQ(close_file(ends[1]), 0);
}

std::atomic<bool> interrupted{false};
void note_interruption(int) { interrupted = true; }

// Waits for `done`, for ten seconds at most: a test that goes wrong ends rather than hangs.
template <class Condition>
void wait_for(Condition done) {
    for (int tries = 0; tries < 10000 && !done(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Whether the thread `tid` of this process is asleep in the kernel, as in a read(2) or write(2)
// that waits.
bool is_asleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_name = line.rfind(')');
    return after_name != std::string::npos && line.size() > after_name + 2 &&
           line[after_name + 2] == 'S';
}

// A handler for SIGUSR1 that does not restart the call it interrupts, for one test's length.
class no_restart_signal {
public:
    no_restart_signal() {
        struct sigaction no_restart {};
        no_restart.sa_handler = note_interruption;
        sigemptyset(&no_restart.sa_mask);
        ok_ = ::sigaction(SIGUSR1, &no_restart, &before_) == 0;
        interrupted = false;
    }
    no_restart_signal(const no_restart_signal&) = delete;
    no_restart_signal& operator=(const no_restart_signal&) = delete;
    ~no_restart_signal() { ::sigaction(SIGUSR1, &before_, nullptr); }
    [[nodiscard]] bool ok() const { return ok_; }

    // Once `tid` waits in the kernel, interrupts it and waits for the handler to have run.
    static void interrupt(pthread_t thread, pid_t tid) {
        wait_for([&] { return is_asleep(tid); });
        ::pthread_kill(thread, SIGUSR1);
        wait_for([] { return interrupted.load(); });
    }

private:
    struct sigaction before_ {};
    bool ok_ = false;
};

// Whether a thread still has its own thread-local storage after a signal handler has run on
// it while it waited in read(2). Every machine does; qemu-i386 7.2 does not: it reloads the
// thread's TLS segment from a descriptor table that all of its emulated threads share, which
// holds the TLS of the thread that set it last. errno is thread-local, and so is what
// std::thread::join uses to tell the calling thread, so a test of an interrupted call made on
// such an emulator reads another thread's errno and cannot join its helper thread. The tests
// below skip there, and nowhere else. The trial runs in a child process, which alone is left
// with the wrong storage.
thread_local int whose_storage = 0;
bool signals_keep_thread_locals() {
    static const bool kept = [] {
        const pid_t child = ::fork();
        if (child < 0) return true;  // no trial: let the tests run and tell
        if (child == 0) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) ::_exit(2);
            const no_restart_signal signal;
            whose_storage = 1;
            const pthread_t waiter = ::pthread_self();
            const pid_t waiter_tid = ::gettid();
            std::thread other([&] {
                whose_storage = 2;
                no_restart_signal::interrupt(waiter, waiter_tid);
                [[maybe_unused]] const ssize_t wrote = ::write(ends[1], "x", 1);
            });
            char byte = 0;
            while (::read(ends[0], &byte, 1) != 1) {
            }
            ::_exit(whose_storage == 1 ? 0 : 1);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
               WEXITSTATUS(status) != 1;
    }();
    return kept;
}

#define SKIP_WHERE_SIGNALS_LOSE_THREAD_LOCALS()                                           \
    if (!signals_keep_thread_locals())                                                    \
    GTEST_SKIP() << "this emulator gives a thread another thread's thread-local storage " \
                    "(errno among it) once a signal handler has run on it"

// A blocking pipe of one page that nobody reads yet: a write of more than a page fills it and
// waits. A signal whose handler does not restart the call then makes write(2) return the page,
// a short write, and write_all must write the rest from where that one stopped.
TEST(write_all, goes_on_where_an_interrupted_write_stopped) {
    SKIP_WHERE_SIGNALS_LOSE_THREAD_LOCALS();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
    const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(::fcntl(ends[1], F_SETPIPE_SZ, page), page) << std::strerror(errno);
    const no_restart_signal signal;
    ASSERT_TRUE(signal.ok()) << std::strerror(errno);
    // A write_all that ran on past the line meets a closed pipe: EPIPE, not the end of the test.
    const auto sigpipe_before = std::signal(SIGPIPE, SIG_IGN);

    // Counting numbers, so that a write resumed at any other place shows in the bytes.
    std::string line;
    for (int n = 0; line.size() < 2 * static_cast<std::size_t>(page) + 100; ++n) {
        line += std::to_string(n) + ' ';
    }
    std::string received;
    const pthread_t writer = ::pthread_self();
    std::thread reader([&] {
        wait_for([&] {
            int queued = 0;
            return ::ioctl(ends[0], FIONREAD, &queued) == 0 && queued >= page;
        });
        ::pthread_kill(writer, SIGUSR1);
        wait_for([] { return interrupted.load(); });
        char chunk[4096];
        for (ssize_t got;
             received.size() <= line.size() && (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
            received.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(ends[0]);
    });
    const int error = write_all(ends[1], line);
    ::close(ends[1]);
    reader.join();
    std::signal(SIGPIPE, sigpipe_before);

    EXPECT_TRUE(interrupted) << "the signal never cut the write short";
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(received, line);
}

// A read(2) that waits for data on an empty pipe and is interrupted, having read nothing, must
// be made again rather than reported.
TEST(fd_source, reads_on_after_a_signal_interrupts_a_waiting_read) {
    SKIP_WHERE_SIGNALS_LOSE_THREAD_LOCALS();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
    const no_restart_signal signal;
    ASSERT_TRUE(signal.ok()) << std::strerror(errno);
    const pthread_t reader = ::pthread_self();
    const pid_t reader_tid = ::gettid();
    std::thread writer([&] {
        no_restart_signal::interrupt(reader, reader_tid);
        [[maybe_unused]] const ssize_t wrote = ::write(ends[1], "data", 4);
    });
    fd_source source(ends[0]);
    char bytes[16] = {};
    const std::ptrdiff_t got = source.read(bytes);
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);

    EXPECT_TRUE(interrupted) << "the signal never came";
    ASSERT_EQ(got, 4) << "read gave " << got;
    EXPECT_EQ(std::string(bytes, 4), "data");
}

// A write(2) into a full pipe waits, and a signal makes it return EINTR with nothing written:
// write_all must make it again, and the line goes out whole.
TEST(write_all, writes_on_after_a_signal_interrupts_a_write_that_wrote_nothing) {
    SKIP_WHERE_SIGNALS_LOSE_THREAD_LOCALS();
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
    const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(::fcntl(ends[1], F_SETPIPE_SZ, page), page) << std::strerror(errno);
    const std::string filler(static_cast<std::size_t>(page), 'f');
    ASSERT_EQ(::write(ends[1], filler.data(), filler.size()), page) << "the pipe should be full";
    const no_restart_signal signal;
    ASSERT_TRUE(signal.ok()) << std::strerror(errno);
    const auto sigpipe_before = std::signal(SIGPIPE, SIG_IGN);

    const std::string line = std::string(test::worked_report_line) + "\n";
    std::string received;
    const pthread_t writer = ::pthread_self();
    const pid_t writer_tid = ::gettid();
    std::thread reader([&] {
        no_restart_signal::interrupt(writer, writer_tid);
        char chunk[4096];
        for (ssize_t got; received.size() < filler.size() + line.size() &&
                          (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
            received.append(chunk, static_cast<std::size_t>(got));
        }
    });
    const int error = write_all(ends[1], line);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    std::signal(SIGPIPE, sigpipe_before);

    EXPECT_TRUE(interrupted) << "the signal never came";
    EXPECT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(received, filler + line);
}

}  // namespace
}  // namespace quendral
