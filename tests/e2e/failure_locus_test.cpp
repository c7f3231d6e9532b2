// Each failing step names its locus: nothing on standard output, one diagnostic, status 1.
//   20 open the pair file, 21 read the compared pair, 22 read the reference pair,
//   23 close the pair file, 28 write the report line.
// Every reason at both reads, and every locus, is compared with the whole line that the run
// prints; the system calls that no file at hand makes fail are made to fail for real.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string>

#include "failing_calls.hpp"
#include "outcome_checks.hpp"
#include "pair_stream.hpp"
#include "row_name.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

namespace quendral::e2e {
namespace {

using quendral::test::worked_pair_file;
using quendral::test::worked_report_line;

struct failure_case {
    const char* name;
    pair_file_kind file;
    output_kind output;
    std::string pair_file;
    std::string diagnostic;  // without its newline
};
// Failing rows are shown by name rather than as raw bytes.
void PrintTo(const failure_case& row, std::ostream* out) { *out << row.name; }

class failing_run : public ::testing::TestWithParam<failure_case> {};

TEST_P(failing_run, names_its_locus) {
    const failure_case& row = GetParam();
    run_setup setup;
    setup.file = row.file;
    setup.output = row.output;
    EXPECT_TRUE(fails_with(run_quendral(row.pair_file, setup), row.diagnostic));
}

failure_case on_file(const char* name, std::string pair_file, std::string diagnostic) {
    return {name, pair_file_kind::regular, output_kind::captured, std::move(pair_file),
            std::move(diagnostic)};
}

const std::string open_failure = "cannot open tmpfile";
const std::string write_failure = "cannot write the report line";
const std::string compared_eof =
    "quendral:21: tmpfile: end of file before the compared pair was complete (the read began on "
    "line 1)";
const std::string reference_eof =
    "quendral:22: tmpfile: end of file before the reference pair was complete (the read began on "
    "line ";

INSTANTIATE_TEST_SUITE_P(open, failing_run,
                         ::testing::Values(
                             // The harness also checks that a missing tmpfile is not created.
                             failure_case{"missing", pair_file_kind::missing, output_kind::captured,
                                          "", system_failure(20, open_failure, ENOENT)},
                             failure_case{"directory", pair_file_kind::directory,
                                          output_kind::captured, "",
                                          system_failure(20, open_failure, EISDIR)}),
                         quendral::test::row_name{});

INSTANTIATE_TEST_SUITE_P(
    end_of_file, failing_run,
    ::testing::Values(
        on_file("empty_file", "", compared_eof),
        // The line that the second read began on is the one after the first read's last.
        on_file("reference_after_blank_lines", "\n\n1\n\n2\n\n3\n", reference_eof + "6)")),
    quendral::test::row_name{});

INSTANTIATE_TEST_SUITE_P(
    value_error, failing_run,
    ::testing::Values(
        on_file("letter", "x 2\n3 4\n", "quendral:21: tmpfile:1:1: not a number: \"x\""),
        on_file("letter_after_digits", "1.0x 2.0\n1.1 2.5\n",
                "quendral:21: tmpfile:1:1: unexpected character in number: \"1.0x\""),
        on_file("exponent_letter_alone", "1.0 2.0E\n1 1\n",
                "quendral:21: tmpfile:1:5: exponent without digits: \"2.0E\""),
        on_file("sign_alone", "  - 2\n", "quendral:21: tmpfile:1:3: no digits in number: \"-\""),
        on_file("zero_repeat", "0*5 1\n",
                "quendral:21: tmpfile:1:1: repeat count of zero: \"0*5\""),
        on_file("second_point", "1 2\n3 4.5.6\n",
                "quendral:22: tmpfile:2:3: unexpected character in number: \"4.5.6\""),
        on_file("letter_on_a_later_line", "1 2\n\n  3\n\tabc def\n",
                "quendral:22: tmpfile:4:2: not a number: \"abc\""),
        on_file("no_digits_in_second_read", "1 2\n3 +.\n",
                "quendral:22: tmpfile:2:3: no digits in number: \"+.\""),
        on_file("exponent_without_digits_in_second_read", "1 2\n\t1e+ 4\n",
                "quendral:22: tmpfile:2:2: exponent without digits: \"1e+\""),
        on_file("zero_repeat_in_second_read", "1 2\n 00*4\n",
                "quendral:22: tmpfile:2:2: repeat count of zero: \"00*4\"")),
    quendral::test::row_name{});

// The quote is cut after 40 bytes of the file, and "..." shows exactly when something was cut:
// a word, a number run on by a letter, and digits alone, each of 40, 41 and 42 bytes.
TEST(value_error_quote, is_cut_after_forty_bytes) {
    const std::string letters(42, 'q');
    const std::string digits = "123456789012345678901234567890123456789012";
    for (const std::size_t size : {std::size_t{40}, std::size_t{41}, std::size_t{42}}) {
        const std::string cut = size > 40 ? "..." : "";
        const std::string word = letters.substr(0, size);
        EXPECT_TRUE(fails_with(
            run_quendral("1 2\n3 " + word + "\n"),
            "quendral:22: tmpfile:2:3: not a number: \"" + word.substr(0, 40) + "\"" + cut));
        const std::string run_on = digits.substr(0, size - 1) + "x";
        EXPECT_TRUE(fails_with(run_quendral(run_on + " 2\n"),
                               "quendral:21: tmpfile:1:1: unexpected character in number: \"" +
                                   run_on.substr(0, 40) + "\"" + cut));
        const std::string count = std::string(size - 1, '0') + "*";
        EXPECT_TRUE(fails_with(run_quendral("1 2\n" + count + "\n"),
                               "quendral:22: tmpfile:2:1: repeat count of zero: \"" +
                                   count.substr(0, 40) + "\"" + cut));
    }
}

INSTANTIATE_TEST_SUITE_P(
    write, failing_run,
    ::testing::Values(failure_case{"full_device", pair_file_kind::regular, output_kind::full_device,
                                   std::string(worked_pair_file),
                                   system_failure(28, write_failure, ENOSPC)},
                      failure_case{"stdout_closed", pair_file_kind::regular, output_kind::closed,
                                   std::string(worked_pair_file),
                                   system_failure(28, write_failure, EBADF)},
                      // The steps run in order: a bad read fails before any write is tried.
                      failure_case{"bad_read_before_full_device", pair_file_kind::regular,
                                   output_kind::full_device, "x\n",
                                   "quendral:21: tmpfile:1:1: not a number: \"x\""}),
    quendral::test::row_name{});

// Root reads a file of mode 000 all the same; run as root, the harness runs the program as the
// user nobody.
TEST(failing_open, unreadable_file_is_locus_20) {
    if (runs_on_windows() && ::geteuid() == 0) {
        GTEST_SKIP() << "running as root, who reads a file of mode 000, and Wine runs a program "
                        "only as the user who owns its prefix, never as another user";
    }
    if (!can_run_unprivileged()) {
        GTEST_SKIP() << "running as root, and there is no user nobody to run the program as";
    }
    run_setup setup;
    setup.file = pair_file_kind::unreadable;
    setup.unprivileged = true;
    EXPECT_TRUE(fails_with(run_quendral(worked_pair_file, setup),
                           system_failure(20, open_failure, EACCES)));
}

// Run into a device with room for `room` bytes: they stay written, the status is 1 and the
// diagnostic names the error that the device gave for the rest.
void expect_line_cut_to(std::size_t room) {
    if (runs_on_windows()) GTEST_SKIP() << "Windows has no file-size limit (RLIMIT_FSIZE)";
    run_setup setup;
    setup.output = output_kind::file;
    setup.file_size_limit = room;
    const run_outcome outcome = run_quendral(worked_pair_file, setup);
    EXPECT_TRUE(outcome.exited && outcome.exit_status == 1) << "status " << outcome.exit_status;
    EXPECT_EQ(outcome.out, worked_report_line.substr(0, room));
    EXPECT_EQ(outcome.err, system_failure(28, write_failure, EFBIG) + "\n");
}

// The program cannot take back what a device has taken: one that fills up part way through the
// line keeps that part, and only the status and the diagnostic tell.
TEST(failing_write, device_filling_part_way_keeps_part_of_the_line) { expect_line_cut_to(16); }

// A device with room for one byte of the line: the byte stays, and the diagnostic names the
// error that the device gave for the rest.
TEST(failing_write, device_with_room_for_one_byte_names_its_error) { expect_line_cut_to(1); }

// ---- System calls that fail for real, each at its step (failing_calls.hpp).

struct failing_call_case {
    const char* name;
    failing_call call;
    int error;
    std::string pair_file;
    std::string diagnostic;
};
void PrintTo(const failing_call_case& row, std::ostream* out) { *out << row.name; }

class failing_call_run : public ::testing::TestWithParam<failing_call_case> {};

TEST_P(failing_call_run, names_its_locus) {
    if (!can_fail_calls()) {
        GTEST_SKIP() << "no call can be made to fail: " << why_calls_cannot_fail();
    }
    const failing_call_case& row = GetParam();
    run_setup setup;
    setup.failing = row.call;
    setup.failing_errno = row.error;
    EXPECT_TRUE(fails_with(run_quendral(row.pair_file, setup), row.diagnostic));
}

// The first read(2) takes the first 64 KiB, the whole first line and the start of the blanks
// before the reference pair; the second read's blanks run past them, and the read(2) that
// fetches the rest is the second.
const std::string pair_past_the_first_read =
    "1 2\n" + std::string(quendral::pair_stream::buffer_size + 100, ' ') + "3 4\n";

INSTANTIATE_TEST_SUITE_P(
    system_calls, failing_call_run,
    ::testing::Values(
        failing_call_case{"fstat_of_pair_file", failing_call::pair_file_fstat, EOVERFLOW,
                          std::string(worked_pair_file),
                          system_failure(20, open_failure, EOVERFLOW)},
        failing_call_case{"read_in_second_read", failing_call::second_pair_file_read, EIO,
                          pair_past_the_first_read,
                          system_failure(22, "tmpfile: cannot read the reference pair", EIO)},
        failing_call_case{"close_of_pair_file", failing_call::pair_file_close, EIO,
                          std::string(worked_pair_file),
                          system_failure(23, "cannot close tmpfile", EIO)},
        // write(2) returning 0 for a line of 33 bytes: a full device, not a reason to try again.
        failing_call_case{"write_of_nothing", failing_call::report_write_returns_zero, 0,
                          std::string(worked_pair_file),
                          system_failure(28, write_failure, ENOSPC)}),
    quendral::test::row_name{});

// Some file systems, NFS among them, report a failed write only when the file is closed: the
// line has gone out, but the run fails all the same, at the write's locus.
TEST(failing_write, failed_close_of_standard_output_is_locus_28) {
    if (!can_fail_stdout_close()) {
        GTEST_SKIP() << "close(2) cannot be made to fail: " << why_stdout_close_cannot_fail();
    }
    run_setup setup;
    setup.stdout_close_fails = true;
    const run_outcome outcome = run_quendral(worked_pair_file, setup);
    EXPECT_TRUE(outcome.exited && outcome.exit_status == 1) << "status " << outcome.exit_status;
    EXPECT_EQ(outcome.out, std::string(worked_report_line) + "\n");
    EXPECT_EQ(outcome.err, system_failure(28, write_failure, EIO) + "\n");
}

// No handler: a write into a pipe that nobody reads ends the program by SIGPIPE, quietly.
// Windows has no SIGPIPE: there the write fails like any other, in the system's words.
TEST(failing_write, broken_pipe_ends_by_sigpipe) {
    run_setup setup;
    setup.output = output_kind::broken_pipe;
    const run_outcome outcome = run_quendral(worked_pair_file, setup);
    if (runs_on_windows()) {
        EXPECT_TRUE(outcome.exited && outcome.exit_status == 1) << "status " << outcome.exit_status;
        const std::string start = "quendral:28: " + write_failure + ": ";
        EXPECT_EQ(outcome.err.substr(0, start.size()), start) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        return;
    }
    EXPECT_FALSE(outcome.exited) << "exit status " << outcome.exit_status;
    EXPECT_EQ(outcome.signal, SIGPIPE);
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace quendral::e2e
