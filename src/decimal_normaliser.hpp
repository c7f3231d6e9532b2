#pragma once
// Turns a decimal number, fed to it in runs of digits as it streams past, into the nearest
// binary64 value (ties to even), whatever its number of digits or the size of its exponent.
//
// The number is kept as 0.d1d2...dn x 10^e with d1 nonzero. Only the first `kept_digits`
// significant digits are stored; a later digit only matters through whether it is zero, so all
// of them fold into one "a nonzero digit was dropped" bit. The exponent saturates instead of
// wrapping. The bounded form then goes to std::from_chars, which rounds it exactly, or where
// the C++ library has none on double, to strtod (strtod_conversion.hpp).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "digit_run.hpp"

namespace quendral {

class decimal_normaliser {
public:
    // Deciding a rounding means comparing the number with the midpoint between two adjacent
    // binary64 values. A midpoint is an odd multiple of 2^-1075 below 2^1024, whose decimal
    // expansion has at most 767 significant digits. A number that agrees with a midpoint in its
    // first 768 digits and has anything nonzero after them lies above it, and one that differs
    // within them lies on the same side as its first 768 digits do; so 768 digits and the
    // dropped-digit bit decide every case.
    static constexpr std::size_t kept_digits = 800;
    static_assert(kept_digits >= 768);

    // Runs of digits before the decimal point, after it, and of the exponent part, most
    // significant first. A run may come in pieces, as the stream's buffer cuts it, with the
    // same result; a run of any length costs little more than the scan of its bytes, which has
    // counted its leading zeros already (digit_run.hpp).
    void add_integer_digits(const digit_run& run);
    void add_fraction_digits(const digit_run& run);
    void add_exponent_digits(const digit_run& run);
    void set_exponent_negative() { exponent_negative_ = true; }

    // The nearest binary64 to the number fed so far, negated when `negative`. Beyond the
    // binary64 range it gives a signed infinity or a signed zero, as rounding to nearest does.
    [[nodiscard]] double to_binary64(bool negative) const;

private:
    void add_exponent_digit(char digit);
    // Keeps as many of `digits` as there is room for (leading zeros already gone); of the
    // rest only whether one is nonzero matters. `leading_zeros` counts the zeros they start
    // with.
    void keep(std::string_view digits, std::size_t leading_zeros);

    // Both parts of the exponent saturate here. Moving the decimal point this far takes 10^17
    // digits, more than any file holds, so a saturated exponent still decides which way the
    // number leaves the binary64 range; and cap * 10 + 9 as well as the sum of two capped parts
    // fit in 64 bits.
    static constexpr std::int64_t exponent_cap = 100'000'000'000'000'000;
    static_assert(exponent_cap <= (INT64_MAX - 9) / 10);

    char digits_[kept_digits];  // only the first digit_count_ are ever read
    std::size_t digit_count_ = 0;
    bool dropped_nonzero_ = false;
    // Power of ten that the decimal point's position contributes to e.
    std::int64_t point_exponent_ = 0;
    std::int64_t explicit_exponent_ = 0;
    bool exponent_negative_ = false;
};

}  // namespace quendral
