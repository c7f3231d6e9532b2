#pragma once
// The size of the reader's buffer, around whose edges the tests put their bytes: one name for
// every test file, as a unity build compiles several of them as one.

#include <cstddef>

#include "pair_stream.hpp"

namespace quendral::test {

inline constexpr std::size_t buffer = pair_stream::buffer_size;

}  // namespace quendral::test
