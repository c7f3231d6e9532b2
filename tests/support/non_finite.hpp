#pragma once
// The infinity and the quiet NaN that the tests' tables of values name: one pair for every test
// file, as a unity build compiles several of them as one.

#include <limits>

namespace quendral::test {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace quendral::test
