// The block scanner in 64-byte AVX-512BW vectors, one to a block, compared straight into a
// mask register; chosen where the processor has AVX-512BW (block_scanner.cpp). This file alone
// is compiled for AVX-512BW (CMakeLists.txt). The tests build a copy of it over an emulation of
// these instructions, which brings them and names the copy's loops itself, so that it runs on
// every machine (tests/byte_scan/avx512bw_simde.cpp).

#ifndef QUENDRAL_SCAN_EMULATED
#include <immintrin.h>
#endif

#include "byte_scan/generic/block_loops.hpp"
// Its flags give what its row needs, and no more; but for a copy built for the tests alone,
// with no flags of its own, which the program never runs.
#ifndef QUENDRAL_SCAN_EMULATED
#include "flags_of_avx512bw.hpp"
#endif

namespace quendral::byte_scan {
namespace {

// Space, tab, newline and carriage return differ in their low four bits (0, 9, 10 and 13): a
// byte is one of them where this table, looked up by those bits, gives the byte back. The
// other entries hold bytes whose low bits differ from their place, and a byte of 128 or more
// looks up 0. Without the carriage return, the table tells spaces, tabs and newlines.
constexpr char blank_table[16] = {' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0};
constexpr char plain_table[16] = {' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, 0, 0, 0};

// A table in each 16-byte lane of a vector, as the lookup takes it.
struct lane_tables {
    char bytes[64];
};

constexpr lane_tables in_every_lane(const char (&table)[16]) {
    lane_tables wide{};
    for (std::size_t i = 0; i < sizeof wide.bytes; ++i) wide.bytes[i] = table[i % 16];
    return wide;
}

constexpr lane_tables blank_lanes = in_every_lane(blank_table);
constexpr lane_tables plain_lanes = in_every_lane(plain_table);

// The bytes of `v` that `table` does not give back.
std::uint64_t outside(__m512i v, const lane_tables& table) {
    return _mm512_cmpneq_epi8_mask(_mm512_shuffle_epi8(_mm512_loadu_si512(table.bytes), v), v);
}

struct avx512bw_classes {
    static constexpr variant owner = variant::avx512bw;

    static __m512i load(const char* p) { return _mm512_loadu_si512(p); }

    static std::uint64_t is(__m512i v, char c) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
    }

    static std::uint64_t newline(const char* p) { return is(load(p), '\n'); }
    static std::uint64_t other_than_zero(const char* p) { return ~is(load(p), '0'); }
    static std::uint64_t other_than_digit(const char* p) {
        const __m512i v = load(p);
        return _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8('0')) |
               _mm512_cmpgt_epu8_mask(v, _mm512_set1_epi8('9'));
    }
    static blank_masks blanks(const char* p) {
        const __m512i v = load(p);
        return {outside(v, blank_lanes), is(v, '\n'), is(v, '\r')};
    }
    static plain_newlines plain_step(const char* p) {
        const __m512i first = load(p);
        const __m512i second = load(p + 64);
        const std::uint64_t newlines = is(first, '\n');
        return {(outside(first, plain_lanes) | outside(second, plain_lanes)) == 0,
                static_cast<std::uint64_t>(builtins::set_bits(newlines) +
                                           builtins::set_bits(is(second, '\n'))),
                (newlines & 1) != 0};
    }
    // A carriage return passes where its bit, moved up a place, meets a newline's: the first
    // block's last one meets the second block's first byte, and the second block's last one
    // waits. The masks stay in mask registers, as nothing but the count needs them outside.
    static plain_newlines plain_crlf_step(const char* p) {
        const __m512i first = load(p);
        const __m512i second = load(p + 64);
        const __mmask64 newlines = is(first, '\n');
        const __mmask64 later_newlines = is(second, '\n');
        const __mmask64 crs = is(first, '\r');
        const __mmask64 later_crs = is(second, '\r');
        const __mmask64 lone = _kor_mask64(
            _kandn_mask64(newlines, _kshiftli_mask64(crs, 1)),
            _kandn_mask64(later_newlines, _kor_mask64(_kshiftli_mask64(later_crs, 1),
                                                      _kshiftri_mask64(crs, block - 1))));
        const __mmask64 other =
            _kor_mask64(outside(first, blank_lanes), outside(second, blank_lanes));
        return {_kortestz_mask64_u8(other, lone) != 0,
                static_cast<std::uint64_t>(builtins::set_bits(_cvtmask64_u64(newlines)) +
                                           builtins::set_bits(_cvtmask64_u64(later_newlines))),
                (_cvtmask64_u64(newlines) & 1) != 0, p[2 * block - 1] == '\r'};
    }
};

}  // namespace

#ifndef QUENDRAL_SCAN_EMULATED
template <>
loop_set loops_for<variant::avx512bw>() {
    return block_loops<avx512bw_classes>::set();
}
#endif

}  // namespace quendral::byte_scan
