// The field writer over arbitrary doubles (the first 8 bytes of the input, zero-filled when
// shorter). It checks the field's shape, that the text reads back (through the program's own
// reader, which takes the 0.123456+203 form as it stands) to within half a unit in the sixth
// digit, and that the digits are those of an exact decimal expansion of the binary value,
// rounded half to even at six significant digits by the target itself. With 16 bytes or more
// the second double joins the first in a report line.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "exact_decimal.hpp"
#include "exponent_field.hpp"
#include "from_chars_or_limit.hpp"
#include "fuzz_check.hpp"
#include "list_reader.hpp"
#include "read_one_value.hpp"
#include "report_line.hpp"

namespace quendral::fuzz {
namespace {

struct six_digits {
    std::string digits;
    int exponent;  // the value is 0.digits x 10^exponent
};

six_digits round_to_six(const test::exact_decimal& exact) {
    if (exact.digits.empty()) return {"000000", 0};
    six_digits rounded{exact.digits.substr(0, 6), exact.exponent};
    rounded.digits.resize(6, '0');
    if (exact.digits.size() <= 6) return rounded;

    // The expansion has no trailing zeros, so a 5 with nothing after it is an exact tie.
    const char next = exact.digits[6];
    const bool more = exact.digits.size() > 7;
    const bool odd = (rounded.digits[5] - '0') % 2 == 1;
    if (next < '5' || (next == '5' && !more && !odd)) return rounded;
    std::size_t i = rounded.digits.size();
    while (i > 0 && rounded.digits[i - 1] == '9') rounded.digits[--i] = '0';
    if (i == 0) {
        rounded.digits = "100000";
        ++rounded.exponent;
    } else {
        ++rounded.digits[i - 1];
    }
    return rounded;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The exponent part after the six digits: E, a sign and two digits, or a sign and three.
int parse_exponent(std::string_view part) {
    FUZZ_CHECK(part.size() == 4, "exponent part length");
    const bool letter = part[0] == 'E';
    const std::string_view signed_digits = letter ? part.substr(1) : part;
    FUZZ_CHECK(signed_digits[0] == '+' || signed_digits[0] == '-', "exponent sign");
    FUZZ_CHECK(all_digits(signed_digits.substr(1)), "exponent digits");
    const int magnitude = std::atoi(std::string(signed_digits.substr(1)).c_str());
    FUZZ_CHECK(letter == (magnitude < 100), "letter E exactly for exponents below 100");
    return signed_digits[0] == '-' ? -magnitude : magnitude;
}

// The value of a decimal text that this target built, which from_chars must take whole.
double decimal_value(const std::string& text) {
    const std::optional<double> value = test::from_chars_or_limit(text);
    FUZZ_CHECK(value.has_value(), "from_chars stopped early");
    return *value;
}

void check_non_finite(double value, std::string_view text) {
    if (std::isnan(value)) {
        FUZZ_CHECK(text == "NaN", "NaN field");
    } else {
        FUZZ_CHECK(text == (value < 0 ? "-Infinity" : "Infinity"), "infinity field");
    }
}

void check_field(double value) {
    const exponent_field_text field = exponent_field(value);
    const std::string_view whole(field.data(), field.size());
    const std::size_t blanks = whole.find_first_not_of(' ');
    FUZZ_CHECK(blanks != std::string_view::npos, "an empty field");
    const std::string_view text = whole.substr(blanks);
    FUZZ_CHECK(text.find(' ') == std::string_view::npos, "a blank that is not on the left");
    if (!std::isfinite(value)) {
        check_non_finite(value, text);
        return;
    }

    // Shape: [-]0.dddddd then the exponent part, three blanks at least.
    const bool minus = text[0] == '-';
    FUZZ_CHECK(minus == (value < 0), "the minus sign");
    const std::string_view body = text.substr(minus ? 1 : 0);
    FUZZ_CHECK(body.size() == 12 && blanks == 4 - (minus ? 1u : 0u), "text length");
    FUZZ_CHECK(body.substr(0, 2) == "0.", "the leading 0.");
    const std::string digits(body.substr(2, 6));
    FUZZ_CHECK(all_digits(digits), "six digits");
    const int exponent = parse_exponent(body.substr(8));

    // The digits, against the exact expansion rounded here.
    const six_digits expected = round_to_six(test::expand_magnitude(value));
    FUZZ_CHECK(digits == expected.digits, "digits differ from the exact rounding");
    FUZZ_CHECK(exponent == expected.exponent, "exponent differs from the exact rounding");

    // Read back by the program's reader, exactly as written, the field lands within half a unit
    // in the sixth digit: (10D - 5) and (10D + 5) times 10^(e-7) are the ends of that interval,
    // and rounding them keeps |value| between them.
    const test::value_read read = test::read_one_value(whole);
    FUZZ_CHECK(read.result.failure == read_failure::none, "the reader declined a field");
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(read.next) == 0, "the field ran on past its columns");
    const double back = read.value;
    const std::string scientific = "0." + digits + "e" + std::to_string(exponent);
    FUZZ_CHECK(std::signbit(back) == minus, "read back with another sign");
    FUZZ_CHECK(std::fabs(back) == decimal_value(scientific), "read back differs from from_chars");
    if (value == 0) return;
    const long units = std::stol(digits) * 10;
    const std::string scale = "e" + std::to_string(exponent - 7);
    FUZZ_CHECK(decimal_value(std::to_string(units - 5) + scale) <= std::fabs(value) &&
                   std::fabs(value) <= decimal_value(std::to_string(units + 5) + scale),
               "read back beyond half a unit in the sixth digit");
}

double double_at(const std::uint8_t* data, std::size_t size) {
    std::array<unsigned char, sizeof(double)> bytes{};
    if (size > 0) std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    double value = 0.0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

}  // namespace
}  // namespace quendral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendral::fuzz;
    const double first = double_at(data, size);
    check_field(first);
    if (size < 2 * sizeof(double)) return 0;

    const double second = double_at(data + sizeof(double), size - sizeof(double));
    check_field(second);
    const quendral::report_line_text line = quendral::report_line(first, second);
    const quendral::exponent_field_text a = quendral::exponent_field(first);
    const quendral::exponent_field_text b = quendral::exponent_field(second);
    FUZZ_CHECK(std::memcmp(line.data(), a.data(), a.size()) == 0 &&
                   std::memcmp(line.data() + a.size(), b.data(), b.size()) == 0 &&
                   line.back() == '\n',
               "the report line is not the two fields and a newline");
    return 0;
}
