#pragma once
// std::from_chars as the tests' and fuzz targets' oracle of decimal text to binary64, with the
// results past either end of the range that it declines (it reports them and leaves the value
// alone) given as rounding to nearest gives them: a signed infinity or a signed zero. Where the
// C++ library has no from_chars on double, checked_strtod.hpp stands in for it.

#include <optional>
#include <string_view>

namespace quendral::test {

// The nearest binary64 to `text`, which is [-]digits[.digits][e[+|-]digits] with at least one
// digit before the exponent; nothing where from_chars does not take all of it.
[[nodiscard]] std::optional<double> from_chars_or_limit(std::string_view text);

}  // namespace quendral::test
