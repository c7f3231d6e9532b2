#pragma once
// The ways the block scanner can scan (block_scanner.hpp). Which of them a build holds is
// settled for its target in CMakeLists.txt; which of those a run takes, at run time, by what the
// processor has (variant_choice.hpp).

namespace quendral::byte_scan {

enum class variant : unsigned char {
    portable,  // 16-byte vectors of GCC's and clang's vector extensions, where the target's
               // baseline has a vector unit for them (x86's SSE2, arm64's NEON, ppc64el's VSX)
    sse2,      // x86: SSE2, which every x86-64 has and the 32-bit build requires
    avx2,      // x86, at run time
    avx512bw,  // x86, at run time
    words,     // general registers, 8 or 4 bytes at a time: on every target, and the one
               // variant of a target whose baseline has no vector unit
    neon,      // armhf, at run time: its baseline, ARMv7 with VFP, has no NEON
    zvector,   // s390x, at run time: its baseline, z196, is older than the vector facility
};

}  // namespace quendral::byte_scan
