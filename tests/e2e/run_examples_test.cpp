// Whole runs that succeed: the pair file in, the report line out, status 0.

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
    {"one_value_per_line", "1\n2\n3\n4\n", "    0.666667E+02    0.500000E+02"},
    {"comma_separated", "1.0,2.0\n1.1 , 2.5\n", "    0.909091E+01    0.200000E+02"},
    {"trailing_text_ignored", "1.0 2.0 three\n1.1 2.5 four 5\n",
     "    0.909091E+01    0.200000E+02"},
    {"blank_lines_between", "\n \t\n1.0 2.0\n\n\t\n1.1 2.5\n", "    0.909091E+01    0.200000E+02"},
    {"d_exponents", "1.5D0 2.5d-1\n3 1\n", "    0.500000E+02    0.750000E+02"},
    {"repeat_forms", "2*3.5\n3*3.5\n", "    0.000000E+00    0.000000E+00"},
    {"three_digit_exponent", "-1e200 1\n1e-3 1\n", "    0.100000+206    0.000000E+00"},
    // A zero reference: the division gives an infinity or NaN and the line keeps its 32 columns.
    {"zero_reference", "1.0 2.0\n0.0 2.0\n", "       -Infinity    0.000000E+00"},
    {"negative_zero_reference", "1 1\n-0 1\n", "        Infinity    0.000000E+00"},
    {"negative_over_zero", "-1 1\n0 1\n", "        Infinity    0.000000E+00"},
    {"zero_over_zero", "0 1\n0 1\n", "             NaN    0.000000E+00"},
    {"words_for_values", "inf 1\n1 NaN\n", "       -Infinity             NaN"},
    {"overflow_and_underflow", "1e400 1e-400\n1 1\n", "       -Infinity    0.100000E+03"},
    // An item left without a value is NaN.
    {"null_value_first", ",2.0\n1.0 2.0\n", "             NaN    0.000000E+00"},
    {"slash_ends_read", "1.0/ 2.0\n1.0 2.0\n", "    0.000000E+00             NaN"},
    {"null_repeat", "1 2\n2*\n", "             NaN             NaN"},
    // Two commas with a line end between them; a comma opening the second read's first line.
    {"commas_across_a_line_end", "1.0,\n,2.0\n1 1\n", "    0.000000E+00             NaN"},
    {"second_read_opens_with_comma", "1 2\n,5\n", "             NaN    0.600000E+02"},
};

INSTANTIATE_TEST_SUITE_P(, report_run, ::testing::ValuesIn(report_cases),
                         quendral::test::row_name{});

}  // namespace
}  // namespace quendral::e2e
