#pragma once
// What this processor and its kernel let the program use, as the choice of block-scanner
// variant reads it (variant_table.hpp): asked of the system and the toolchain, not of the
// processor's own words. On x86, glibc's answer (CPU_FEATURE_ACTIVE), which it worked out at
// start from CPUID and, for AVX, from whether the kernel saves the YMM registers (OSXSAVE and
// XCR0); without glibc (MinGW-w64), the compiler's library (__builtin_cpu_supports), which
// checks the same. On 32-bit ARM and s390x, the kernel's AT_HWCAP, which sets a unit's bit only
// where the kernel saves its registers. arm64's NEON is its baseline's; elsewhere there is
// nothing to ask. glibc's tunable glibc.cpu.hwcaps, which masks a feature for glibc's own
// functions, masks it here too: the environment may turn AVX2 off, never on.

#include "variant_table.hpp"

namespace quendral::byte_scan {

// Asks, every time it is called: the block scanner asks once a process (block_scanner.cpp).
[[nodiscard]] feature_set this_processor();

}  // namespace quendral::byte_scan
