#pragma once
// The unit-neutral layer of the block scanner's 16-byte variants: byte classes in 16-byte
// vectors of the GCC and clang vector extensions, four to a block, over a vector unit's own
// comparisons. A unit's classes (`Unit`, in its own folder: arm/, ppc64/, s390x/, and the
// extensions alone in portable.cpp) derive from vector_lanes<Unit>, and give it:
//   owner, the variant;
//   is(v, c) and above(v, c): all ones in each byte of `v` that is `c`, or that is above `c`;
//   plain_step(p) and plain_crlf_step(p) (block_loops.hpp);
// and, where the unit has a better way than the one here, any_set(v) and bits_of(matched).
// Each unit's type is of its file's unnamed namespace, so that no two files share a copy of
// anything here: each object has its own, which the linker cannot take for another's
// (block_loops.hpp).
//
// A comparison of vectors means different things under different compilers and modes: under
// clang's -faltivec-src-compat=xl, `v == c` on ppc64el is one scalar for the whole vector. So
// nothing here compares: a unit compares with its own instructions, and every result that
// becomes a lane passes through as_lane(), which takes only a vector of a lane's size.

#include <cstring>

#include "byte_scan/generic/block_loops.hpp"

namespace quendral::byte_scan {

template <class Unit>
struct vector_lanes {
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

    static bool any_set(lane v) {
        std::uint64_t half[2];
        std::memcpy(half, &v, sizeof half);
        return (half[0] | half[1]) != 0;
    }

    static constexpr lane bit_weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};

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

    // A block's mask, made where the test matched somewhere in it, out of line: the loops over
    // whole blocks are then the test and little else, which the compiler keeps in line on every
    // target (on ppc64el it would otherwise call a block's mask). It loads the block again
    // rather than be handed the test's vectors, which would have to be kept for it.
    template <class Test>
    [[gnu::noinline]] static std::uint64_t bits_where(const char* p, Test test) {
        const quarters q = load(p);
        lane matched[4];
        for (int k = 0; k < 4; ++k) matched[k] = as_lane(test(q.v[k]));
        return Unit::bits_of(matched);
    }

    // Most blocks of a long run match nowhere: one test of them all spares making the mask.
    template <class Test>
    [[gnu::always_inline]] static std::uint64_t mask(const char* p, Test test) {
        const quarters q = load(p);
        lane any{};
        for (int k = 0; k < 4; ++k) any |= as_lane(test(q.v[k]));
        return Unit::any_set(any) ? bits_where(p, test) : 0;
    }

    [[gnu::always_inline]] static std::uint64_t newline(const char* p) {
        return mask(p, [](lane v) { return Unit::is(v, '\n'); });
    }
    [[gnu::always_inline]] static std::uint64_t other_than_zero(const char* p) {
        return mask(p, [](lane v) { return ~Unit::is(v, '0'); });
    }
    [[gnu::always_inline]] static std::uint64_t other_than_digit(const char* p) {
        return mask(p, [](lane v) { return Unit::above(static_cast<lane>(v - '0'), 9); });
    }
    static blank_masks blanks(const char* p) {
        return {mask(p,
                     [](lane v) {
                         return ~(Unit::is(v, ' ') | Unit::is(v, '\t') | Unit::is(v, '\n') |
                                  Unit::is(v, '\r'));
                     }),
                mask(p, [](lane v) { return Unit::is(v, '\n'); }),
                mask(p, [](lane v) { return Unit::is(v, '\r'); })};
    }

    // A step's carriage returns with no newline right after them: the newline vector one byte
    // on is made of this one and the next, already in registers; the step's last byte waits.
    struct crlf_walk {
        lane v;
        lane newline;

        static crlf_walk at(const char* p) {
            const lane v = load_lane(p);
            return {v, Unit::is(v, '\n')};
        }
        // The lone carriage returns of `v`; then on to the vector at `next`, unless `last`.
        lane lone_cr_then_step(const char* next, bool last) {
            const crlf_walk after = last ? crlf_walk{lane{}, ~lane{}} : at(next);
            const lane newline_after = __builtin_shufflevector(
                newline, after.newline, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
            const lane lone = Unit::is(v, '\r') & ~newline_after;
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
};

}  // namespace quendral::byte_scan
