#pragma once
// What an item holds before a read in the tests and the fuzz targets: a NaN whose bits no value
// the reader gives can have (its NaN is the default one), so that an item that still holds them
// was left without a value, and is told apart from one given a NaN read from the file.

#include <bit>
#include <cstdint>

namespace quendral::test {

inline constexpr std::uint64_t untouched_bits = 0x7ff8'0000'dead'beefU;
inline constexpr double untouched = std::bit_cast<double>(untouched_bits);

}  // namespace quendral::test
