#pragma once
// The exponent field of the report line: one binary64 value in 16 columns, as 0.dddddd with the
// six significant digits rounded to nearest on the exact binary value (ties to even), then
// E+dd for exponents up to 99 in magnitude and +ddd (no letter) beyond, right-justified:
//
//       0.909091E+01     -0.100000E+03      0.100000+203      0.000000E+00
//
// Infinities and NaNs are written as Infinity, -Infinity and NaN; a negative zero as zero.

#include <array>
#include <cstddef>

namespace quendral {

inline constexpr std::size_t exponent_field_width = 16;
using exponent_field_text = std::array<char, exponent_field_width>;

[[nodiscard]] exponent_field_text exponent_field(double value);

}  // namespace quendral
