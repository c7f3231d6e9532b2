// The block scanner in 64-byte AVX-512BW vectors, one to a block, compared straight into a
// mask register; chosen where the processor has AVX-512BW (block_scanner.cpp). This file alone
// is compiled for AVX-512BW (src/CMakeLists.txt).

#if defined(__x86_64__)

#include <immintrin.h>

#include "block_loops.hpp"

namespace quendral::byte_scan {
namespace {

struct avx512bw_classes {
    static __m512i load(const char* p) { return _mm512_loadu_si512(p); }

    static std::uint64_t is(__m512i v, char c) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
    }

    static std::uint64_t newline(const char* p) { return is(load(p), '\n'); }
    static std::uint64_t other_than_zero(const char* p) { return ~is(load(p), '0'); }
    static std::uint64_t other_than_digit(const char* p) {
        const __m512i offset = _mm512_sub_epi8(load(p), _mm512_set1_epi8('0'));
        return _mm512_cmpge_epu8_mask(offset, _mm512_set1_epi8(10));
    }
    static blank_masks blanks(const char* p) {
        const __m512i v = load(p);
        const std::uint64_t newline = is(v, '\n');
        const std::uint64_t cr = is(v, '\r');
        return {~(is(v, ' ') | is(v, '\t') | newline | cr), newline, cr};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::avx512bw>() {
    return block_loops<avx512bw_classes>::set();
}

}  // namespace quendral::byte_scan

#endif
