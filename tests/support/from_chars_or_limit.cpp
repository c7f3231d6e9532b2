#include "from_chars_or_limit.hpp"

#if defined(QUENDRAL_NO_FLOAT_FROM_CHARS)

#include "checked_strtod.hpp"

namespace quendral::test {

std::optional<double> from_chars_or_limit(std::string_view text) { return checked_strtod(text); }

}  // namespace quendral::test

#else

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

#include "x87_precision.hpp"

namespace quendral::test {

namespace {

// Far past any binary64 exponent, and far past the number of digits of any text held in
// memory, so that the sum below keeps its sign and cannot overflow.
constexpr std::int64_t power_cap = std::int64_t{1} << 50;

// The power of ten p of the leading nonzero digit, the number being 0.d... x 10^p; nothing when
// every digit is zero. Only its sign is used: it tells which end of the range a number left.
std::optional<std::int64_t> leading_power(std::string_view text) {
    const std::size_t exponent_at = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, exponent_at);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return std::nullopt;

    std::int64_t exponent = 0;
    bool negative = false;
    if (exponent_at != std::string_view::npos) {
        for (const char c : text.substr(exponent_at + 1)) {
            if (c == '-') negative = true;
            if (c >= '0' && c <= '9') exponent = std::min(exponent * 10 + (c - '0'), power_cap);
        }
    }
    // Digits before the point raise the power by one each; zeros after it lower it.
    const std::int64_t shift = first < point ? static_cast<std::int64_t>(point - first)
                                             : -static_cast<std::int64_t>(first - point - 1);
    return shift + (negative ? -exponent : exponent);
}

}  // namespace

std::optional<double> from_chars_or_limit(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = with_binary64_x87_precision(
        [&] { return std::from_chars(text.data(), text.data() + text.size(), value); });
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const std::optional<std::int64_t> power = leading_power(text);
        if (!power) return std::nullopt;  // a zero cannot leave the range
        value = *power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return text.starts_with('-') ? -value : value;
    }
    if (error != std::errc{}) return std::nullopt;
    return value;
}

}  // namespace quendral::test

#endif
