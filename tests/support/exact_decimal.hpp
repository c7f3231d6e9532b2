#pragma once
// The exact decimal expansion of a binary value, worked out with a small bignum so that the tests
// and the fuzz targets have an oracle that shares nothing with the program's own conversions.

#include <cstdint>
#include <string>

namespace quendral::test {

// value = 0.digits x 10^exponent with no leading or trailing zero digit; zero has no digits.
struct exact_decimal {
    std::string digits;
    int exponent = 0;
};

// mantissa x 2^binary_exponent, exactly.
[[nodiscard]] exact_decimal expand(std::uint64_t mantissa, int binary_exponent);

// A finite double's magnitude, exactly.
[[nodiscard]] exact_decimal expand_magnitude(double value);

// The point halfway between a finite double's magnitude and the next binary64 above it (for
// the largest finite value, the point where rounding starts to give infinity).
[[nodiscard]] exact_decimal expand_midpoint_above(double value);

}  // namespace quendral::test
