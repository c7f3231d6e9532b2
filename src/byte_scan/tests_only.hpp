#pragma once
// For the tests and the forced copies of the program alone, which link the variants that the
// program does not hold (quendral_byte_scan_tests_only, CMakeLists.txt): on x86, words and
// portable.

#include <vector>

#include "block_scanner.hpp"

namespace quendral::byte_scan {

// Every variant that the tests hold (test_variants) that this processor can run, slowest first.
[[nodiscard]] std::vector<variant> runnable_test_variants();

// Makes `v`, any variant the tests hold, the variant in use from now on; false, changing
// nothing, where they do not hold it or the processor cannot run it.
bool use_test_variant(variant v);

}  // namespace quendral::byte_scan
