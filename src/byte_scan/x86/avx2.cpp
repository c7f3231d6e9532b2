// The block scanner in 32-byte AVX2 vectors, two to a block; chosen where the processor has
// AVX2 (block_scanner.cpp). This file alone is compiled for AVX2 (CMakeLists.txt).

#include <immintrin.h>

#include "byte_scan/generic/block_loops.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(in_tests(variant::avx2) && runs_on(variant::avx2, compiled_features),
              "x86/avx2.cpp: its flags must give AVX2, AVX, BMI1 and POPCNT, which its row "
              "needs (src/byte_scan/CMakeLists.txt)");

namespace {

// Space, tab, newline and carriage return differ in their low four bits (0, 9, 10 and 13): a
// byte is one of them where this table, looked up by those bits, gives the byte back. The
// other entries hold bytes whose low bits differ from their place, and a byte of 128 or more
// looks up 0.
constexpr char blank_table[16] = {' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0};

// All ones in each byte of `v` that `table` gives back.
__m256i inside(__m256i v, const char (&table)[16]) {
    const __m256i by_low_bits =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(by_low_bits, v), v);
}

// A step's codes: 0 for a space or a tab, 1 for a newline, and for any other byte 16 or
// more, with a table looked up by the low four bits and XORed with the byte. A byte whose low
// bits name no blank looks up 0x80; one of 128 or more looks up 0 and stays itself. With
// carriage returns, a carriage return's code is 8, the one bit that newline_next clears.
constexpr char lf_codes[16] = {' ',    '\x80', '\x80', '\x80', '\x80', '\x80', '\x80', '\x80',
                               '\x80', '\t',   '\x0b', '\x80', '\x80', '\x80', '\x80', '\x80'};
constexpr char crlf_codes[16] = {' ',    '\x80', '\x80', '\x80', '\x80', '\x80', '\x80', '\x80',
                                 '\x80', '\t',   '\x0b', '\x80', '\x80', '\x05', '\x80', '\x80'};
// 8 for a byte whose low bits are a newline's: for the byte before it, a carriage return
// followed by a newline, or by a byte whose own code stops the step.
constexpr char newline_next[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0};

// A table in both 16-byte lanes, as the lookup takes it.
__m256i in_lanes(const char (&table)[16]) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

__m256i at(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

__m256i code(__m256i table, __m256i v) {
    return _mm256_xor_si256(_mm256_shuffle_epi8(table, v), v);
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
    // Two steps of 128 bytes in codes summed with saturation, so that one test of the sums
    // tells a plain step and their bytes add up to its newlines.
    static __m256i codes_summed(const __m256i (&codes)[4]) {
        return _mm256_adds_epu8(_mm256_adds_epu8(codes[0], codes[1]),
                                _mm256_adds_epu8(codes[2], codes[3]));
    }
    // Each byte of the sums is at most 4 in a plain step, and a code of 8 or more in any lane
    // keeps its sum at 8 or more.
    static bool plain_sums(__m256i sums) {
        return _mm256_testz_si256(sums, _mm256_set1_epi8(static_cast<char>(0xf8))) != 0;
    }
    static std::uint64_t sum_of_bytes(__m256i sums) {
        const __m128i halves =
            _mm_adds_epu8(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        const __m128i eights = _mm_sad_epu8(halves, _mm_setzero_si128());
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights)) +
               static_cast<std::uint64_t>(_mm_extract_epi16(eights, 4));
    }
    static plain_newlines plain_step(const char* p) {
        const __m256i table = in_lanes(lf_codes);
        const __m256i codes[4] = {code(table, at(p)), code(table, at(p + 32)),
                                  code(table, at(p + 64)), code(table, at(p + 96))};
        const __m256i sums = codes_summed(codes);
        if (!plain_sums(sums)) return {false, 0, false};
        return {true, sum_of_bytes(sums), p[0] == '\n'};
    }
    // A carriage return's code loses its bit where the byte after it may be a newline; where
    // that byte is anything else, its own code stops the step. The last vector's next bytes
    // are its own, moved down a byte in its register, as the byte past the step may be out of
    // view: the step's last byte, a carriage return, waits.
    static plain_newlines plain_crlf_step(const char* p) {
        const __m256i table = in_lanes(crlf_codes);
        const __m256i next_table = in_lanes(newline_next);
        const __m256i last = at(p + 96);
        const __m256i last_next = _mm256_shuffle_epi8(next_table, last);
        const __m256i past_step = _mm256_permute2x128_si256(
            last_next, _mm256_castsi128_si256(_mm_cvtsi32_si128(newline_next[10])), 0x21);
        const __m256i nexts[4] = {_mm256_shuffle_epi8(next_table, at(p + 1)),
                                  _mm256_shuffle_epi8(next_table, at(p + 33)),
                                  _mm256_shuffle_epi8(next_table, at(p + 65)),
                                  _mm256_alignr_epi8(past_step, last_next, 1)};
        const __m256i codes[4] = {_mm256_andnot_si256(nexts[0], code(table, at(p))),
                                  _mm256_andnot_si256(nexts[1], code(table, at(p + 32))),
                                  _mm256_andnot_si256(nexts[2], code(table, at(p + 64))),
                                  _mm256_andnot_si256(nexts[3], code(table, last))};
        const __m256i sums = codes_summed(codes);
        if (!plain_sums(sums)) return {false, 0, false};
        return {true, sum_of_bytes(sums), p[0] == '\n', p[127] == '\r'};
    }
};

}  // namespace

template <>
loop_set loops_for<variant::avx2>() {
    return block_loops<avx2_classes>::set();
}

}  // namespace quendral::byte_scan
