// 100 x (1 - compared / reference), three roundings in that order. A rearranged formula gives
// other last digits, and the report line shows them.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "non_finite.hpp"
#include "percent_error.hpp"
#include "row_name.hpp"

namespace quendral {
namespace {

using test::inf;
using test::nan;

struct percent_case {
    const char* name;
    double compared;
    double reference;
    double expected;
};

void PrintTo(const percent_case& c, std::ostream* out) { *out << c.name; }

class percent : public testing::TestWithParam<percent_case> {};

TEST_P(percent, error_is_computed_in_order) {
    const percent_case& c = GetParam();
    const double actual = percent_error(c.compared, c.reference);
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(c.expected))
            << actual << " vs " << c.expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    values, percent,
    testing::Values(
        // (r - a) / r x 100 would give 9.090909090909099.
        percent_case{"one_against_one_point_one", 1.0, 1.1, 9.090909090909093},
        // 100 - 100 x a / r would give 20.0.
        percent_case{"two_against_two_point_five", 2.0, 2.5, 19.999999999999996},
        percent_case{"equal_values_positive_zero", 3.0, 3.0, 0.0},
        percent_case{"zero_reference", 1.0, 0.0, -inf},
        percent_case{"zero_reference_negative_compared", -1.0, 0.0, inf},
        percent_case{"zero_over_zero", 0.0, 0.0, nan},
        percent_case{"item_without_value", nan, 2.0, nan},
        // Rows where a quotient held to 64 bits (the x87's registers) and
        // rounded once at the end gives other bits; each expected value
        // was worked out in exact rational arithmetic. 1 / (1 - 2^-53)
        // rounds up to 1 + 2^-52: the difference is -2^-52, not -2^-53.
        percent_case{"cancellation_against_just_below_one", 1.0, 0x1.fffffffffffffp-1, -0x1.9p-46},
        // -23711.25 exactly, a tie at the field's sixth digit.
        percent_case{"quotient_rounded_to_a_tie", 26097.13, 109.6, -0x1.727dp+14},
        percent_case{"sixth_digit_rounding_down", 6952.401, 7200.0, 0x1.b82d0e5604182p+1},
        percent_case{"sixth_digit_rounding_down_again", 55073070.0, 3708000000.0,
                     0x1.8a0f1a9fbe76cp+6},
        // Subnormal operands, whole: arithmetic that flushed them to zero would divide zero by
        // zero.
        percent_case{"subnormal_operands", 0x0.0000000000003p-1022, 0x0.0000000000001p-1022,
                     -200.0}),
    test::row_name{});

}  // namespace
}  // namespace quendral
