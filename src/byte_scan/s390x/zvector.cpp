// The block scanner in the z13 vector facility's 16-byte vectors, for s390x, whose baseline
// (z196) is older than the facility: chosen where the kernel says the processor has it
// (HWCAP_S390_VXRS). This file alone is compiled for z13 (CMakeLists.txt).

#include <vecintrin.h>

#include "byte_scan/generic/vector_lanes.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(runs_on(variant::zvector, compiled_features),
              "s390x/zvector.cpp: its flags must give the vector facility (__VX__) that its row "
              "needs (src/byte_scan/CMakeLists.txt)");

namespace {

struct zvector_classes : vector_lanes<zvector_classes> {
    static constexpr variant owner = variant::zvector;

    static lane is(lane v, unsigned char c) { return as_lane(vec_cmpeq(v, vec_splats(c))); }
    static lane above(lane v, unsigned char c) { return as_lane(vec_cmpgt(v, vec_splats(c))); }
    static bool any_set(lane v) { return vec_any_ne(v, lane{}) != 0; }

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
};

}  // namespace

template <>
loop_set loops_for<variant::zvector>() {
    return block_loops<zvector_classes>::set();
}

}  // namespace quendral::byte_scan
