// The block scanner in 16-byte SSE2 vectors, which every x86-64 has and the 32-bit x86 build
// requires: four to a block.

#include <emmintrin.h>

#include "block_loops.hpp"

namespace quendral::byte_scan {
namespace {

struct sse2_classes {
    static constexpr variant owner = variant::sse2;

    struct quarters {
        __m128i v[4];
    };

    static __m128i load_lane(const char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    static quarters load(const char* p) {
        quarters q{};
        for (std::size_t k = 0; k < 4; ++k) q.v[k] = load_lane(p + 16 * k);
        return q;
    }

    template <class Test>
    static std::uint64_t mask(const quarters& q, Test test) {
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            const auto lane_bits = static_cast<unsigned>(_mm_movemask_epi8(test(q.v[k])));
            bits |= static_cast<std::uint64_t>(lane_bits) << (16 * k);
        }
        return bits;
    }

    static __m128i is(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

    static std::uint64_t newline(const char* p) {
        return mask(load(p), [](__m128i v) { return is(v, '\n'); });
    }
    static std::uint64_t other_than_zero(const char* p) {
        return ~mask(load(p), [](__m128i v) { return is(v, '0'); });
    }
    static std::uint64_t other_than_digit(const char* p) {
        // Subtracting with saturation leaves zero where a byte is at most '9', and '0' less a
        // byte leaves zero where it is at least '0'.
        return ~mask(load(p), [](__m128i v) {
            const __m128i outside = _mm_or_si128(_mm_subs_epu8(v, _mm_set1_epi8('9')),
                                                 _mm_subs_epu8(_mm_set1_epi8('0'), v));
            return _mm_cmpeq_epi8(outside, _mm_setzero_si128());
        });
    }
    static blank_masks blanks(const char* p) {
        const quarters q = load(p);
        const std::uint64_t newline = mask(q, [](__m128i v) { return is(v, '\n'); });
        const std::uint64_t cr = mask(q, [](__m128i v) { return is(v, '\r'); });
        const std::uint64_t blank =
            mask(q, [](__m128i v) { return _mm_or_si128(is(v, ' '), is(v, '\t')); });
        return {~(blank | newline | cr), newline, cr};
    }
    // The newlines counted in byte counters and summed by one psadbw: no mask to make.
    static plain_newlines plain_step(const char* p) {
        __m128i plain = _mm_set1_epi8(-1);
        __m128i counts = _mm_setzero_si128();
        int leading = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            const __m128i v = load_lane(p + 16 * k);
            const __m128i newline = is(v, '\n');
            if (k == 0) leading = _mm_cvtsi128_si32(newline);
            plain =
                _mm_and_si128(plain, _mm_or_si128(_mm_or_si128(is(v, ' '), is(v, '\t')), newline));
            counts = _mm_subs_epi8(counts, newline);
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        const auto count =
            static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
            static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
        return {_mm_movemask_epi8(plain) == 0xffff, count, (leading & 1) != 0};
    }
    // A carriage return passes where the newline vector one byte on has it: that vector is
    // made of this one and the next, already in registers; the step's last byte waits.
    static plain_newlines plain_crlf_step(const char* p) {
        __m128i plain = _mm_set1_epi8(-1);
        __m128i counts = _mm_setzero_si128();
        __m128i v = load_lane(p);
        __m128i newline = is(v, '\n');
        const int leading = _mm_cvtsi128_si32(newline);
        for (std::size_t k = 1; k <= 8; ++k) {
            const __m128i next = k < 8 ? load_lane(p + 16 * k) : _mm_setzero_si128();
            const __m128i next_newline = k < 8 ? is(next, '\n') : _mm_set1_epi8(-1);
            const __m128i newline_after =
                _mm_or_si128(_mm_srli_si128(newline, 1), _mm_slli_si128(next_newline, 15));
            const __m128i crlf = _mm_and_si128(is(v, '\r'), newline_after);
            plain = _mm_and_si128(plain, _mm_or_si128(_mm_or_si128(is(v, ' '), is(v, '\t')),
                                                      _mm_or_si128(newline, crlf)));
            counts = _mm_subs_epi8(counts, newline);
            if (k == 8) break;
            v = next;
            newline = next_newline;
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        const auto count =
            static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
            static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
        const int trailing = _mm_movemask_epi8(is(v, '\r')) & 0x8000;
        return {_mm_movemask_epi8(plain) == 0xffff, count, (leading & 1) != 0, trailing != 0};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::sse2>() {
    return block_loops<sse2_classes>::set();
}

}  // namespace quendral::byte_scan
