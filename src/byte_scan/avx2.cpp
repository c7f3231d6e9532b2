// The block scanner in 32-byte AVX2 vectors, two to a block; chosen where the processor has
// AVX2 (block_scanner.cpp). This file alone is compiled for AVX2 (CMakeLists.txt).

#include <immintrin.h>

#include "block_loops.hpp"

namespace quendral::byte_scan {
namespace {

// Space, tab, newline and carriage return differ in their low four bits (0, 9, 10 and 13): a
// byte is one of them where this table, looked up by those bits, gives the byte back. The
// other entries hold bytes whose low bits differ from their place, and a byte of 128 or more
// looks up 0. Without the carriage return, the table tells spaces, tabs and newlines.
constexpr char blank_table[16] = {' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0};
constexpr char plain_table[16] = {' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, 0, 0, 0};

// All ones in each byte of `v` that `table` gives back.
__m256i inside(__m256i v, const char (&table)[16]) {
    const __m256i by_low_bits =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(by_low_bits, v), v);
}

struct avx2_classes {
    static constexpr variant owner = variant::avx2;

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
        // Subtracting with saturation leaves zero where a byte is at most '9', and '0' less a
        // byte leaves zero where it is at least '0'.
        return ~mask(load(p), [](__m256i v) {
            const __m256i outside = _mm256_or_si256(_mm256_subs_epu8(v, _mm256_set1_epi8('9')),
                                                    _mm256_subs_epu8(_mm256_set1_epi8('0'), v));
            return _mm256_cmpeq_epi8(outside, _mm256_setzero_si256());
        });
    }
    static blank_masks blanks(const char* p) {
        const halves h = load(p);
        return {~mask(h, [](__m256i v) { return inside(v, blank_table); }),
                mask(h, [](__m256i v) { return is(v, '\n'); }),
                mask(h, [](__m256i v) { return is(v, '\r'); })};
    }
    static plain_newlines plain_step(const char* p) {
        const halves first = load(p);
        const halves second = load(p + 64);
        const auto newline = [](__m256i v) { return is(v, '\n'); };
        const std::uint64_t newlines = mask(first, newline);
        const __m256i plain = _mm256_and_si256(
            _mm256_and_si256(inside(first.low, plain_table), inside(first.high, plain_table)),
            _mm256_and_si256(inside(second.low, plain_table), inside(second.high, plain_table)));
        return {_mm256_movemask_epi8(plain) == -1,
                static_cast<std::uint64_t>(__builtin_popcountll(newlines) +
                                           __builtin_popcountll(mask(second, newline))),
                (newlines & 1) != 0};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::avx2>() {
    return block_loops<avx2_classes>::set();
}

}  // namespace quendral::byte_scan
