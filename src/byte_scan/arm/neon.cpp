// The block scanner in NEON's 16-byte vectors: arm64's baseline has them; armhf's (ARMv7 with
// VFP) has not, so there this file alone is compiled for NEON (CMakeLists.txt), and is chosen
// where the kernel says the processor has it (HWCAP_ARM_NEON). Where the vector extensions
// leave NEON's own instructions unused, the classes use them: a table lookup that tells a
// blank from any other byte in one instruction, and a reduction across a vector in place of
// moving its halves to general registers.

#include <arm_neon.h>

#include "byte_scan/generic/vector_lanes.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(in_tests(variant::neon) && runs_on(variant::neon, compiled_features),
              "arm/neon.cpp: its flags must give NEON (__ARM_NEON), which its row needs "
              "(src/byte_scan/CMakeLists.txt)");

namespace {

// A byte's class looked up in a table, one instruction on arm64: 16 for a space or tab (and
// a carriage return where it may come before a newline), 17 for a newline, 0 for any other
// byte, as for every byte past the table. Eight summed: a lane of plain bytes sums to at
// least 128, one with another byte to at most 7 × 17, and the sum less 16 a byte is the
// count of newlines.
constexpr unsigned plain_class = 16;
constexpr unsigned newline_class = 17;
#if defined(__aarch64__)
constexpr std::size_t table_first = 0;  // the table holds bytes 0 to 47
struct class_bytes {
    unsigned char at[48];
};
#else
// ARMv7's tables hold at most 32 bytes: this one starts at the tab and ends at the space,
// 24 bytes, which is three registers rather than four.
constexpr std::size_t table_first = '\t';
struct class_bytes {
    unsigned char at[24];
};
#endif
constexpr class_bytes classes_of(bool crlf) {
    class_bytes c{};
    c.at['\t' - table_first] = plain_class;
    c.at[' ' - table_first] = plain_class;
    c.at['\n' - table_first] = newline_class;
    if (crlf) c.at['\r' - table_first] = plain_class;
    return c;
}
constexpr class_bytes lf_classes = classes_of(false);
constexpr class_bytes crlf_classes = classes_of(true);

struct neon_classes : vector_lanes<neon_classes> {
    static constexpr variant owner = variant::neon;

    static uint8x16_t neon(lane v) {
        uint8x16_t n;
        std::memcpy(&n, &v, sizeof n);
        return n;
    }

    static lane is(lane v, unsigned char c) { return as_lane(vceqq_u8(neon(v), vdupq_n_u8(c))); }
    static lane above(lane v, unsigned char c) { return as_lane(vcgtq_u8(neon(v), vdupq_n_u8(c))); }

#if defined(__aarch64__)
    static bool any_set(lane v) { return vmaxvq_u8(neon(v)) != 0; }
#else
    // ARMv7 reduces only in pairs: the words of the two halves, then of what is left.
    static bool any_set(lane v) {
        const uint32x4_t words = vreinterpretq_u32_u8(neon(v));
        uint32x2_t most = vpmax_u32(vget_low_u32(words), vget_high_u32(words));
        most = vpmax_u32(most, most);
        return vget_lane_u32(most, 0) != 0;
    }
#endif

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
#else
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
#endif

#if defined(__aarch64__)
    using class_sums = uint8x16_t;

    static uint8x16x3_t table_of(const class_bytes& c) {
        return {{ vld1q_u8(c.at), vld1q_u8(c.at + 16), vld1q_u8(c.at + 32) }};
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
};

}  // namespace

template <>
loop_set loops_for<variant::neon>() {
    return block_loops<neon_classes>::set();
}

}  // namespace quendral::byte_scan
