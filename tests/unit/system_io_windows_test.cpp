// The Windows boundary given a descriptor that is not open: each call that takes one fails with
// EBADF, as on POSIX, and the program goes on to its diagnostic. Windows' own msvcrt.dll would
// call its invalid-parameter handler instead, whose default ends the process: the handler that
// report_invalid_arguments_as_errors installs returns.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <cerrno>
#include <string_view>

#include "system_io.hpp"

namespace quendral {
namespace {

// A descriptor that was open once and is no longer, and one past any that the runtime has.
int closed_descriptor() {
    const int fd = ::_open("NUL", _O_RDONLY | _O_BINARY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::_close(fd), 0);
    return fd;
}
constexpr int never_open = 4000;

class bad_descriptor : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { report_invalid_arguments_as_errors(); }
    int fd() const { return GetParam() < 0 ? closed_descriptor() : GetParam(); }
};

TEST_P(bad_descriptor, fails_a_write_with_ebadf) {
    EXPECT_EQ(write_all(fd(), std::string_view("line\n")), EBADF);
}

TEST_P(bad_descriptor, fails_a_close_with_ebadf) { EXPECT_EQ(close_file(fd()), EBADF); }

TEST_P(bad_descriptor, fails_a_read_with_ebadf) {
    char buffer[16];
    fd_source source(fd());
    EXPECT_EQ(source.read(buffer), -EBADF);
}

INSTANTIATE_TEST_SUITE_P(closed_or_never_open, bad_descriptor, ::testing::Values(-1, never_open));

// The program changes the mode of standard output and error, which the end-to-end tests start it
// without (windows_start_test.cpp); here the runtime's call is given one past any descriptor.
// (Wine's msvcrt changes the mode of a closed descriptor's slot all the same.)
TEST(bad_descriptor_mode, fails_a_change_of_mode) {
    report_invalid_arguments_as_errors();
    EXPECT_EQ(::_setmode(never_open, _O_BINARY), -1);
}

}  // namespace
}  // namespace quendral
