// Whole runs that succeed: the pair file in, the report line out, status 0. The rows show the
// line's bytes for each kind of result, and that an item the file leaves without a value prints
// as NaN; the reader's grammar has its rows in tests/unit/list_reader_test.cpp.

#include <gtest/gtest.h>

#include <string_view>

#include "outcome_checks.hpp"
#include "row_name.hpp"
#include "run_quendral.hpp"

namespace quendral::e2e {
namespace {

struct report_case {
    const char* name;
    std::string_view pair_file;
    std::string_view line;  // without its newline
};
// Failing rows are shown by name rather than as raw bytes.
void PrintTo(const report_case& row, std::ostream* out) { *out << row.name; }

class report_run : public ::testing::TestWithParam<report_case> {};

TEST_P(report_run, prints_the_line_and_exits_0) {
    const report_case& row = GetParam();
    ASSERT_EQ(row.line.size(), 32u) << "a report line is 32 columns";
    EXPECT_TRUE(reports(run_quendral(row.pair_file), row.line));
}

const report_case report_cases[] = {
    // 19.999999999999996 prints as 0.200000E+02.
    {"two_lines_of_two", "1.0 2.0\n1.1 2.5\n", "    0.909091E+01    0.200000E+02"},
    {"identical_pairs", "3.5 -7.25\n3.5 -7.25\n", "    0.000000E+00    0.000000E+00"},
    {"negative_and_above_100", "2.0 -4.0\n1.0 2.0\n", "   -0.100000E+03    0.300000E+03"},
    {"three_digit_exponent", "-1e200 1\n1e-3 1\n", "    0.100000+206    0.000000E+00"},
    // A zero reference: the division gives an infinity or NaN and the line keeps its 32 columns.
    {"zero_reference", "1.0 2.0\n0.0 2.0\n", "       -Infinity    0.000000E+00"},
    {"negative_zero_reference", "1 1\n-0 1\n", "        Infinity    0.000000E+00"},
    {"negative_over_zero", "-1 1\n0 1\n", "        Infinity    0.000000E+00"},
    {"zero_over_zero", "0 1\n0 1\n", "             NaN    0.000000E+00"},
    // An item left without a value is NaN.
    {"null_value_first", ",2.0\n1.0 2.0\n", "             NaN    0.000000E+00"},
    {"slash_ends_read", "1.0/ 2.0\n1.0 2.0\n", "    0.000000E+00             NaN"},
    {"null_repeat", "1 2\n2*\n", "             NaN             NaN"},
};

INSTANTIATE_TEST_SUITE_P(, report_run, ::testing::ValuesIn(report_cases),
                         quendral::test::row_name{});

}  // namespace
}  // namespace quendral::e2e
