// The block scanner in the vector extensions' 16-byte vectors alone, over SSE2 on x86: built for
// the tests, which run it natively as the check of the unit-neutral lane layer
// (vector_lanes.hpp) that the other 16-byte variants are built on. The program takes SSE2 or
// wider there.

#include "byte_scan/generic/vector_lanes.hpp"
#include "byte_scan/variant_table.hpp"

namespace quendral::byte_scan {

static_assert(in_tests(variant::portable), "generic/portable.cpp is built for the x86 tests alone");

namespace {

struct portable_classes : vector_lanes<portable_classes> {
    static constexpr variant owner = variant::portable;

    static lane is(lane v, unsigned char c) { return as_lane(v == c); }
    static lane above(lane v, unsigned char c) { return as_lane(v > c); }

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
};

}  // namespace

template <>
loop_set loops_for<variant::portable>() {
    return block_loops<portable_classes>::set();
}

}  // namespace quendral::byte_scan
