#pragma once
// What the processor and the kernel say the program may use, as the choice of block-scanner
// variant reads it (variant_choice.hpp): the words as they come, so that a table of processors
// can stand in for the one the tests run on.

#include <cstdint>

namespace quendral::byte_scan {

struct processor_report {
    // x86: CPUID and XGETBV. A word the processor has no leaf for is 0; so is xcr0 where the
    // kernel has not turned XGETBV on, but the choice never reads it then.
    std::uint32_t leaf1_ecx = 0;  // CPUID leaf 1, ecx
    std::uint32_t leaf7_ebx = 0;  // CPUID leaf 7 subleaf 0, ebx
    std::uint64_t xcr0 = 0;       // XGETBV leaf 0: the register state the kernel saves
    // 32-bit ARM and s390x: the kernel's word of hardware capabilities, getauxval(AT_HWCAP).
    std::uint64_t hwcap = 0;
};

// The bits of those words that the choice reads, as Intel's and AMD's manuals number them.
namespace x86 {
inline constexpr std::uint32_t popcnt = 1U << 23;  // leaf 1, ecx
inline constexpr std::uint32_t osxsave = 1U << 27;
inline constexpr std::uint32_t avx = 1U << 28;
inline constexpr std::uint32_t bmi1 = 1U << 3;  // leaf 7, ebx
inline constexpr std::uint32_t avx2 = 1U << 5;
inline constexpr std::uint32_t avx512f = 1U << 16;
inline constexpr std::uint32_t avx512bw = 1U << 30;
inline constexpr std::uint64_t sse_avx_state = 0x6;  // XCR0: the XMM and YMM registers
inline constexpr std::uint64_t avx512_state = 0xe0;  // the mask registers and all of ZMM
}  // namespace x86

// The bits of AT_HWCAP that the choice reads, as Linux numbers them for each.
namespace arm {
inline constexpr std::uint64_t neon = 1U << 12;  // HWCAP_ARM_NEON
}  // namespace arm
namespace s390 {
inline constexpr std::uint64_t vector_facility = 1U << 11;  // HWCAP_S390_VXRS
}  // namespace s390

// Asks this processor. It runs nothing the processor has not said it has: XGETBV only where
// CPUID says the kernel has turned it on (OSXSAVE), and only its leaf 0, which every processor
// with XGETBV answers; leaf 7 only where leaf 0 says there is one (asked past its highest leaf,
// an Intel processor answers with that leaf's words). On 32-bit ARM and s390x, the kernel's
// AT_HWCAP, which it sets for what it saves as well; elsewhere, nothing.
[[nodiscard]] processor_report this_processor();

}  // namespace quendral::byte_scan
