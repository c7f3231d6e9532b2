// The program's system calls, provoked to fail for real: a write that the descriptor takes only
// part of before it fails must report that failure, having written the part.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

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

}  // namespace
}  // namespace quendral
