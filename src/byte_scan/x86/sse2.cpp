// The block scanner in 16-byte SSE2 vectors, which every x86-64 has and the 32-bit x86 build
// requires: four to a block.

#include <emmintrin.h>

#include "byte_scan/generic/block_loops.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(in_tests(variant::sse2), "x86/sse2.cpp is built for x86 alone");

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
    // A byte XOR '0' is at most 9 just where it is a digit, so the largest of a step's tells
    // them all: a maximum is a saturating subtraction and addition. No mask is made.
    static bool only_digits(const char* p) {
        __m128i largest = _mm_setzero_si128();
        for (std::size_t k = 0; k < 8; ++k) {
            const __m128i value = _mm_xor_si128(load_lane(p + 16 * k), _mm_set1_epi8('0'));
            largest = _mm_adds_epu8(_mm_subs_epu8(largest, value), value);
        }
        const __m128i past_nine = _mm_subs_epu8(largest, _mm_set1_epi8(9));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(past_nine, _mm_setzero_si128())) == 0xffff;
    }
    static blank_masks blanks(const char* p) {
        const quarters q = load(p);
        const std::uint64_t newline = mask(q, [](__m128i v) { return is(v, '\n'); });
        const std::uint64_t cr = mask(q, [](__m128i v) { return is(v, '\r'); });
        const std::uint64_t blank =
            mask(q, [](__m128i v) { return _mm_or_si128(is(v, ' '), is(v, '\t')); });
        return {~(blank | newline | cr), newline, cr};
    }
    // A byte's code: 0 for a space or a tab, 1 for a newline, 4 for a carriage return, and
    // 2, 3 or 5 or more for any other byte. Less 9 with signed saturation, a tab is 0, a
    // newline 1 and a carriage return 4, and no other byte lands on those, as bytes below
    // 9 go to 247 or more and bytes of 128 or more stay so; a space is masked out.
    static __m128i code(__m128i v, __m128i spaces) {
        return _mm_subs_epu8(_mm_subs_epi8(v, _mm_set1_epi8(9)), spaces);
    }
    // `any`, the OR of a step's codes, has no byte above a newline's code where the step is
    // plain; the sum of its codes, each at most 1 there, then has no byte above 8.
    static bool plain_codes(__m128i any) {
        const __m128i past_newline = _mm_subs_epu8(any, _mm_set1_epi8(1));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(past_newline, _mm_setzero_si128())) == 0xffff;
    }
    static std::uint64_t sum_of_bytes(__m128i sums) {
        const __m128i eights = _mm_sad_epu8(sums, _mm_setzero_si128());
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights)) +
               static_cast<std::uint64_t>(_mm_extract_epi16(eights, 4));
    }
    // Codes summed with saturation are all 0 only where the codes are: a step of spaces and
    // tabs is told by that test alone, before the OR of the codes that tells the others.
    static plain_newlines plain_step(const char* p) {
        __m128i codes[8];
        __m128i sums = _mm_setzero_si128();
        for (std::size_t k = 0; k < 8; ++k) {
            const __m128i v = load_lane(p + 16 * k);
            codes[k] = code(v, is(v, ' '));
            sums = _mm_adds_epu8(sums, codes[k]);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(sums, _mm_setzero_si128())) == 0xffff) {
            return {true, 0, false};
        }
        __m128i any = codes[0];
        for (std::size_t k = 1; k < 8; ++k) any = _mm_or_si128(any, codes[k]);
        if (!plain_codes(any)) return {false, 0, false};
        return {true, sum_of_bytes(sums), p[0] == '\n'};
    }
    // A carriage return's code, 4, goes where the byte after it, loaded a byte on, is a
    // newline. The last lane's next bytes are its own newlines moved down a byte, as the
    // byte past the step may be out of view: the step's last byte, a carriage return, waits.
    static plain_newlines plain_crlf_step(const char* p) {
        __m128i any = _mm_setzero_si128();
        __m128i sums = _mm_setzero_si128();
        for (std::size_t k = 0; k < 8; ++k) {
            const __m128i v = load_lane(p + 16 * k);
            const __m128i c = code(v, is(v, ' '));
            const __m128i newline_next = k < 7
                                             ? is(load_lane(p + 16 * k + 1), '\n')
                                             : _mm_or_si128(_mm_srli_si128(is(v, '\n'), 1),
                                                            _mm_slli_si128(_mm_set1_epi8(-1), 15));
            // Equal where a carriage return has a newline next, or a code of 0 has none: where
            // subtracting all ones leaves what it should, 0.
            const __m128i crlf = _mm_cmpeq_epi8(_mm_and_si128(newline_next, _mm_set1_epi8(4)), c);
            const __m128i plain = _mm_subs_epu8(c, crlf);
            any = _mm_or_si128(any, plain);
            sums = _mm_adds_epu8(sums, plain);
        }
        if (!plain_codes(any)) return {false, 0, false};
        return {true, sum_of_bytes(sums), p[0] == '\n', p[127] == '\r'};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::sse2>() {
    return block_loops<sse2_classes>::set();
}

}  // namespace quendral::byte_scan
