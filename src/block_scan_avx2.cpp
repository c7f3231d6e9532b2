// The block scanner in 32-byte AVX2 vectors, two to a block; chosen where the processor has
// AVX2 (block_scanner.cpp). This file alone is compiled for AVX2 (src/CMakeLists.txt).

#if defined(__x86_64__)

#include <immintrin.h>

#include "block_loops.hpp"

namespace quendral::byte_scan {
namespace {

struct avx2_classes {
    struct halves {
        __m256i low, high;
    };

    static halves load(const char* p) {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
    }

    template <class Test>
    static std::uint64_t mask(const halves& h, Test test) {
        const auto bits = [](__m256i v) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(v)));
        };
        return bits(test(h.low)) | bits(test(h.high)) << 32;
    }

    static __m256i is(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }

    static std::uint64_t newline(const char* p) {
        return mask(load(p), [](__m256i v) { return is(v, '\n'); });
    }
    static std::uint64_t other_than_zero(const char* p) {
        return ~mask(load(p), [](__m256i v) { return is(v, '0'); });
    }
    static std::uint64_t other_than_digit(const char* p) {
        // A digit less '0' is at most 9: subtracting 9 with saturation leaves zero.
        return ~mask(load(p), [](__m256i v) {
            const __m256i above_nine =
                _mm256_subs_epu8(_mm256_sub_epi8(v, _mm256_set1_epi8('0')), _mm256_set1_epi8(9));
            return _mm256_cmpeq_epi8(above_nine, _mm256_setzero_si256());
        });
    }
    static blank_masks blanks(const char* p) {
        const halves h = load(p);
        const std::uint64_t newline = mask(h, [](__m256i v) { return is(v, '\n'); });
        const std::uint64_t cr = mask(h, [](__m256i v) { return is(v, '\r'); });
        const std::uint64_t blank =
            mask(h, [](__m256i v) { return _mm256_or_si256(is(v, ' '), is(v, '\t')); });
        return {~(blank | newline | cr), newline, cr};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::avx2>() {
    return block_loops<avx2_classes>::set();
}

}  // namespace quendral::byte_scan

#endif
