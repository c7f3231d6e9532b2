// Pair files far bigger than the program's read buffer: a 64 MiB line of trailing text,
// 64 MiB of blank lines, a single 64 MiB value, and values of a megabyte whose last digit
// decides their rounding. Each must give the right line while the program's memory stays put:
// a reader that held a whole line or value would pass the bound many times over. Sparse files
// just past 2 GiB and 4 GiB hold the worked example and then a hole: a 32-bit build without
// 64-bit file offsets fails to open them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "outcome_checks.hpp"
#include "repeated.hpp"
#include "row_name.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

namespace quendral::e2e {
namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr std::size_t big = 64;  // mebibytes in a big stretch
// The child's ru_maxrss, which also counts the test process's pages that it held until exec
// (BENCHMARKS.md gives what it reads); a line buffer of the 64 MiB cases would pass it.
constexpr long peak_rss_bound_kib = 16 * 1024;
// Under AddressSanitizer the shadow memory of the program, and the pages of the sanitized test
// process that the child holds until it execs, outgrow any bound that still tells a line buffer
// apart; those builds check the report line alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool peak_rss_is_bounded = false;
#else
constexpr bool peak_rss_is_bounded = true;
#endif

using quendral::test::repeated_to_size;
using quendral::test::worked_pair_file;
using quendral::test::worked_report_line;

// Under an emulator the figure is the emulator's, which holds the program and its own code and
// data besides: the bound is counted from what a run of the worked example takes there.
long peak_rss_limit_kib() {
    static const long limit =
        peak_rss_bound_kib +
        (runs_under_emulator() ? run_quendral(worked_pair_file).peak_rss_kib : 0);
    return limit;
}

// Every byte but the newline, control bytes and bytes past ASCII included.
std::string all_bytes_but_newline() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\n') bytes.push_back(static_cast<char>(byte));
    }
    return repeated_to_size(bytes, mebibyte);
}

file_pieces trailing_text_line() {
    return {{"1.0 2.0 "}, {all_bytes_but_newline(), big}, {"\n1.1 2.5\n"}};
}

file_pieces blank_lines_before() {
    return {{std::string(mebibyte, '\n'), big}, {std::string(worked_pair_file)}};
}

// 1 and 64 Mi zeros is far past the binary64 range: r1 is infinite, a1 / r1 zero.
file_pieces value_of_64_mib() {
    return {{"1 1\n1"}, {std::string(mebibyte, '0'), big}, {".5 1\n"}};
}

// The one lead byte puts a CR at the end of every buffer the program fills.
file_pieces crlf_blank_lines() {
    return {{"\n"}, {repeated_to_size("\r\n", mebibyte), 1}, {std::string(worked_pair_file)}};
}

file_pieces leading_zeros() { return {{std::string(mebibyte, '0')}, {"1.5 1\n3 1\n"}}; }

// 0.(2^20 zeros)15 x 10^(2^20 + 1) and 15(2^20 zeros) x 10^-(2^20 + 1) are both 1.5.
file_pieces zeros_after_point_and_exponent() {
    return {{"0."}, {std::string(mebibyte, '0')}, {"15e1048577 1\n3 1\n"}};
}
file_pieces zeros_before_point_and_exponent() {
    return {{"15"}, {std::string(mebibyte, '0')}, {"d-1048577 1\n3 1\n"}};
}

// 2^53 + 1 lies halfway between 2^53 and 2^53 + 2. Exactly halfway it rounds to the even
// 2^53, so a1 / r1 = 1; a 1 a megabyte later tips it up to 2^53 + 2, and
// a1 / r1 = 1 + 2^-52 gives p1 = -100 x 2^-52.
file_pieces exact_halfway() {
    return {{"9007199254740993."}, {std::string(mebibyte, '0')}, {" 1\n9007199254740992 1\n"}};
}
file_pieces halfway_and_a_far_digit() {
    return {{"9007199254740993."}, {std::string(mebibyte, '0')}, {"1 1\n9007199254740992 1\n"}};
}

file_pieces worked_example() { return {{std::string(worked_pair_file)}}; }

// Sizes past what a 32-bit off_t holds, and past what 32 bits hold at all: on a 32-bit target
// without the large-file interface, the open's fstat fails with EOVERFLOW from 2^31 bytes on.
constexpr std::uint64_t past_2_gib = (std::uint64_t{1} << 31) + 4096;
constexpr std::uint64_t past_4_gib = (std::uint64_t{1} << 32) + 4096;

struct large_case {
    const char* name;
    file_pieces (*pair_file)();  // made in the test, so that no other test holds it
    std::string_view line;
    pair_file_kind file = pair_file_kind::regular;
    std::uint64_t sparse_size = 0;  // for pair_file_kind::sparse
};
// Failing rows are shown by name rather than as raw bytes.
void PrintTo(const large_case& row, std::ostream* out) { *out << row.name; }

class large_run : public ::testing::TestWithParam<large_case> {};

TEST_P(large_run, reads_it_in_bounded_memory) {
    const large_case& row = GetParam();
    if (row.file == pair_file_kind::fifo && runs_on_windows()) {
        GTEST_SKIP() << "Windows has no FIFO";
    }
    run_setup setup;
    setup.file = row.file;
    setup.sparse_size = row.sparse_size;
    const run_outcome outcome = run_quendral(row.pair_file(), setup);
    EXPECT_TRUE(reports(outcome, row.line));
    if (peak_rss_is_bounded) {
        EXPECT_LT(outcome.peak_rss_kib, peak_rss_limit_kib()) << "peak resident size in KiB";
    }
    RecordProperty("peak_rss_kib", std::to_string(outcome.peak_rss_kib));
}

const large_case large_cases[] = {
    {"trailing_text_line_64_mib", trailing_text_line, worked_report_line},
    {"blank_lines_64_mib", blank_lines_before, worked_report_line},
    {"value_64_mib", value_of_64_mib, "    0.100000E+03    0.000000E+00"},
    {"fifo_trailing_text_line_64_mib", trailing_text_line, worked_report_line,
     pair_file_kind::fifo},
    {"crlf_blank_lines", crlf_blank_lines, worked_report_line},
    {"leading_zeros", leading_zeros, "    0.500000E+02    0.000000E+00"},
    {"zeros_after_point_and_exponent", zeros_after_point_and_exponent,
     "    0.500000E+02    0.000000E+00"},
    {"zeros_before_point_and_exponent", zeros_before_point_and_exponent,
     "    0.500000E+02    0.000000E+00"},
    {"exact_halfway", exact_halfway, "    0.000000E+00    0.000000E+00"},
    {"halfway_and_a_far_digit", halfway_and_a_far_digit, "   -0.222045E-13    0.000000E+00"},
    {"sparse_past_2_gib", worked_example, worked_report_line, pair_file_kind::sparse, past_2_gib},
    {"sparse_past_4_gib", worked_example, worked_report_line, pair_file_kind::sparse, past_4_gib},
};

INSTANTIATE_TEST_SUITE_P(, large_run, ::testing::ValuesIn(large_cases), quendral::test::row_name{});

}  // namespace
}  // namespace quendral::e2e
