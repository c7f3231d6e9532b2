// Decimal text to binary64 through the reader, as a value in a pair file "<text> 0\n": the
// public decimal-binary64 sample, then the cases that break converters (very long digit
// strings, huge exponents, exact halfway points, the ends of the range). Every expected value
// comes from a hexadecimal literal, a bit pattern, or std::from_chars on a short equivalent.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact_decimal.hpp"
#include "from_chars_or_limit.hpp"
#include "list_reader.hpp"
#include "non_finite.hpp"
#include "pair_stream.hpp"
#include "read_one_value.hpp"
#include "reader_results.hpp"
#include "row_name.hpp"

namespace quendral {
namespace {

std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }

// The value of `text`, or a test failure.
double read_value(const std::string& text) {
    const test::value_read read = test::read_one_value(text);
    EXPECT_EQ(read.result.failure, read_failure::none) << "for " << text.substr(0, 80);
    EXPECT_EQ(bits_of(read.next), 0U);
    return read.value;
}

// Used while the tables are built, before any test runs: a text it cannot take gives a NaN,
// which no case expects.
double from_short_text(std::string_view text) {
    return test::from_chars_or_limit(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

// ---- The public sample, read in place.

TEST(decimal_sample, every_string_reads_as_its_bit_pattern) {
    const std::string path = std::string(QUENDRAL_TESTDATA_DIR) + "/decimal-binary64.tsv";
    std::ifstream sample(path);
    if (!sample) {
        GTEST_SKIP() << "the public decimal sample is absent from this machine: " << path
                     << " (QUENDRAL_TESTDATA_DIR) is read in place from the shared test data "
                        "beside the checkout, ../shared/testdata/, and never copied into the repo";
    }

    std::size_t cases = 0;
    std::size_t wrong = 0;
    for (std::string line; std::getline(sample, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::uint64_t expected = 0;
        const char* const bits = line.data() + tab + 1;
        ASSERT_EQ(std::from_chars(bits, line.data() + line.size(), expected, 16).ec, std::errc{})
            << line;
        ++cases;
        const std::uint64_t actual = bits_of(read_value(line.substr(0, tab)));
        if (actual == expected) continue;
        // Name the first few; a systematic fault would otherwise flood the log.
        if (++wrong <= 20) {
            ADD_FAILURE() << line.substr(0, tab).substr(0, 120) << ": read as " << std::hex
                          << actual << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0U) << "of " << cases << " strings";
    EXPECT_EQ(cases, 20000U) << "the sample holds 20,000 strings";
}

// ---- Own cases.

// A value's text as head, `count` copies of `filler`, tail: the long ones are built only in
// the test that reads them, so that starting the test program stays quick.
struct long_text {
    // Implicit, so that a short text stands in a table as it is.
    long_text(const char* text) : head(text) {}
    long_text(std::string text) : head(std::move(text)) {}
    long_text(std::string start, std::size_t copies, char fill, std::string end = "")
        : head(std::move(start)), count(copies), filler(fill), tail(std::move(end)) {}

    std::string head;
    std::size_t count = 0;
    char filler = '0';
    std::string tail;

    [[nodiscard]] std::string build() const { return head + std::string(count, filler) + tail; }
};

struct conversion_case {
    const char* name;
    long_text text;
    double expected;
};

void PrintTo(const conversion_case& c, std::ostream* out) {
    *out << c.name << ": " << c.text.head.substr(0, 40) << "... (" << c.text.count << " x '"
         << c.text.filler << "') " << c.text.tail.substr(0, 40);
}

class conversion : public testing::TestWithParam<conversion_case> {};

TEST_P(conversion, gives_the_nearest_binary64) {
    const conversion_case& c = GetParam();
    const double actual = read_value(c.text.build());
    EXPECT_EQ(bits_of(actual), bits_of(c.expected)) << actual << " vs " << c.expected;
}

#define QUENDRAL_CONVERSION_CASES(group, table) \
    INSTANTIATE_TEST_SUITE_P(group, conversion, testing::ValuesIn(table), test::row_name{})

using test::inf;
constexpr double largest = 0x1.fffffffffffffp+1023;
constexpr double smallest_subnormal = 0x0.0000000000001p-1022;
constexpr double largest_subnormal = 0x0.fffffffffffffp-1022;
constexpr double smallest_normal = 0x1p-1022;

// The exact value of odd x 2^power, a midpoint between two adjacent binary64 values, as a
// significand "0.<digits>" and an exponent part "e<n>"; the digits end in a nonzero digit.
struct midpoint_text {
    std::string significand;
    std::string exponent;
};

midpoint_text midpoint(std::uint64_t odd, int power) {
    const test::exact_decimal exact = test::expand(odd, power);
    return {"0." + exact.digits, "e" + std::to_string(exact.exponent)};
}

long_text tie(std::uint64_t odd, int power) {
    const midpoint_text m = midpoint(odd, power);
    return {m.significand + m.exponent};
}

// The midpoint followed by `zeros` zeros and then `last`.
long_text tie_then(std::uint64_t odd, int power, std::size_t zeros, const char* last) {
    const midpoint_text m = midpoint(odd, power);
    return {m.significand, zeros, '0', last + m.exponent};
}

// The midpoint with its last digit lowered by one and a thousand nines after it: a hair below.
long_text below_tie(std::uint64_t odd, int power) {
    midpoint_text m = midpoint(odd, power);
    --m.significand.back();
    return {m.significand, 1000, '9', m.exponent};
}

constexpr std::uint64_t two_53 = std::uint64_t{1} << 53;
constexpr std::uint64_t two_54 = std::uint64_t{1} << 54;

// Rounding at an exact midpoint goes to the even neighbour; anything past it, however far
// down the digits, goes up.
const std::vector<conversion_case> halfway_cases = {
    {"tie_above_one_to_even_below", tie(two_53 + 1, -53), 1.0},
    {"tie_above_one_then_one_rounds_up", tie_then(two_53 + 1, -53, 1000, "1"), 0x1.0000000000001p0},
    {"tie_above_one_then_zeros_stays_a_tie", tie_then(two_53 + 1, -53, 1000, ""), 1.0},
    {"tie_to_even_above", tie(two_53 + 3, -53), 0x1.0000000000002p0},
    {"tie_to_even_above_just_below", below_tie(two_53 + 3, -53), 0x1.0000000000001p0},
    // Midpoints near the smallest normal have about 767 significant digits, the most any
    // binary64 midpoint has.
    {"tie_below_smallest_normal_to_even", tie(two_53 - 1, -1075), smallest_normal},
    {"tie_below_smallest_normal_just_below", below_tie(two_53 - 1, -1075), largest_subnormal},
    {"tie_above_smallest_normal_to_even", tie(two_53 + 1, -1075), smallest_normal},
    {"tie_above_smallest_normal_then_one", tie_then(two_53 + 1, -1075, 1000, "1"),
     0x1.0000000000001p-1022},
    {"half_smallest_subnormal_to_zero", tie(1, -1075), 0.0},
    {"half_smallest_subnormal_then_one", tie_then(1, -1075, 1000, "1"), smallest_subnormal},
    {"tie_above_largest_to_infinity", tie(two_54 - 1, 970), inf},
    {"tie_above_largest_just_below", below_tie(two_54 - 1, 970), largest},
    {"ten_million_digits_tie_then_one", tie_then(two_53 + 1, -53, 10'000'000, "1"),
     0x1.0000000000001p0},
    {"ten_million_digits_tie", tie_then(two_53 + 1, -53, 10'000'000, ""), 1.0},
};
QUENDRAL_CONVERSION_CASES(halfway, halfway_cases);

const std::vector<conversion_case> long_digit_cases = {
    {"ten_million_threes",
     {"0.", 10'000'000, '3'},
     from_short_text("0.33333333333333333333333333")},
    {"ten_million_digit_whole_number", {"1", 9'999'999, '0', "e-9999999"}, 1.0},
    {"billion_is_not_one", {"1000000000"}, 1e9},
    {"billion_with_point", {"1000000000.000"}, 1e9},
    {"trailing_zeros_past_kept_digits", {"1", 5000, '0', "e-5000"}, 1.0},
    {"million_leading_zeros", {"", 1'000'000, '0', "1.5"}, 1.5},
    {"million_leading_fraction_zeros", {"0.", 1'000'000, '0', "15e1000001"}, 1.5},
    {"million_leading_fraction_zeros_underflow", {"0.", 1'000'000, '0', "1"}, 0.0},
    {"million_zeros_negative_zero", {"-", 1'000'000, '0', ".000"}, -0.0},
};
QUENDRAL_CONVERSION_CASES(long_digits, long_digit_cases);

// A tie with more than 800 leading zeros or more than 800 significant digits, written as a
// whole number or as a fraction: `zeros` zeros, the midpoint's digits, `gap` zeros and `last`,
// and the exponent that keeps the value.
std::string tie_as_integer(std::uint64_t odd, int power, std::size_t zeros, std::size_t gap,
                           const std::string& last) {
    const test::exact_decimal exact = test::expand(odd, power);
    const std::string digits = exact.digits + std::string(gap, '0') + last;
    return std::string(zeros, '0') + digits + "e" +
           std::to_string(exact.exponent - static_cast<int>(digits.size()));
}

std::string tie_as_fraction(std::uint64_t odd, int power, std::size_t zeros, std::size_t gap,
                            const std::string& last) {
    const test::exact_decimal exact = test::expand(odd, power);
    return "0." + std::string(zeros, '0') + exact.digits + std::string(gap, '0') + last + "e" +
           std::to_string(exact.exponent + static_cast<int>(zeros));
}

// The tie with its last digit lowered and 900 nines after it: a hair below.
std::string below_tie_as_fraction(std::uint64_t odd, int power, std::size_t zeros) {
    test::exact_decimal exact = test::expand(odd, power);
    --exact.digits.back();
    return "0." + std::string(zeros, '0') + exact.digits + std::string(900, '9') + "e" +
           std::to_string(exact.exponent + static_cast<int>(zeros));
}

const std::string digits_500 = [] {
    std::string digits;
    while (digits.size() < 500) digits += "1234567890";
    return digits;
}();

// The tie halfway between 1 and the next binary64, with or without a nonzero digit after it,
// each written as a whole number and as a fraction: `zeros` leading zeros, `gap` zeros after
// the midpoint's digits, then `last`.
struct tie_shape {
    const char* integer_name;
    const char* fraction_name;
    std::size_t zeros;
    std::size_t gap;
    const char* last;
    double expected;
};

constexpr double one_above = 0x1.0000000000001p0;
constexpr tie_shape tie_shapes[] = {
    {"integer_900_zeros_tie", "fraction_900_zeros_tie", 900, 0, "", 1.0},
    {"integer_900_zeros_tie_then_one", "fraction_900_zeros_tie_then_one", 900, 0, "1", one_above},
    {"integer_900_digits_tie", "fraction_900_digits_tie", 0, 850, "", 1.0},
    {"integer_900_digits_tie_then_one", "fraction_900_digits_tie_then_one", 0, 850, "1", one_above},
    {"integer_zeros_and_digits_tie_then_one", "fraction_zeros_and_digits_tie_then_one", 900, 850,
     "1", one_above},
};

std::vector<conversion_case> past_kept_digit_cases_of(std::vector<conversion_case> others) {
    std::vector<conversion_case> cases;
    for (const tie_shape& t : tie_shapes) {
        cases.push_back(
            {t.integer_name, tie_as_integer(two_53 + 1, -53, t.zeros, t.gap, t.last), t.expected});
        cases.push_back({t.fraction_name, tie_as_fraction(two_53 + 1, -53, t.zeros, t.gap, t.last),
                         t.expected});
    }
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

const std::vector<conversion_case> past_kept_digit_cases = past_kept_digit_cases_of({
    {"integer_767_digit_tie_then_one", tie_as_integer(two_53 + 1, -1075, 0, 40, "1"),
     0x1.0000000000001p-1022},
    {"fraction_767_digit_tie_then_one", tie_as_fraction(two_53 + 1, -1075, 900, 40, "1"),
     0x1.0000000000001p-1022},
    {"fraction_to_even_above", tie_as_fraction(two_53 + 3, -53, 900, 850, ""), 0x1.0000000000002p0},
    {"fraction_below_tie_past_800_digits", below_tie_as_fraction(two_53 + 3, -53, 900),
     0x1.0000000000001p0},
    {"small_value_with_a_dropped_one",
     {"0.00000000000001" + std::string(900, '0') + "1"},
     from_short_text("1e-14")},
    // Several hundred digits, and an exponent that takes the value out of the range.
    {"long_mantissa_underflows", {digits_500 + "e-900"}, 0.0},
    {"long_mantissa_underflows_negative", {"-" + digits_500 + "e-900"}, -0.0},
    {"long_mantissa_fraction_underflows", {"0." + digits_500 + "e-400"}, 0.0},
    {"long_mantissa_half_smallest_subnormal", tie_as_integer(1, -1075, 0, 0, ""), 0.0},
    {"long_mantissa_past_half_smallest_subnormal", tie_as_integer(1, -1075, 0, 300, "1"),
     smallest_subnormal},
    {"long_mantissa_past_half_smallest_subnormal_negative",
     "-" + tie_as_integer(1, -1075, 0, 300, "1"), -smallest_subnormal},
});
QUENDRAL_CONVERSION_CASES(past_kept_digits, past_kept_digit_cases);

// ---- A tie decided by a single nonzero digit after a stretch of zeros, with the stream's
// buffer ending in those zeros: near the kept digits' end, in the middle, right before or
// after the deciding digit, or in the zeros that follow it. The value's bytes then come in
// two pieces, and the dropped digit must survive the cut.

// "<blanks><text> 0\n" with the buffer's edge `edge` bytes into `text`.
double read_with_edge_at(const std::string& text, std::size_t edge) {
    return read_value(std::string(pair_stream::buffer_size - edge, ' ') + text);
}

TEST(conversion_across_buffer_edge, a_dropped_digit_after_zeros_decides_the_tie) {
    const test::exact_decimal exact = test::expand(two_53 + 1, -53);
    const std::string exponent = "e" + std::to_string(exact.exponent);
    const std::string head = "0." + exact.digits;
    constexpr double even = 1.0;
    constexpr double above = 0x1.0000000000001p0;
    for (const std::size_t zeros : {std::size_t{900}, std::size_t{3000}}) {
        for (const std::size_t after : {std::size_t{0}, std::size_t{200}}) {
            const std::string tie = head + std::string(zeros, '0') + std::string(after, '0');
            const std::string tipped =
                head + std::string(zeros, '0') + "1" + std::string(after, '0');
            const std::size_t deciding = head.size() + zeros;  // the offset of the 1
            // The kept digits end 800 significant digits in: "0." and 800 digits.
            std::vector<std::size_t> edges = {1, 2, 3, 802, 803, deciding / 2};
            for (std::size_t d = deciding - 3; d <= deciding + 3; ++d) edges.push_back(d);
            if (after > 0) edges.push_back(deciding + after / 2);
            for (const std::size_t edge : edges) {
                SCOPED_TRACE(testing::Message() << zeros << " zeros, " << after
                                                << " zeros after the 1, edge " << edge);
                EXPECT_EQ(bits_of(read_with_edge_at(tipped + exponent, edge)), bits_of(above));
                EXPECT_EQ(bits_of(read_with_edge_at("-" + tipped + exponent, edge + 1)),
                          bits_of(-above));
                EXPECT_EQ(bits_of(read_with_edge_at(tie + exponent, edge)), bits_of(even));
            }
        }
    }
}

const std::string thirty_digits = "123456789012345678901234567890";
const std::string power_29 = "1" + std::string(29, '0');

const std::vector<conversion_case> huge_exponent_cases = {
    {"thirty_digit_exponent_one", {"1e", 29, '0', "1"}, 10.0},
    {"thirty_digit_exponent_minus_one", {"1e-", 29, '0', "1"}, 0.1},
    {"thirty_digit_exponent_overflow", {"1e" + thirty_digits}, inf},
    {"thirty_digit_exponent_underflow", {"1e-" + thirty_digits}, 0.0},
    {"thirty_digit_exponent_negative_overflow", {"-2.5E+" + thirty_digits}, -inf},
    {"thirty_digit_exponent_negative_underflow", {"-2.5d-" + thirty_digits}, -0.0},
    {"thirty_digit_exponent_zero_mantissa", {"0e" + thirty_digits}, 0.0},
    {"thirty_digit_exponent_zero_mantissa_negative", {"-0.000e-" + thirty_digits}, -0.0},
    // The exponent's digits pass the range of a 64-bit integer after nineteen of them.
    {"exponent_past_int64_saturates", {"1e" + power_29}, inf},
    {"exponent_past_int64_saturates_negative", {"1e-" + power_29}, 0.0},
    {"exponent_ten_to_nineteen", {"1e10000000000000000000"}, inf},
    {"exponent_past_int64_zero_mantissa", {"0e" + power_29}, 0.0},
    {"leading_zeros_against_huge_exponent", {"0.", 1'000'000, '0', "1e" + thirty_digits}, inf},
};
QUENDRAL_CONVERSION_CASES(huge_exponents, huge_exponent_cases);

const std::vector<conversion_case> range_end_cases = {
    {"overflow", {"1e309"}, inf},
    {"negative_overflow", {"-1e309"}, -inf},
    {"largest", {"1.7976931348623157e308"}, largest},
    {"largest_rounded_down", {"1.7976931348623158e308"}, largest},
    {"past_largest_midpoint", {"1.7976931348623159e308"}, inf},
    {"smallest_subnormal", {"4.9406564584124654e-324"}, smallest_subnormal},
    {"below_half_smallest_subnormal", {"2.4703282292062327e-324"}, 0.0},
    {"above_half_smallest_subnormal", {"2.4703282292062328e-324"}, smallest_subnormal},
    {"largest_subnormal", {"2.2250738585072011e-308"}, largest_subnormal},
    {"smallest_normal", {"2.2250738585072012e-308"}, smallest_normal},
    {"subnormal", {"1e-310"}, from_short_text("1e-310")},
    {"underflow", {"1e-400"}, 0.0},
    {"negative_underflow", {"-1e-400"}, -0.0},
    {"negative_zero", {"-0"}, -0.0},
};
QUENDRAL_CONVERSION_CASES(range_ends, range_end_cases);

const std::vector<conversion_case> d_exponent_cases = {
    {"d_upper", {"1.5D3"}, 1500.0},
    {"d_lower_negative", {"2.5d-1"}, 0.25},
    {"d_largest", {"1.7976931348623157D308"}, largest},
    {"d_overflow", {"1d400"}, inf},
    {"d_underflow", {"1D-400"}, 0.0},
    {"d_subnormal", {"4.9406564584124654d-324"}, smallest_subnormal},
};
QUENDRAL_CONVERSION_CASES(d_exponents, d_exponent_cases);

// Values whose exact product or quotient, rounded to 64 significant bits first, lands on a
// binary64 midpoint or past it: a conversion that rounds twice, as the x87 of a 32-bit x86 does
// unless its precision is set, gives the neighbour. The short ones are a whole number below
// 2^53 times or over an exact power of ten; the subnormal ones lie within 2^-64 of a subnormal
// midpoint, which the x87's wide exponent range would round twice even at 53 bits. Each
// expected value was worked out by hand in exact rational arithmetic.
const std::vector<conversion_case> rounded_once_cases = {
    {"product_by_ten_to_12", {"1251963757779901e12"}, 0x1.02e668d362c87p+90},
    {"whole_product_by_ten_to_12", {"1251963757779901000000000000"}, 0x1.02e668d362c87p+90},
    {"product_by_ten_to_9", {"8038140766636674e9"}, 0x1.a9891efb70427p+82},
    {"quotient_by_ten_to_7", {"174757679.3730122"}, 0x1.4d52e5ebefb75p+27},
    {"quotient_by_ten_to_15", {"5.378555352224899"}, 0x1.583a403a62077p+2},
    {"quotient_by_ten_to_17", {"0.05030402212860920"}, 0x1.9c172e3cc9d33p-5},
    {"quotient_by_ten_to_20", {"0.00005431787136064519"}, 0x1.c7a6bd941ae1bp-15},
    {"just_below_a_subnormal_midpoint", {"7.4109846876186981626e-324"}, smallest_subnormal},
    {"just_above_a_subnormal_midpoint", {"7.4109846876186981627e-324"}, 2 * smallest_subnormal},
    {"just_above_a_wider_subnormal_midpoint",
     {"4.94312678664167167449e-321"},
     1001 * smallest_subnormal},
    {"below_a_wider_subnormal_midpoint", {"4.9431267866416716744e-321"}, 1000 * smallest_subnormal},
};
QUENDRAL_CONVERSION_CASES(rounded_once, rounded_once_cases);

}  // namespace
}  // namespace quendral
