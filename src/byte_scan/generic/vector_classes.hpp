#pragma once
// The block scanner's byte classes in 16-byte vectors of the GCC and clang vector extensions,
// four to a block: the compiler makes them of whatever vector unit the file is compiled for.
// They are the portable variant where the target's baseline has one (portable.cpp), and the
// variants that a target has only at run time, each compiled in a file of its own with its
// own flags (neon.cpp, zvector.cpp). Every function is a member of a template over a type of
// each such file's unnamed namespace, so that no two files share a copy of anything: each
// object has its own, which the linker cannot take for another's (block_loops.hpp).
//
// A comparison of vectors means different things under different compilers and modes: under
// clang's -faltivec-src-compat=xl, `v == c` on ppc64el is one scalar for the whole vector. So
// the classes compare with the unit's own instructions where it has them, and every result
// that becomes a lane passes through as_lane(), which takes only a vector of a lane's size.
//
// Where the vector extensions leave a unit's own instructions unused, a member has a version
// for that unit: a table lookup that tells a blank from any other byte in one instruction,
// and a reduction across a vector in place of moving its halves to general registers. x86
// (where this is built for the tests alone) keeps the extensions' code.

#include <cstring>

#include "byte_scan/generic/block_loops.hpp"

#if defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__VSX__)
#include <altivec.h>
// altivec.h makes these words keywords of its own, which C++ needs as they are.
#undef vector
#undef pixel
#undef bool
#elif defined(__VX__)
#include <vecintrin.h>
#endif

namespace quendral::byte_scan {

template <class File>
struct vector_classes {
    static constexpr variant owner = File::owner;

    using lane = unsigned char __attribute__((vector_size(16)));

    template <class Comparison>
    static lane as_lane(Comparison matched) {
        static_assert(sizeof matched == sizeof(lane), "a comparison gives one byte a byte");
        lane v;
        std::memcpy(&v, &matched, sizeof v);
        return v;
    }

    static lane load_lane(const char* p) {
        lane v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    static constexpr std::uint64_t sum_into_top = 0x0101'0101'0101'0101;

    // The sum of the bytes of `counts`, each at most 15.
    static std::uint64_t sum_of_bytes(lane counts) {
        std::uint64_t half[2];
        std::memcpy(half, &counts, sizeof half);
        return ((half[0] + half[1]) * sum_into_top) >> 56;
    }

    struct quarters {
        lane v[4];
    };

    static quarters load(const char* p) {
        quarters q;
        for (std::size_t k = 0; k < 4; ++k) q.v[k] = load_lane(p + 16 * k);
        return q;
    }

#if defined(__ARM_NEON)
    static uint8x16_t neon(lane v) {
        uint8x16_t n;
        std::memcpy(&n, &v, sizeof n);
        return n;
    }
#endif

    // All ones in each byte of `v` that is `c`, or that is above `c`.
#if defined(__ARM_NEON)
    static lane is(lane v, unsigned char c) { return as_lane(vceqq_u8(neon(v), vdupq_n_u8(c))); }
    static lane above(lane v, unsigned char c) { return as_lane(vcgtq_u8(neon(v), vdupq_n_u8(c))); }
#elif defined(__VSX__) || defined(__VX__)
    static lane is(lane v, unsigned char c) { return as_lane(vec_cmpeq(v, vec_splats(c))); }
    static lane above(lane v, unsigned char c) { return as_lane(vec_cmpgt(v, vec_splats(c))); }
#else
    static lane is(lane v, unsigned char c) { return as_lane(v == c); }
    static lane above(lane v, unsigned char c) { return as_lane(v > c); }
#endif

#if defined(__aarch64__)
    static bool any_set(lane v) { return vmaxvq_u8(neon(v)) != 0; }
#elif defined(__ARM_NEON)
    // ARMv7 reduces only in pairs: the words of the two halves, then of what is left.
    static bool any_set(lane v) {
        const uint32x4_t words = vreinterpretq_u32_u8(neon(v));
        uint32x2_t most = vpmax_u32(vget_low_u32(words), vget_high_u32(words));
        most = vpmax_u32(most, most);
        return vget_lane_u32(most, 0) != 0;
    }
#elif defined(__VSX__) || defined(__VX__)
    static bool any_set(lane v) { return vec_any_ne(v, lane{}) != 0; }
#else
    static bool any_set(lane v) {
        std::uint64_t half[2];
        std::memcpy(half, &v, sizeof half);
        return (half[0] | half[1]) != 0;
    }
#endif

    static constexpr lane bit_weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};

#if defined(__aarch64__)
    // Each byte of a comparison (all ones where it matched) keeps its own bit of eight, and
    // three rounds of adding neighbours gather a block's bytes eight to a mask byte.
    static std::uint64_t bits_of(const lane (&matched)[4]) {
        uint8x16_t weighted[4];
        for (int k = 0; k < 4; ++k) weighted[k] = neon(matched[k] & bit_weights);
        const uint8x16_t first = vpaddq_u8(weighted[0], weighted[1]);
        const uint8x16_t second = vpaddq_u8(weighted[2], weighted[3]);
        const uint8x16_t quarters_summed = vpaddq_u8(first, second);
        return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quarters_summed, quarters_summed)), 0);
    }
#elif defined(__ARM_NEON)
    // The same on ARMv7, whose neighbours are added in 8-byte halves.
    static std::uint64_t bits_of(const lane (&matched)[4]) {
        uint8x8_t pairs[4];
        for (int k = 0; k < 4; ++k) {
            const uint8x16_t weighted = neon(matched[k] & bit_weights);
            pairs[k] = vpadd_u8(vget_low_u8(weighted), vget_high_u8(weighted));
        }
        const uint8x8_t sums = vpadd_u8(vpadd_u8(pairs[0], pairs[1]), vpadd_u8(pairs[2], pairs[3]));
        return vget_lane_u64(vreinterpret_u64_u8(sums), 0);
    }
#else
    // Each byte of a half gets its own bit, so the sum of a half's bytes is their union, and
    // one multiply sums them into its top byte, whatever the byte order of the target.
    static std::uint64_t bits_of(lane matched) {
        const lane weighted = matched & bit_weights;
        std::uint64_t half[2];
        std::memcpy(half, &weighted, sizeof half);
        return (half[0] * sum_into_top) >> 56 | ((half[1] * sum_into_top) >> 56) << 8;
    }
    static std::uint64_t bits_of(const lane (&matched)[4]) {
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= bits_of(matched[k]) << (16 * k);
        return bits;
    }
#endif

    // A block's mask, made where the test matched somewhere in it, out of line: the loops over
    // whole blocks are then the test and little else, which the compiler keeps in line on every
    // target (on ppc64el it would otherwise call a block's mask). It loads the block again
    // rather than be handed the test's vectors, which would have to be kept for it.
    template <class Test>
    [[gnu::noinline]] static std::uint64_t bits_where(const char* p, Test test) {
        const quarters q = load(p);
        lane matched[4];
        for (int k = 0; k < 4; ++k) matched[k] = as_lane(test(q.v[k]));
        return bits_of(matched);
    }

    // Most blocks of a long run match nowhere: one test of them all spares making the mask.
    template <class Test>
    [[gnu::always_inline]] static std::uint64_t mask(const char* p, Test test) {
        const quarters q = load(p);
        lane any{};
        for (int k = 0; k < 4; ++k) any |= as_lane(test(q.v[k]));
        return any_set(any) ? bits_where(p, test) : 0;
    }

    [[gnu::always_inline]] static std::uint64_t newline(const char* p) {
        return mask(p, [](lane v) { return is(v, '\n'); });
    }
    [[gnu::always_inline]] static std::uint64_t other_than_zero(const char* p) {
        return mask(p, [](lane v) { return ~is(v, '0'); });
    }
    [[gnu::always_inline]] static std::uint64_t other_than_digit(const char* p) {
        return mask(p, [](lane v) { return above(static_cast<lane>(v - '0'), 9); });
    }
    static blank_masks blanks(const char* p) {
        return {
            mask(p, [](lane v) { return ~(is(v, ' ') | is(v, '\t') | is(v, '\n') | is(v, '\r')); }),
            mask(p, [](lane v) { return is(v, '\n'); }),
            mask(p, [](lane v) { return is(v, '\r'); })};
    }

    // A step's carriage returns with no newline right after them: the newline vector one byte
    // on is made of this one and the next, already in registers; the step's last byte waits.
    struct crlf_walk {
        lane v;
        lane newline;

        static crlf_walk at(const char* p) {
            const lane v = load_lane(p);
            return {v, is(v, '\n')};
        }
        // The lone carriage returns of `v`; then on to the vector at `next`, unless `last`.
        lane lone_cr_then_step(const char* next, bool last) {
            const crlf_walk after = last ? crlf_walk{lane{}, ~lane{}} : at(next);
            const lane newline_after = __builtin_shufflevector(
                newline, after.newline, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
            const lane lone = is(v, '\r') & ~newline_after;
            *this = after;
            return lone;
        }
    };

    // Whether a step is plain, and its newlines where it is.
    struct tally {
        bool plain;
        std::uint64_t count;
    };

    // A step without carriage returns that is plain has none to wait. Made in one piece, so
    // that the compiler keeps it in registers.
    static plain_newlines ends_of(tally t, const char* p, bool crlf) {
        return {t.plain, t.count, p[0] == '\n', crlf && p[2 * block - 1] == '\r'};
    }

#if defined(__ARM_NEON)
    // A byte's class looked up in a table, one instruction on arm64: 16 for a space or tab (and
    // a carriage return where it may come before a newline), 17 for a newline, 0 for any other
    // byte, as for every byte past the table. Eight summed: a lane of plain bytes sums to at
    // least 128, one with another byte to at most 7 × 17, and the sum less 16 a byte is the
    // count of newlines.
    static constexpr unsigned plain_class = 16;
    static constexpr unsigned newline_class = 17;
#if defined(__aarch64__)
    static constexpr std::size_t table_first = 0;  // the table holds bytes 0 to 47
    struct class_bytes {
        unsigned char at[48];
    };
#else
    // ARMv7's tables hold at most 32 bytes: this one starts at the tab and ends at the space,
    // 24 bytes, which is three registers rather than four.
    static constexpr std::size_t table_first = '\t';
    struct class_bytes {
        unsigned char at[24];
    };
#endif
    static constexpr class_bytes classes_of(bool crlf) {
        class_bytes c{};
        c.at['\t' - table_first] = plain_class;
        c.at[' ' - table_first] = plain_class;
        c.at['\n' - table_first] = newline_class;
        if (crlf) c.at['\r' - table_first] = plain_class;
        return c;
    }
    static constexpr class_bytes lf_classes = classes_of(false);
    static constexpr class_bytes crlf_classes = classes_of(true);

#if defined(__aarch64__)
    using class_sums = uint8x16_t;

    static uint8x16x3_t table_of(const class_bytes& c) {
        return {{vld1q_u8(c.at), vld1q_u8(c.at + 16), vld1q_u8(c.at + 32)}};
    }
    static void add_classes(class_sums& sums, const uint8x16x3_t& table, uint8x16_t v) {
        sums = vaddq_u8(sums, vqtbl3q_u8(table, v));
    }
    static tally summed(class_sums sums) {
        return {vminvq_u8(sums) >= 8 * plain_class, vaddlvq_u8(sums) - 2 * block * plain_class};
    }
#else
    // ARMv7 looks up 8 bytes at a time, into halves summed apart, and reduces in pairs alone.
    using class_sums = uint8x8x2_t;

    static uint8x8x3_t table_of(const class_bytes& c) {
        return {{vld1_u8(c.at), vld1_u8(c.at + 8), vld1_u8(c.at + 16)}};
    }
    static void add_classes(class_sums& sums, const uint8x8x3_t& table, uint8x16_t v) {
        const uint8x16_t index = vsubq_u8(v, vdupq_n_u8(table_first));
        sums.val[0] = vadd_u8(sums.val[0], vtbl3_u8(table, vget_low_u8(index)));
        sums.val[1] = vadd_u8(sums.val[1], vtbl3_u8(table, vget_high_u8(index)));
    }
    static tally summed(class_sums sums) {
        uint8x8_t least = vmin_u8(sums.val[0], sums.val[1]);
        for (int k = 0; k < 3; ++k) least = vpmin_u8(least, least);
        uint16x4_t total = vpaddl_u8(sums.val[0]);
        total = vpadal_u8(total, sums.val[1]);
        for (int k = 0; k < 2; ++k) total = vpadd_u16(total, total);
        return {vget_lane_u8(least, 0) >= 8 * plain_class,
                vget_lane_u16(total, 0) - 2 * block * plain_class};
    }
#endif

    // A block's bytes four ways apart, as vld4 loads them: vector j holds the bytes 4i + j. The
    // sums take the bytes in any order, and the byte after each byte of vectors 0 to 2 is in
    // the next vector, after vector 3's in vector 0 one place on: one shift for four vectors.
    static uint8x16x4_t load_fourths(const char* p) {
        return vld4q_u8(reinterpret_cast<const std::uint8_t*>(p));
    }

    static plain_newlines plain_step(const char* p) {
        const auto table = table_of(lf_classes);
        class_sums sums{};
        for (std::size_t half = 0; half < 2; ++half) {
            const uint8x16x4_t fourths = load_fourths(p + block * half);
            for (const uint8x16_t v : fourths.val) add_classes(sums, table, v);
        }
        return ends_of(summed(sums), p, false);
    }

    // A block's classes, where a lone carriage return looks up all ones, past the table. Of
    // the next block only its first byte is needed, whether a newline (lane 0 of `next`): the
    // step's last byte waits, as if a newline came after it.
    template <class Table>
    static void add_crlf_block(class_sums& sums, const Table& table, const char* p,
                               uint8x16_t next) {
        const uint8x16x4_t fourths = load_fourths(p);
        uint8x16_t newlines[4];
        for (int j = 0; j < 4; ++j) newlines[j] = vceqq_u8(fourths.val[j], vdupq_n_u8('\n'));
        for (int j = 0; j < 4; ++j) {
            const uint8x16_t after = j < 3 ? newlines[j + 1] : vextq_u8(newlines[0], next, 1);
            const uint8x16_t lone = vbicq_u8(vceqq_u8(fourths.val[j], vdupq_n_u8('\r')), after);
            add_classes(sums, table, vorrq_u8(fourths.val[j], lone));
        }
    }
    static plain_newlines plain_crlf_step(const char* p) {
        const auto table = table_of(crlf_classes);
        class_sums sums{};
        const auto* later_first = reinterpret_cast<const std::uint8_t*>(p + block);
        add_crlf_block(sums, table, p, vceqq_u8(vld1q_dup_u8(later_first), vdupq_n_u8('\n')));
        add_crlf_block(sums, table, p + block, vdupq_n_u8(0xff));
        return ends_of(summed(sums), p, true);
    }
#elif defined(__VSX__)
    // vpermxor looks up a byte's two halves in a table each and gives their exclusive or: here
    // the top halves of the two entries are equal for a space, a tab and a newline (and a
    // carriage return where it may come before a newline) alone, so those bytes' classes are
    // below 16, and the newline's is 1. Summed with saturation, a lane with another byte stays
    // at 16 or more. The tables are indexed by the complement of a half, and the instruction
    // is given the complement of the bytes: on ppc64el the compiler complements them again for
    // the instruction's own order of elements, and the two complements cancel.
    static constexpr lane by_high = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                     0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x80, 0x10};
    static constexpr lane lf_by_low = {0x40, 0x40, 0x40, 0x40, 0x40, 0x11, 0x10, 0x40,
                                       0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x20};
    static constexpr lane crlf_by_low = {0x40, 0x40, 0x10, 0x40, 0x40, 0x11, 0x10, 0x40,
                                         0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x20};
    static lane classes(lane by_low, lane v) { return vec_permxor(by_high, by_low, ~v); }
    static constexpr lane odd_class = {16, 16, 16, 16, 16, 16, 16, 16,
                                       16, 16, 16, 16, 16, 16, 16, 16};

    static tally summed(lane sum) { return {vec_all_lt(sum, odd_class) != 0, sum_of_bytes(sum)}; }
    static plain_newlines plain_step(const char* p) {
        lane sum{};
        for (std::size_t k = 0; k < 8; ++k) {
            sum = vec_adds(sum, classes(lf_by_low, load_lane(p + 16 * k)));
        }
        return ends_of(summed(sum), p, false);
    }
    // A lone carriage return is looked up as all ones, another byte's class.
    static plain_newlines plain_crlf_step(const char* p) {
        lane sum{};
        crlf_walk walk = crlf_walk::at(p);
        for (std::size_t k = 0; k < 8; ++k) {
            const lane v = walk.v;
            const lane lone = walk.lone_cr_then_step(p + 16 * (k + 1), k == 7);
            sum = vec_adds(sum, classes(crlf_by_low, v | lone));
        }
        return ends_of(summed(sum), p, true);
    }
#elif defined(__VX__)
    // One instruction finds the bytes that are none of up to sixteen: here the blanks, and a
    // carriage return where it may come before a newline.
    static constexpr lane lf_plain = {' ', '\t', '\n', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ',  ' ',  ' ', ' ', ' ', ' ', ' '};
    static constexpr lane crlf_plain = {' ', '\t', '\n', '\r', ' ', ' ', ' ', ' ',
                                        ' ', ' ',  ' ',  ' ',  ' ', ' ', ' ', ' '};

    // The byte counters summed across the vector, in two steps of the unit's own.
    using words = __vector unsigned int;
    static tally counted(lane odd, lane counts) {
        const __vector unsigned long long sums = vec_sum2(vec_sum4(counts, lane{}), words{});
        return {!any_set(odd), sums[0] + sums[1]};
    }
    static plain_newlines plain_step(const char* p) {
        lane odd{};
        lane counts{};
        for (std::size_t k = 0; k < 8; ++k) {
            const lane v =
                vec_xl(static_cast<long>(16 * k), reinterpret_cast<const unsigned char*>(p));
            odd |= as_lane(vec_find_any_ne(v, lf_plain));
            counts -= is(v, '\n');
        }
        return ends_of(counted(odd, counts), p, false);
    }
    static plain_newlines plain_crlf_step(const char* p) {
        lane odd{};
        lane counts{};
        crlf_walk walk = crlf_walk::at(p);
        for (std::size_t k = 0; k < 8; ++k) {
            const lane v = walk.v;
            counts -= walk.newline;
            odd |= as_lane(vec_find_any_ne(v, crlf_plain)) |
                   walk.lone_cr_then_step(p + 16 * (k + 1), k == 7);
        }
        return ends_of(counted(odd, counts), p, true);
    }
#else
    // The newlines counted in byte counters and summed by one multiply: no mask to make.
    static plain_newlines plain_step(const char* p) {
        lane odd{};
        lane counts{};
        for (std::size_t k = 0; k < 8; ++k) {
            const lane v = load_lane(p + 16 * k);
            const lane newline = is(v, '\n');
            odd |= ~(is(v, ' ') | is(v, '\t') | newline);
            counts -= newline;
        }
        return ends_of({!any_set(odd), sum_of_bytes(counts)}, p, false);
    }
    static plain_newlines plain_crlf_step(const char* p) {
        lane odd{};
        lane counts{};
        crlf_walk walk = crlf_walk::at(p);
        for (std::size_t k = 0; k < 8; ++k) {
            const lane v = walk.v;
            const lane newline = walk.newline;
            odd |= ~(is(v, ' ') | is(v, '\t') | is(v, '\r') | newline) |
                   walk.lone_cr_then_step(p + 16 * (k + 1), k == 7);
            counts -= newline;
        }
        return ends_of({!any_set(odd), sum_of_bytes(counts)}, p, true);
    }
#endif
};

}  // namespace quendral::byte_scan
