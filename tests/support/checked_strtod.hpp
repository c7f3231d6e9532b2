#pragma once
// The tests' oracle of decimal text to binary64 where the C++ library has no std::from_chars on
// double (libc++ before LLVM 20): the C library's strtod gives a candidate, and the exact
// decimal expansions of the midpoints on either side of it (exact_decimal.hpp) hold it to the
// nearest binary64, ties to even. So the oracle trusts neither strtod nor the program's own
// conversion, which rounds with strtod in such a build.

#include <optional>
#include <string_view>

namespace quendral::test {

// The nearest binary64 to `text`, which is [-]digits[.digits][(e|E)[+|-]digits] with at least
// one digit before the exponent; past either end of the range a signed infinity or a signed
// zero. Nothing where `text` is not of that form. A candidate that is not the nearest ends the
// process with a message: the C library rounds wrongly, and no test could be trusted.
[[nodiscard]] std::optional<double> checked_strtod(std::string_view text);

}  // namespace quendral::test
