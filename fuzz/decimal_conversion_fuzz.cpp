// The conversion of decimal text of any length to binary64, through the list reader, against
// std::from_chars on the same number written the way from_chars takes it.
//
// The input builds one well-formed value. Its first byte picks the sign, the exponent form
// (none, E, e, D, d, a sign alone as in 1.5-3), whether there is a decimal point, and where the
// digits come from:
// - raw: the remaining bytes are digits (a byte from 250 up stands for a run of zeros), after
//   a count of leading zeros and with an exponent taken from the input;
// - near a tie: the exact decimal expansion of the point halfway between a double taken from
//   the input and the next one up, kept exact, cut short (just below the tie), carried on with
//   zeros and a 1 (just above), or with zeros alone (an exact tie written long); the point and
//   exponent are then placed so that the value stays the same.
// Where from_chars declines a result out of range, the reader must have given a signed
// infinity for a large magnitude and a signed zero for a small one.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "exact_decimal.hpp"
#include "from_chars_or_limit.hpp"
#include "fuzz_check.hpp"
#include "list_reader.hpp"
#include "read_one_value.hpp"

namespace quendral::fuzz {
namespace {

class input_bytes {
public:
    input_bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool empty() const { return size_ == 0; }
    std::uint8_t take() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

enum class exponent_form { none, upper_e, lower_e, upper_d, lower_d, sign_alone };

// A decimal number: [sign] digits with the point after `point` of them, times 10^exponent.
struct decimal_number {
    bool negative = false;
    bool plus_sign = false;
    std::string digits;
    std::size_t point = 0;
    bool has_point = false;
    exponent_form form = exponent_form::none;
    bool exponent_plus = false;  // write a + before a positive exponent
    bool exponent_negative = false;
    std::string exponent_digits;  // as written, possibly with leading zeros or very long
};

std::string mantissa_text(const decimal_number& number) {
    if (!number.has_point) return number.digits;
    return number.digits.substr(0, number.point) + "." + number.digits.substr(number.point);
}

// As the reader is given it.
std::string reader_text(const decimal_number& number) {
    std::string text = number.negative ? "-" : number.plus_sign ? "+" : "";
    text += mantissa_text(number);
    if (number.form == exponent_form::none) return text;
    constexpr std::array<const char*, 6> letters = {"", "E", "e", "D", "d", ""};
    text += letters[static_cast<std::size_t>(number.form)];
    if (number.exponent_negative) {
        text += '-';
    } else if (number.exponent_plus || number.form == exponent_form::sign_alone) {
        text += '+';
    }
    return text + number.exponent_digits;
}

// As from_chars takes it: no leading +, and the exponent always after an e.
std::string from_chars_text(const decimal_number& number) {
    std::string text = number.negative ? "-" : "";
    text += mantissa_text(number);
    if (number.form == exponent_form::none) return text;
    return text + (number.exponent_negative ? "e-" : "e") + number.exponent_digits;
}

void apply_header(std::uint8_t flags, decimal_number& number) {
    const unsigned sign = flags & 3u;
    number.negative = sign == 2;
    number.plus_sign = sign == 1;
    const unsigned form = (flags >> 2) & 7u;
    number.form = static_cast<exponent_form>(std::min(form, 5u));
    number.exponent_plus = form >= 6;  // 6 and 7: E+ / d+
    if (form == 6) number.form = exponent_form::upper_e;
    if (form == 7) number.form = exponent_form::lower_d;
    number.exponent_negative = ((flags >> 5) & 1u) != 0;
    number.has_point = (flags >> 7) != 0;
}

std::size_t leading_zeros(std::uint8_t count) {
    return count < 200 ? count : std::size_t{count - 199u} * 50;
}

void place_point(std::uint8_t where, decimal_number& number) {
    number.point = number.has_point ? where % (number.digits.size() + 1) : number.digits.size();
}

void build_raw(input_bytes& in, decimal_number& number) {
    const std::size_t zeros = leading_zeros(in.take());
    const std::uint8_t point = in.take();
    const std::uint8_t exponent_shape = in.take();
    const unsigned magnitude = unsigned{in.take()} << 8 | in.take();

    number.digits.assign(zeros, '0');
    while (!in.empty()) {
        const std::uint8_t b = in.take();
        if (b < 250) {
            number.digits += static_cast<char>('0' + b % 10);
        } else {
            number.digits.append(std::size_t{b - 249u} * 100, '0');
        }
    }
    if (number.digits.empty()) number.digits = "0";
    place_point(point, number);

    // Exponents with leading zeros, and ones far past any binary64 range.
    number.exponent_digits.assign(exponent_shape & 7u, '0');
    if ((exponent_shape & 0x80u) != 0) {
        number.exponent_digits.append(((exponent_shape >> 3) & 15u) + 19, '9');
    } else {
        number.exponent_digits += std::to_string(magnitude);
    }
    if (number.form == exponent_form::none) number.exponent_digits.clear();
}

double double_from(input_bytes& in) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::uint8_t& b : bytes) b = in.take();
    const double value = std::fabs(std::bit_cast<double>(bytes));
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

void build_near_tie(input_bytes& in, decimal_number& number) {
    const test::exact_decimal tie = test::expand_midpoint_above(double_from(in));
    const std::size_t zeros = leading_zeros(in.take());
    const std::uint8_t point = in.take();
    const std::uint8_t change = in.take();
    const std::size_t amount = std::size_t{in.take()} * 4;

    std::string digits = tie.digits;
    switch (change % 4) {
        case 0: break;
        case 1: digits.append(amount, '0') += '1'; break;
        case 2: digits.resize(1 + amount % digits.size()); break;
        default: digits.append(amount, '0'); break;
    }
    number.digits = std::string(zeros, '0') + digits;
    place_point(point, number);

    // 0.digits x 10^e is the value; leading zeros and the point shift it by (point - zeros).
    const long long exponent =
        tie.exponent + static_cast<long long>(zeros) - static_cast<long long>(number.point);
    if (number.form == exponent_form::none && exponent != 0) number.form = exponent_form::lower_e;
    number.exponent_negative = exponent < 0;
    number.exponent_digits = std::to_string(exponent < 0 ? -exponent : exponent);
}

}  // namespace
}  // namespace quendral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendral::fuzz;
    input_bytes in(data, size);
    decimal_number number;
    const std::uint8_t flags = in.take();
    apply_header(flags, number);
    if ((flags & 0x40u) != 0) {
        build_near_tie(in, number);
    } else {
        build_raw(in, number);
    }

    const quendral::test::value_read read = quendral::test::read_one_value(reader_text(number));
    FUZZ_CHECK(read.result.failure == quendral::read_failure::none,
               "the reader declined a well-formed value");
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(read.next) == 0, "the value ran on past its text");
    const std::optional<double> expected =
        quendral::test::from_chars_or_limit(from_chars_text(number));
    FUZZ_CHECK(expected.has_value(), "from_chars did not take the whole text, or declined a zero");
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(read.value) == std::bit_cast<std::uint64_t>(*expected),
               "the reader and from_chars disagree");
    return 0;
}
