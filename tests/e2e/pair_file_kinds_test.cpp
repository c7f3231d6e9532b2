// tmpfile need not be a plain file: a symbolic link or a FIFO is read like one, a dangling
// link is a missing file that the program does not create, and a file whose read(2) fails is
// reported as such.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "outcome_checks.hpp"
#include "repeated.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

namespace quendral::e2e {
namespace {

using quendral::test::worked_pair_file;
using quendral::test::worked_report_line;

run_setup with_file(pair_file_kind kind) {
    run_setup setup;
    setup.file = kind;
    return setup;
}

// What a FIFO test says where it skips: a FIFO on Linux reaches a Windows program under Wine,
// but no Windows program meets one.
constexpr const char* no_fifo = "Windows has no FIFO";

// A FIFO whose writer makes writes of at most `write_size` bytes with `pause` after each, and
// keeps its end open until the program has ended if `held_open`.
run_setup fifo(std::size_t write_size, std::chrono::microseconds pause, bool held_open) {
    run_setup setup = with_file(pair_file_kind::fifo);
    setup.fifo_write_size = write_size;
    setup.fifo_pause = pause;
    setup.fifo_held_open = held_open;
    return setup;
}

TEST(pair_file_kind, symlink_is_followed) {
    EXPECT_TRUE(reports(run_quendral(worked_pair_file, with_file(pair_file_kind::symlink)),
                        worked_report_line));
}

// The harness checks that the link's target has not come into being.
TEST(pair_file_kind, dangling_symlink_is_locus_20) {
    EXPECT_TRUE(fails_with(run_quendral("", with_file(pair_file_kind::dangling_symlink)),
                           system_failure(20, "cannot open tmpfile", ENOENT)));
}

// Reading /proc/self/mem at offset 0 fails with EIO: a read(2) failure in the first read.
TEST(pair_file_kind, read_failure_is_locus_21) {
    if (runs_on_windows()) GTEST_SKIP() << "Windows has no /proc/self/mem to fail a read";
    if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem here";
    run_setup setup = with_file(pair_file_kind::foreign_symlink);
    setup.link_target = "/proc/self/mem";
    EXPECT_TRUE(fails_with(run_quendral("", setup),
                           system_failure(21, "tmpfile: cannot read the compared pair", EIO)));
}

TEST(pair_file_kind, fifo_is_read_like_a_file) {
    if (runs_on_windows()) GTEST_SKIP() << no_fifo;
    EXPECT_TRUE(reports(run_quendral(worked_pair_file, with_file(pair_file_kind::fifo)),
                        worked_report_line));
}

// One byte per write with a pause makes nearly every read of the program come back with one
// byte: values, and a CR apart from its LF, arrive in pieces.
TEST(pair_file_kind, fifo_fed_a_byte_at_a_time) {
    if (runs_on_windows()) GTEST_SKIP() << no_fifo;
    const run_setup setup = fifo(1, std::chrono::microseconds(500), false);
    EXPECT_TRUE(reports(run_quendral("1.0 2.0\r\n\r\n1.1e0,2.5\r\n", setup), worked_report_line));
    EXPECT_TRUE(
        fails_with(run_quendral("1 2\r\n3 4.5\rx\n", setup),
                   R"(quendral:22: tmpfile:2:3: unexpected character in number: "4.5\x0dx")"));
    EXPECT_TRUE(fails_with(run_quendral("1 2\r\n", setup),
                           "quendral:22: tmpfile: end of file before the reference pair was "
                           "complete (the read began on line 2)"));
}

// The second read ends with its line: the program must not wait for more input, which a
// writer that keeps the FIFO open would never send.
TEST(pair_file_kind, fifo_kept_open_by_its_writer) {
    if (runs_on_windows()) GTEST_SKIP() << no_fifo;
    const run_setup setup = fifo(run_setup{}.fifo_write_size, {}, true);
    EXPECT_TRUE(
        reports(run_quendral("1.0 2.0 and more\n1.1 2.5 and more\n", setup), worked_report_line));
    EXPECT_TRUE(reports(run_quendral("1.0 2.0\n1.1 2.5/\n", setup), worked_report_line));
}

// Input without end. /dev/zero gives NUL bytes for ever: the first is no value, and the
// diagnostic, its quote cut at 40 bytes, comes after the first read rather than after reading
// on. The kernel's count of what the program read says so, where a clock would say it only of
// an idle machine. An emulator reads the program and its libraries as well (Wine some 2 MiB), so
// the bound is what a two-line run reads, and 16 fills of the 64 KiB buffer above it, which
// reading on to any end would pass.
TEST(endless_input, zeros_give_their_diagnostic_at_once) {
    constexpr std::uint64_t fills_allowed = std::uint64_t{1} << 20;
    const run_outcome usual = run_quendral(worked_pair_file, with_file(pair_file_kind::regular));
    ASSERT_TRUE(reports(usual, worked_report_line));
    run_setup setup = with_file(pair_file_kind::foreign_symlink);
    setup.link_target = "/dev/zero";
    const run_outcome outcome = run_quendral("", setup);
    EXPECT_TRUE(fails_with(outcome, "quendral:21: tmpfile:1:1: not a number: \"" +
                                        quendral::test::repeated("\\x00", 40) + "\"..."));
    if (!outcome.bytes_read || !usual.bytes_read) {
        GTEST_SKIP() << "the kernel does not tell what a process read";
    }
    EXPECT_LE(*outcome.bytes_read, *usual.bytes_read + fills_allowed)
        << "bytes read of an endless input, against " << *usual.bytes_read << " of a two-line run";
}

// A FIFO fed a byte at a time by a writer that then keeps it open: once the second line is
// complete, the program must write the line without asking for a byte more, which never comes.
TEST(endless_input, fifo_fed_a_byte_at_a_time_and_kept_open) {
    if (runs_on_windows()) GTEST_SKIP() << no_fifo;
    const run_setup setup = fifo(1, std::chrono::microseconds(200), true);
    EXPECT_TRUE(reports(run_quendral(worked_pair_file, setup), worked_report_line));
    EXPECT_TRUE(reports(run_quendral("1.0 2.0\r\n1.1 2.5\r\n", setup), worked_report_line));
    EXPECT_TRUE(reports(run_quendral("1.0 2.0\n1.1 2.5 more\n", setup), worked_report_line));
}

// With standard input closed, the open of tmpfile gets descriptor 0, and the run is as usual.
TEST(pair_file_kind, opened_as_descriptor_0) {
    run_setup setup;
    setup.stdin_closed = true;
    EXPECT_TRUE(reports(run_quendral(worked_pair_file, setup), worked_report_line));
}

}  // namespace
}  // namespace quendral::e2e
