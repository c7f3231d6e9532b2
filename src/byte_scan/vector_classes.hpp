#pragma once
// The block scanner's byte classes in 16-byte vectors of the GCC and clang vector extensions,
// four to a block: the compiler makes them of whatever vector unit the file is compiled for.
// They are the portable variant where the target's baseline has one (portable.cpp), and the
// variants that a target has only at run time, each compiled in a file of its own with its
// own flags (neon.cpp, zvector.cpp). Every function is a member of a template over the
// variant, so that no two of those files share a copy of anything (block_loops.hpp).

#include <cstring>

#include "block_loops.hpp"

namespace quendral::byte_scan {

template <variant V>
struct vector_classes {
    static constexpr variant owner = V;

    using lane = unsigned char __attribute__((vector_size(16)));

    template <class Comparison>
    static lane as_lane(Comparison matched) {
        lane v;
        std::memcpy(&v, &matched, sizeof v);
        return v;
    }

    static lane load_lane(const char* p) {
        lane v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    static bool any_set(lane v) {
        std::uint64_t half[2];
        std::memcpy(half, &v, sizeof half);
        return (half[0] | half[1]) != 0;
    }

    static constexpr std::uint64_t sum_into_top = 0x0101'0101'0101'0101;

    // The bytes of a comparison (all ones where it matched) as bits in memory order. Each byte of
    // a half gets its own bit, so the sum of a half's bytes is their union, and one multiply sums
    // them into its top byte, whatever the byte order of the target.
    static std::uint64_t bits_of(lane matched) {
        constexpr lane weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const lane weighted = matched & weights;
        std::uint64_t half[2];
        std::memcpy(half, &weighted, sizeof half);
        return (half[0] * sum_into_top) >> 56 | ((half[1] * sum_into_top) >> 56) << 8;
    }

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

    // Most blocks of a long run match nowhere: one test of them all spares the multiplies.
    template <class Test>
    static std::uint64_t mask(const quarters& q, Test test) {
        lane matched[4];
        lane any{};
        for (int k = 0; k < 4; ++k) {
            matched[k] = as_lane(test(q.v[k]));
            any |= matched[k];
        }
        if (!any_set(any)) return 0;
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= bits_of(matched[k]) << (16 * k);
        return bits;
    }

    static std::uint64_t newline(const char* p) {
        return mask(load(p), [](lane v) { return v == '\n'; });
    }
    static std::uint64_t other_than_zero(const char* p) {
        return mask(load(p), [](lane v) { return v != '0'; });
    }
    static std::uint64_t other_than_digit(const char* p) {
        return mask(load(p), [](lane v) { return static_cast<lane>(v - '0') > 9; });
    }
    static blank_masks blanks(const char* p) {
        const quarters q = load(p);
        return {
            mask(q, [](lane v) { return (v != ' ') & (v != '\t') & (v != '\n') & (v != '\r'); }),
            mask(q, [](lane v) { return v == '\n'; }), mask(q, [](lane v) { return v == '\r'; })};
    }
    // The newlines counted in byte counters and summed by one multiply: no mask to make.
    static plain_newlines plain_step(const char* p) {
        lane odd{};
        lane counts{};
        unsigned char leading = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            const lane v = load_lane(p + 16 * k);
            const lane newline = as_lane(v == '\n');
            if (k == 0) leading = newline[0];
            odd |= as_lane((v != ' ') & (v != '\t')) & ~newline;
            counts -= newline;
        }
        return {!any_set(odd), sum_of_bytes(counts), leading != 0};
    }
    // A carriage return passes where the newline vector one byte on has it: that vector is
    // made of this one and the next, already in registers; the step's last byte waits.
    static plain_newlines plain_crlf_step(const char* p) {
        lane odd{};
        lane counts{};
        lane v = load_lane(p);
        lane newline = as_lane(v == '\n');
        const bool leading = newline[0] != 0;
        for (std::size_t k = 1; k <= 8; ++k) {
            const lane next = k < 8 ? load_lane(p + 16 * k) : lane{};
            const lane next_newline = k < 8 ? as_lane(next == '\n') : ~lane{};
            const lane newline_after = __builtin_shufflevector(
                newline, next_newline, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
            const lane crlf = as_lane(v == '\r') & newline_after;
            odd |= as_lane((v != ' ') & (v != '\t')) & ~newline & ~crlf;
            counts -= newline;
            if (k == 8) break;
            v = next;
            newline = next_newline;
        }
        return {!any_set(odd), sum_of_bytes(counts), leading, v[15] == '\r'};
    }
};

}  // namespace quendral::byte_scan
