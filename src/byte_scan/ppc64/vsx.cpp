// The block scanner in VSX's 16-byte vectors, which ppc64el's baseline (POWER8) has: the
// program's one vector variant there, beside none to choose.

#include <altivec.h>
// altivec.h makes these words keywords of its own, which C++ needs as they are.
#undef vector
#undef pixel
#undef bool

#include "byte_scan/generic/vector_lanes.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(in_tests(variant::vsx), "ppc64/vsx.cpp is built for ppc64el, whose baseline has VSX");

namespace {

struct vsx_classes : vector_lanes<vsx_classes> {
    static constexpr variant owner = variant::vsx;

    static lane is(lane v, unsigned char c) { return as_lane(vec_cmpeq(v, vec_splats(c))); }
    static lane above(lane v, unsigned char c) { return as_lane(vec_cmpgt(v, vec_splats(c))); }
    static bool any_set(lane v) { return vec_any_ne(v, lane{}) != 0; }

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
};

}  // namespace

template <>
loop_set loops_for<variant::vsx>() {
    return block_loops<vsx_classes>::set();
}

}  // namespace quendral::byte_scan
