// The exponent field, value by value, and the report line built from two of them. Expected
// fields were worked out by hand from the exact binary value of each double (given as a hex
// literal where the decimal text would hide which side of a rounding boundary it lies).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "exponent_field.hpp"
#include "non_finite.hpp"
#include "report_line.hpp"
#include "row_name.hpp"

namespace quendral {
namespace {

using test::inf;
using test::nan;

std::string field_of(double value) {
    const exponent_field_text field = exponent_field(value);
    return {field.data(), field.size()};
}

struct field_case {
    const char* name;
    double value;
    std::string_view field;  // all 16 columns
};

void PrintTo(const field_case& c, std::ostream* out) {
    *out << c.name << ": " << std::hexfloat << c.value;
}

class field : public testing::TestWithParam<field_case> {};

TEST_P(field, is_the_value_in_sixteen_columns) {
    const field_case& c = GetParam();
    ASSERT_EQ(c.field.size(), exponent_field_width) << "bad table row";
    EXPECT_EQ(field_of(c.value), c.field);

    // The negated value has the same text, a minus sign standing where the last blank was.
    if (!(c.value > 0) || std::isinf(c.value)) return;
    std::string negated(c.field);
    const std::size_t text = negated.find_first_not_of(' ');
    ASSERT_GE(text, 1U);
    negated[text - 1] = '-';
    EXPECT_EQ(field_of(-c.value), negated) << "negated";
}

#define QUENDRAL_FIELD_CASES(group, table) \
    INSTANTIATE_TEST_SUITE_P(group, field, testing::ValuesIn(table), test::row_name{})

const std::vector<field_case> run_example_cases = {
    {"one_over_one_point_one", 9.090909090909093, "    0.909091E+01"},
    {"two_over_two_point_five", 19.999999999999996, "    0.200000E+02"},
    {"two_thirds", 66.66666666666667, "    0.666667E+02"},
    {"hundred_minus", -100.0, "   -0.100000E+03"},
    {"zero", 0.0, "    0.000000E+00"},
    {"ten_to_202", 1e202, "    0.100000+203"},
    {"one", 1.0, "    0.100000E+01"},
    {"half", 0.5, "    0.500000E+00"},
    {"tenth", 0.1, "    0.100000E+00"},
};
QUENDRAL_FIELD_CASES(run_examples, run_example_cases);

// Six significant digits, rounded to nearest on the exact binary value, ties to even.
const std::vector<field_case> rounding_cases = {
    {"exact_tie_to_even_below", 1234525.0, "    0.123452E+07"},
    {"exact_tie_to_even_above", 1234575.0, "    0.123458E+07"},
    // The decimal text is a tie; the double is a little above it (0x1.f9a95421c0443p-4).
    {"double_above_decimal_tie", 0.1234525, "    0.123453E+00"},
    // The decimal text is a tie; the double is a little below it (0x1.f9ae924f227d0p-4).
    {"double_below_decimal_tie", 0.1234575, "    0.123457E+00"},
    {"carry_into_new_digit", 99.9999999, "    0.100000E+03"},
    {"carry_into_new_digit_below_one", 0.000999999951, "    0.100000E-02"},
    {"no_carry_just_below", 99.99994, "    0.999999E+02"},
};
QUENDRAL_FIELD_CASES(rounding, rounding_cases);

// E and two digits for exponents -99 to 99, a sign and three digits beyond, decided after
// rounding.
const std::vector<field_case> exponent_form_cases = {
    {"exponent_99", 1e98, "    0.100000E+99"},
    // 0x1.d42adad1339b6p+328 lies below 0.9999995e99 and stays at exponent 99.
    {"just_below_rounding_to_ten_to_99", 0x1.d42adad1339b6p+328, "    0.999999E+99"},
    // 0x1.d42adad1339b7p+328, the double nearest 9.999995e98, lies above it and rounds up.
    {"rounding_up_to_ten_to_99", 0x1.d42adad1339b7p+328, "    0.100000+100"},
    {"ten_to_99", 1e99, "    0.100000+100"},
    {"exponent_minus_99", 1e-100, "    0.100000E-99"},
    // 0x1.bff2df9b35485p-333 lies above 0.9999995e-100 and rounds up to 10^-100.
    {"rounding_up_to_ten_to_minus_100", 0x1.bff2df9b35485p-333, "    0.100000E-99"},
    // 0x1.bff2df9b35484p-333, the double nearest 9.999995e-101, lies below it.
    {"just_below_ten_to_minus_100", 0x1.bff2df9b35484p-333, "    0.999999-100"},
    {"smallest_subnormal", 0x0.0000000000001p-1022, "    0.494066-323"},
    {"largest_subnormal", 0x0.fffffffffffffp-1022, "    0.222507-307"},
    {"largest", 0x1.fffffffffffffp+1023, "    0.179769+309"},
    // The hundreds digit of a three-digit exponent, on both sides of where it steps.
    {"ten_to_197", 1e197, "    0.100000+198"},
    {"ten_to_198", 1e198, "    0.100000+199"},
    {"just_below_ten_to_199", 9.99999e198, "    0.999999+199"},
    {"ten_to_199", 1e199, "    0.100000+200"},
    {"ten_to_297", 1e297, "    0.100000+298"},
    {"ten_to_minus_297", 1e-297, "    0.100000-296"},
    {"ten_to_minus_199", 1e-199, "    0.100000-198"},
    {"ten_to_minus_200", 1e-200, "    0.100000-199"},
    {"ten_to_minus_201", 1e-201, "    0.100000-200"},
};
QUENDRAL_FIELD_CASES(exponent_forms, exponent_form_cases);

const std::vector<field_case> special_value_cases = {
    {"negative_zero", -0.0, "    0.000000E+00"},
    {"infinity", inf, "        Infinity"},
    {"negative_infinity", -inf, "       -Infinity"},
    {"nan", nan, "             NaN"},
    {"negative_nan", -nan, "             NaN"},
    {"largest_negative", -0x1.fffffffffffffp+1023, "   -0.179769+309"},
    {"smallest_negative_subnormal", -0x0.0000000000001p-1022, "   -0.494066-323"},
};
QUENDRAL_FIELD_CASES(special_values, special_value_cases);

// ---- The report line: field of p1, field of p2, newline.

struct line_case {
    const char* name;
    double p1;
    double p2;
    std::string_view line;
};

void PrintTo(const line_case& c, std::ostream* out) { *out << c.name; }

class report : public testing::TestWithParam<line_case> {};

TEST_P(report, line_is_two_fields_and_a_newline) {
    const line_case& c = GetParam();
    const report_line_text line = report_line(c.p1, c.p2);
    EXPECT_EQ(std::string_view(line.data(), line.size()), c.line);
    EXPECT_EQ(line.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    lines, report,
    testing::Values(line_case{"run_example", 9.090909090909093, 19.999999999999996,
                              "    0.909091E+01    0.200000E+02\n"},
                    line_case{"negative_and_three_digit_exponent", -100.0, 1e202,
                              "   -0.100000E+03    0.100000+203\n"},
                    line_case{"zero_reference_values", -inf, nan,
                              "       -Infinity             NaN\n"},
                    line_case{"widest_texts", -0x1.fffffffffffffp+1023, -0x0.0000000000001p-1022,
                              "   -0.179769+309   -0.494066-323\n"}),
    test::row_name{});

}  // namespace
}  // namespace quendral
