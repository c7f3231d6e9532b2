#include "decimal_normaliser.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "digit_run.hpp"
#include "x87_precision.hpp"

#if defined(QUENDRAL_CONVERSION_STRTOD)
#include "strtod_conversion.hpp"
#endif

namespace quendral {

namespace {

// Any number 0.d1d2... x 10^e with e above this overflows; with e below the other one it lies
// under 10^-330, less than half the smallest subnormal (about 2.47e-324), and rounds to zero.
constexpr std::int64_t overflow_exponent = 310;
constexpr std::int64_t underflow_exponent = -330;

// strtod, where it rounds the text instead of from_chars, reads up to a NUL.
#if defined(QUENDRAL_CONVERSION_STRTOD)
constexpr std::size_t text_terminator = 1;
#else
constexpr std::size_t text_terminator = 0;
#endif

}  // namespace

void decimal_normaliser::add_exponent_digit(char digit) {
    // Saturate before multiplying: ten times a value just under the cap would leave int64.
    explicit_exponent_ = explicit_exponent_ < exponent_cap / 10
                             ? explicit_exponent_ * 10 + (digit - '0')
                             : exponent_cap;
}

void decimal_normaliser::keep(std::string_view digits, std::size_t leading_zeros) {
    const std::size_t room = std::min(kept_digits - digit_count_, digits.size());
    digits.copy(digits_ + digit_count_, room);
    digit_count_ += room;
    if (dropped_nonzero_ || room == digits.size()) return;
    // Past the kept digits, the leading zeros tell at once unless the kept ones took them all.
    dropped_nonzero_ = leading_zeros > room
                           ? leading_zeros < digits.size()
                           : zero_run_length(digits.substr(room)) < digits.size() - room;
}

void decimal_normaliser::add_integer_digits(const digit_run& run) {
    std::string_view digits = run.digits();
    std::size_t leading_zeros = run.leading_zeros();
    if (digit_count_ == 0) {
        digits.remove_prefix(leading_zeros);
        leading_zeros = 0;
    }
    keep(digits, leading_zeros);
    // Both terms are far below 2^62, so the sum cannot overflow before it is capped.
    point_exponent_ =
        std::min(point_exponent_ + static_cast<std::int64_t>(digits.size()), exponent_cap);
}

void decimal_normaliser::add_fraction_digits(const digit_run& run) {
    std::string_view digits = run.digits();
    std::size_t leading_zeros = run.leading_zeros();
    if (digit_count_ == 0) {
        point_exponent_ =
            std::max(point_exponent_ - static_cast<std::int64_t>(leading_zeros), -exponent_cap);
        digits.remove_prefix(leading_zeros);
        leading_zeros = 0;
    }
    keep(digits, leading_zeros);
}

void decimal_normaliser::add_exponent_digits(const digit_run& run) {
    // Leading zeros change nothing, and once the exponent is capped no digit does.
    std::string_view digits = run.digits();
    if (explicit_exponent_ == 0) digits.remove_prefix(run.leading_zeros());
    for (const char digit : digits) {
        if (explicit_exponent_ >= exponent_cap) return;
        add_exponent_digit(digit);
    }
}

double decimal_normaliser::to_binary64(bool negative) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double sign = negative ? -1.0 : 1.0;
    if (digit_count_ == 0) return sign * 0.0;

    const std::int64_t exponent =
        point_exponent_ + (exponent_negative_ ? -explicit_exponent_ : explicit_exponent_);
    if (exponent > overflow_exponent) return sign * inf;
    if (exponent < underflow_exponent) return sign * 0.0;

    // "0." digits [one more digit for the dropped ones] "e" sign and up to three digits, and
    // for strtod the NUL after them.
    std::array<char, 2 + kept_digits + 1 + 5 + text_terminator> text;
    char* out = text.data();
    *out++ = '0';
    *out++ = '.';
    for (std::size_t i = 0; i < digit_count_; ++i) *out++ = digits_[i];
    if (dropped_nonzero_) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, text.data() + text.size() - text_terminator, exponent).ptr;

#if defined(QUENDRAL_CONVERSION_STRTOD)
    *out = '\0';
    const double magnitude = convert_with_strtod(text.data());
#else
    double magnitude = 0.0;
    const std::errc error = with_binary64_x87_precision(
        [&] { return std::from_chars(text.data(), out, magnitude).ec; });
    // from_chars declines, rather than rounds, a result past either end of the range.
    if (error == std::errc::result_out_of_range) magnitude = exponent > 0 ? inf : 0.0;
#endif
    return negative ? -magnitude : magnitude;
}

}  // namespace quendral
