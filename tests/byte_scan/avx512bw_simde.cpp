// The AVX-512BW variant (src/byte_scan/avx512bw.cpp), its very source, built over SIMDe's
// emulation of the instructions and without AVX-512 flags: a copy that every x86 processor
// runs, where neither qemu nor valgrind emulates AVX-512. The tests run it beside the program's
// own variants, as avx512bw_simde (each_variant.hpp); the program never holds it.

// The native names of AVX-512F and AVX-512BW alone: SIMDe's aliases for every extension would
// also name the bfloat16 vectors, which clang 16 and later define already in their own headers.
#define SIMDE_X86_AVX512F_ENABLE_NATIVE_ALIASES
#define SIMDE_X86_AVX512BW_ENABLE_NATIVE_ALIASES
#include "simde_avx512bw_gaps.hpp"

// What SIMDe lacks, under the names that the variant calls it by; SIMDe's own where it has it.
#ifndef _mm512_cmpneq_epi8_mask
#define _mm512_cmpneq_epi8_mask(a, b) quendral::test::simde_gaps::cmpneq_epi8_mask(a, b)
#endif
#ifndef _kor_mask64
#define _kor_mask64(a, b) quendral::test::simde_gaps::kor_mask64(a, b)
#endif
#ifndef _kandn_mask64
#define _kandn_mask64(a, b) quendral::test::simde_gaps::kandn_mask64(a, b)
#endif
#ifndef _kortestz_mask64_u8
#define _kortestz_mask64_u8(a, b) quendral::test::simde_gaps::kortestz_mask64_u8(a, b)
#endif
#ifndef _cvtmask64_u64
#define _cvtmask64_u64(a) quendral::test::simde_gaps::cvtmask64_u64(a)
#endif
// SIMDe names the types only with every alias on.
using __m512i = simde__m512i;
using __mmask64 = simde__mmask64;

// The variant's file leaves its intrinsics and its loops' entry point to this copy.
#define QUENDRAL_SCAN_EMULATED
#include "byte_scan/x86/avx512bw.cpp"

#include "each_variant.hpp"

namespace quendral::test {

byte_scan::loop_set avx512bw_simde_loops() {
    return byte_scan::block_loops<byte_scan::avx512bw_classes>::set();
}

}  // namespace quendral::test
