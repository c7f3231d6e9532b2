// A Windows program may be started without a standard handle (by a service, or a program that
// gives its child none), and its pair file may be held by a program that shares it with no one;
// Wine alone never does either. The launcher of the Windows build (launcher_for_windows.cpp)
// does, and each run keeps the promise of any other: its line and status 0, or its diagnostic
// and status 1, where there is a standard error to write it to.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "outcome_checks.hpp"
#include "row_name.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

namespace quendral::e2e {
namespace {

using quendral::test::worked_pair_file;
using quendral::test::worked_report_line;

struct start_case {
    const char* name;
    windows_start start;
    pair_file_kind file;
    std::string pair_file;
    std::string out;
    std::string err;
    int status;
};
void PrintTo(const start_case& row, std::ostream* out) { *out << row.name; }

class windows_started_run : public ::testing::TestWithParam<start_case> {};

TEST_P(windows_started_run, keeps_its_promise) {
    const start_case& row = GetParam();
    run_setup setup;
    setup.start = row.start;
    setup.file = row.file;
    const run_outcome outcome = run_quendral(row.pair_file, setup);
    EXPECT_TRUE(outcome.exited && outcome.exit_status == row.status)
        << "status " << outcome.exit_status;
    EXPECT_EQ(outcome.out, row.out);
    EXPECT_EQ(outcome.err, row.err);
}

const std::string line = std::string(worked_report_line) + "\n";
const std::string without_last_newline(worked_pair_file.substr(0, worked_pair_file.size() - 1));

INSTANTIATE_TEST_SUITE_P(
    handles, windows_started_run,
    ::testing::Values(
        // Standard input is never read.
        start_case{"without_stdin", windows_start::without_stdin, pair_file_kind::regular,
                   std::string(worked_pair_file), line, "", 0},
        // Standard error cannot be set to binary mode, and the errno that this leaves behind is
        // no read error when the reads come to the end of the file: here the last value ends
        // there, with no newline after it.
        start_case{"without_stderr", windows_start::without_stderr, pair_file_kind::regular,
                   without_last_newline, line, "", 0},
        // The diagnostic's write fails too, and only the status tells.
        start_case{"without_stderr_failing", windows_start::without_stderr, pair_file_kind::missing,
                   "", "", "", 1},
        // The line would not go out as its bytes: it does not go out at all.
        start_case{"without_stdout", windows_start::without_stdout, pair_file_kind::regular,
                   std::string(worked_pair_file), "",
                   system_failure(28, "cannot set standard output to binary mode", EBADF) + "\n",
                   1},
        // The steps before the write run, and fail, in their turn.
        start_case{"without_stdout_bad_read", windows_start::without_stdout,
                   pair_file_kind::regular, "x\n", "",
                   "quendral:21: tmpfile:1:1: not a number: \"x\"\n", 1}),
    quendral::test::row_name{});

// Windows refuses the open with EACCES, as it does for a directory: tmpfile is a file, and its
// open may not be taken for a directory's.
INSTANTIATE_TEST_SUITE_P(pair_file, windows_started_run,
                         ::testing::Values(start_case{
                             "held_without_sharing", windows_start::pair_file_unshared,
                             pair_file_kind::regular, std::string(worked_pair_file), "",
                             system_failure(20, "cannot open tmpfile", EACCES) + "\n", 1}),
                         quendral::test::row_name{});

}  // namespace
}  // namespace quendral::e2e
