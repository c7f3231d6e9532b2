#pragma once
// The decimal conversion's way where the C++ library has no std::from_chars on double
// (cmake/decimal_conversion.cmake): the C library's strtod. Like from_chars, it leaves errno as
// it was.

namespace quendral {

// The nearest binary64 to `text`, a NUL-terminated [-]digits[.digits][e[-]digits], ties to
// even; past either end of the range a signed infinity or a signed zero, as rounding to nearest
// gives.
[[nodiscard]] double convert_with_strtod(const char* text);

}  // namespace quendral
