#pragma once
// The AVX-512BW operations that the variant uses (src/byte_scan/avx512bw.cpp) and SIMDe 0.7.4
// does not emulate: the 512-bit byte compare for not-equal into a mask, and four operations on
// 64-bit masks, each as the instruction defines it. They are held to the instructions
// themselves where the processor has them (simde_gaps_test.cpp), and the copy of the variant
// over SIMDe takes them under the instructions' own names (avx512bw_simde.cpp).

#include <simde/x86/avx512.h>

#include <cstdint>

namespace quendral::test::simde_gaps {

// VPCMPB with the not-equal predicate: bit i set where byte i of `a` and of `b` differ.
inline simde__mmask64 cmpneq_epi8_mask(simde__m512i a, simde__m512i b) {
    return ~simde_mm512_cmpeq_epi8_mask(a, b);
}

// KORQ.
inline simde__mmask64 kor_mask64(simde__mmask64 a, simde__mmask64 b) { return a | b; }

// KANDNQ: the bits of `b` that `a` does not have.
inline simde__mmask64 kandn_mask64(simde__mmask64 a, simde__mmask64 b) { return ~a & b; }

// KORTESTQ's zero flag: 1 where neither mask has a bit set.
inline unsigned char kortestz_mask64_u8(simde__mmask64 a, simde__mmask64 b) {
    return (a | b) == 0 ? 1 : 0;
}

// KMOVQ into a general register.
inline std::uint64_t cvtmask64_u64(simde__mmask64 a) { return a; }

}  // namespace quendral::test::simde_gaps
