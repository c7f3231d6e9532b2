#include "decimal_normaliser.hpp"

#include <array>
#include <charconv>
#include <limits>

namespace quendral {

namespace {

// Any number 0.d1d2... x 10^e with e above this overflows; with e below the other one it lies
// under 10^-330, less than half the smallest subnormal (about 2.47e-324), and rounds to zero.
constexpr std::int64_t overflow_exponent = 310;
constexpr std::int64_t underflow_exponent = -330;

}  // namespace

void decimal_normaliser::keep(char digit) {
    if (digit_count_ < kept_digits) {
        digits_[digit_count_++] = digit;
    } else if (digit != '0') {
        dropped_nonzero_ = true;
    }
}

void decimal_normaliser::add_integer_digit(char digit) {
    if (digit_count_ == 0 && digit == '0') return;  // a leading zero moves nothing
    keep(digit);
    if (point_exponent_ < exponent_cap) ++point_exponent_;
}

void decimal_normaliser::add_fraction_digit(char digit) {
    if (digit_count_ == 0 && digit == '0') {
        if (point_exponent_ > -exponent_cap) --point_exponent_;
        return;
    }
    keep(digit);
}

void decimal_normaliser::add_exponent_digit(char digit) {
    // Saturate before the product could pass the cap: below cap / 10 it stays under cap + 10,
    // far inside the 64-bit range.
    if (explicit_exponent_ > exponent_cap / 10) {
        explicit_exponent_ = exponent_cap;
        return;
    }
    explicit_exponent_ = explicit_exponent_ * 10 + (digit - '0');
}

double decimal_normaliser::to_binary64(bool negative) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double sign = negative ? -1.0 : 1.0;
    if (digit_count_ == 0) return sign * 0.0;

    // Both terms lie within +-2^61, so the sum cannot overflow.
    const std::int64_t exponent =
        point_exponent_ + (exponent_negative_ ? -explicit_exponent_ : explicit_exponent_);
    if (exponent > overflow_exponent) return sign * inf;
    if (exponent < underflow_exponent) return sign * 0.0;

    // "0." digits [one more digit for the dropped ones] "e" sign and up to three digits.
    std::array<char, 2 + kept_digits + 1 + 5> text{};
    char* out = text.data();
    *out++ = '0';
    *out++ = '.';
    for (std::size_t i = 0; i < digit_count_; ++i) *out++ = digits_[i];
    if (dropped_nonzero_) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, text.data() + text.size(), exponent).ptr;

    double magnitude = 0.0;
    // from_chars declines, rather than rounds, a result past either end of the range.
    if (std::from_chars(text.data(), out, magnitude).ec == std::errc::result_out_of_range) {
        magnitude = exponent > 0 ? inf : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace quendral
