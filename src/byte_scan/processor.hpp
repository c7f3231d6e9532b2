#pragma once
// What this processor and its kernel let the program use, as the choice of block-scanner
// variant reads it (variant_table.hpp): asked of the toolchain and the system, not of the
// processor's own words. On x86, the compiler's library (__builtin_cpu_supports), which reads
// CPUID and, for AVX, whether the kernel saves the YMM registers (OSXSAVE and XCR0); on 32-bit
// ARM and s390x, the kernel's AT_HWCAP, which sets a unit's bit only where the kernel saves
// its registers. arm64's NEON is its baseline's; elsewhere there is nothing to ask.

#include "variant_table.hpp"

namespace quendral::byte_scan {

// Asks, every time it is called: the block scanner asks once a process (block_scanner.cpp).
[[nodiscard]] feature_set this_processor();

}  // namespace quendral::byte_scan
