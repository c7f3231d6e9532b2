#include "checked_strtod.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "exact_decimal.hpp"

namespace quendral::test {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Far past any binary64 exponent, and far past the number of digits of any text held in
// memory, so that the exponent keeps its sign and cannot overflow.
constexpr std::int64_t exponent_cap = std::int64_t{1} << 50;

// 0.digits x 10^exponent, as exact_decimal has it: no leading or trailing zero digit; zero has
// no digits.
struct decimal_value {
    std::string digits;
    std::int64_t exponent = 0;
};

// The magnitude that `text` (no sign) writes, or nothing where it is not of the form.
std::optional<decimal_value> parse_magnitude(std::string_view text) {
    const std::size_t exponent_at = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, exponent_at);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::string_view integer = mantissa.substr(0, point);
    const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
    if (integer.size() + fraction.size() == 0 || !std::ranges::all_of(integer, is_digit) ||
        !std::ranges::all_of(fraction, is_digit)) {
        return std::nullopt;
    }

    std::int64_t exponent = 0;
    if (exponent_at < text.size()) {
        std::string_view digits = text.substr(exponent_at + 1);
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+')) digits.remove_prefix(1);
        if (digits.empty() || !std::ranges::all_of(digits, is_digit)) return std::nullopt;
        for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), exponent_cap);
        if (negative) exponent = -exponent;
    }

    decimal_value value;
    value.digits = std::string(integer) + std::string(fraction);
    const std::size_t first = value.digits.find_first_not_of('0');
    if (first == std::string::npos) return decimal_value{};
    value.digits.erase(value.digits.find_last_not_of('0') + 1);
    value.digits.erase(0, first);
    value.exponent =
        exponent + static_cast<std::int64_t>(integer.size()) - static_cast<std::int64_t>(first);
    return value;
}

// -1, 0 or 1 as a is below, at or above b; both are nonnegative.
int compare(const decimal_value& a, const exact_decimal& b) {
    if (a.digits.empty() || b.digits.empty()) {
        return static_cast<int>(!a.digits.empty()) - static_cast<int>(!b.digits.empty());
    }
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    const int order = a.digits.compare(b.digits);
    return (order > 0) - (order < 0);
}

bool is_even(double value) { return (std::bit_cast<std::uint64_t>(value) & 1U) == 0; }

// Whether `candidate` (nonnegative) is the binary64 nearest to `value`, ties to even: `value`
// lies between the midpoints below and above it, and on one of them only if it is even.
bool is_nearest(const decimal_value& value, double candidate) {
    if (candidate > 0.0) {
        const double below = std::nextafter(candidate, 0.0);
        const int side = compare(value, expand_midpoint_above(below));
        if (side < 0 || (side == 0 && !is_even(candidate))) return false;
    }
    if (std::isfinite(candidate)) {
        const int side = compare(value, expand_midpoint_above(candidate));
        if (side > 0 || (side == 0 && !is_even(candidate))) return false;
    }
    return true;
}

}  // namespace

std::optional<double> checked_strtod(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::optional<decimal_value> value = parse_magnitude(text.substr(negative ? 1 : 0));
    if (!value) return std::nullopt;

    // The tests never set a locale, and a decimal comma would show as a wrong candidate.
    const std::string terminated(text);
    const double candidate = std::strtod(terminated.c_str(), nullptr);
    if (!is_nearest(*value, std::fabs(candidate))) {
        std::fprintf(stderr, "checked_strtod: strtod rounds %.80s to %a, not the nearest\n",
                     terminated.c_str(), candidate);
        std::abort();
    }
    return candidate;
}

}  // namespace quendral::test
