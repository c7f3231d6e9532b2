#pragma once
// The block scanner: every long run of like bytes that the reader meets is measured here. That
// is a run of blanks and line ends (a gigabyte of blank lines), the text skipped up to a
// newline, the digits of a value of millions of digits (digit_run.hpp), and the zeros after its
// kept digits.
//
// A run is measured byte by byte for its first `short_run` bytes, so that the runs of ordinary
// lines, a byte or two long, never pay for a block test; then a block of 128 bytes at a time
// while whole blocks pass; then byte by byte again. A block is eight 16-byte vectors, compared
// with the vector extensions of GCC and clang, which lower them to whatever vector instructions
// the target has (SSE2 on every x86-64, NEON on AArch64) or else to word-wide integer code.
// Each byte class is written once, for a byte and a vector alike.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quendral::byte_scan {

// Sixteen bytes: the width of the vector registers that every 64-bit target has.
using lane = unsigned char __attribute__((vector_size(16)));
inline constexpr std::size_t lane_bytes = sizeof(lane);
// Eight lanes are as many as stay in the registers, and enough to keep every vector unit busy
// while the test that ends a block waits on their result.
inline constexpr std::size_t lanes_per_block = 8;
inline constexpr std::size_t block = lane_bytes * lanes_per_block;

inline lane load(const char* bytes) {
    lane v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// A comparison of lanes as a lane: all ones in each byte that matched, zeros elsewhere.
template <class Mask>
lane as_lane(Mask m) {
    return std::bit_cast<lane>(m);
}

inline std::uint64_t word(lane v, std::size_t index) {
    std::uint64_t w[2];
    std::memcpy(w, &v, sizeof w);
    return w[index];
}

inline bool any_set(lane v) { return (word(v, 0) | word(v, 1)) != 0; }

// The index of the first (lowest-addressed) nonzero byte of `v`, which has one.
inline std::size_t first_set(lane v) {
    const auto in_word = [](std::uint64_t w) -> std::size_t {
        if constexpr (std::endian::native == std::endian::little) {
            return static_cast<std::size_t>(std::countr_zero(w)) / 8;
        } else {
            return static_cast<std::size_t>(std::countl_zero(w)) / 8;
        }
    };
    return word(v, 0) != 0 ? in_word(word(v, 0)) : 8 + in_word(word(v, 1));
}

// The index of the last nonzero byte of `v`, which has one.
inline std::size_t last_set(lane v) {
    const auto in_word = [](std::uint64_t w) -> std::size_t {
        if constexpr (std::endian::native == std::endian::little) {
            return 7 - static_cast<std::size_t>(std::countl_zero(w)) / 8;
        } else {
            return 7 - static_cast<std::size_t>(std::countr_zero(w)) / 8;
        }
    };
    return word(v, 1) != 0 ? 8 + in_word(word(v, 1)) : in_word(word(v, 0));
}

// The sum of the sixteen byte counters of `counts`.
inline std::uint64_t sum_of_bytes(lane counts) {
    constexpr std::uint64_t even_bytes = 0x00ff'00ff'00ff'00ff;
    constexpr std::uint64_t low_shorts = 0x0001'0001'0001'0001;
    // Pairs of bytes into shorts first: the sum of all sixteen needs twelve bits.
    const std::uint64_t shorts =
        (word(counts, 0) & even_bytes) + ((word(counts, 0) >> 8) & even_bytes) +
        (word(counts, 1) & even_bytes) + ((word(counts, 1) >> 8) & even_bytes);
    return (shorts * low_shorts) >> 48;
}

// Whether the block at `at` is all spaces, tabs and newlines, or with `with_crlf` also carriage
// returns directly before a newline (the byte after the block must then be in view); either
// way `newlines` gets minus the number of newlines in each byte position.
template <bool with_crlf>
bool blank_block(const char* at, lane& newlines) {
    lane other{};
    newlines = lane{};
    for (std::size_t k = 0; k < lanes_per_block; ++k) {
        const lane c = load(at + k * lane_bytes);
        const lane newline = as_lane(c == '\n');
        newlines += newline;
        lane blank = as_lane(c == ' ') | as_lane(c == '\t') | newline;
        if constexpr (with_crlf) {
            blank |= as_lane(c == '\r') & as_lane(load(at + k * lane_bytes + 1) == '\n');
        }
        other |= ~blank;
    }
    return !any_set(other);
}

}  // namespace quendral::byte_scan

namespace quendral {

inline constexpr std::size_t short_run = 16;

// The complement of a byte class's answer, for a byte or a lane.
inline bool outside(bool in_class) { return !in_class; }
template <class Mask>
byte_scan::lane outside(Mask in_class) {
    return ~byte_scan::as_lane(in_class);
}

// The blocks and the tail of a run that has gone on for `short_run` bytes; kept out of line, so
// that the short runs of ordinary lines inline only the loop below.
template <class StopClass>
[[gnu::noinline]] std::size_t bytes_before_from(std::string_view bytes, std::size_t at,
                                                StopClass stop_class) {
    using namespace byte_scan;
    while (bytes.size() - at >= block) {
        lane stopped[lanes_per_block];
        lane any{};
        for (std::size_t k = 0; k < lanes_per_block; ++k) {
            stopped[k] = as_lane(stop_class(load(bytes.data() + at + k * lane_bytes)));
            any |= stopped[k];
        }
        if (!any_set(any)) {
            at += block;
            continue;
        }
        for (std::size_t k = 0;; ++k, at += lane_bytes) {
            if (any_set(stopped[k])) return at + first_set(stopped[k]);
        }
    }
    while (at < bytes.size() && !stop_class(static_cast<unsigned char>(bytes[at]))) ++at;
    return at;
}

// The number of bytes before the first one in `stop_class`: a byte (as an unsigned char) or a
// lane in, true or a lane's comparison out.
template <class StopClass>
std::size_t bytes_before(std::string_view bytes, StopClass stop_class) {
    std::size_t at = 0;
    while (at < bytes.size() && at < short_run &&
           !stop_class(static_cast<unsigned char>(bytes[at]))) {
        ++at;
    }
    return at < short_run ? at : bytes_before_from(bytes, at, stop_class);
}

inline std::size_t bytes_before_newline(std::string_view bytes) {
    return bytes_before(bytes, [](auto c) { return c == '\n'; });
}

// Whole blocks of blanks and line ends at the start of some bytes.
struct blank_blocks {
    std::size_t length;         // a multiple of `byte_scan::block`
    std::uint64_t newlines;     // how many of them are newlines
    std::size_t after_newline;  // the index just past the last newline, when there is one
};

// Spaces, tabs and line ends, a whole block at a time, counting the newlines. A block is only
// taken with the byte after it in view, which tells whether a carriage return at its end ends
// a line; the rest of the run is left to the caller, byte by byte.
inline blank_blocks leading_blank_blocks(std::string_view bytes) {
    using namespace byte_scan;
    // A block adds at most `lanes_per_block` to each byte counter; folding them often enough
    // keeps every counter below 256.
    constexpr std::size_t blocks_per_fold = 255 / lanes_per_block;
    blank_blocks run{0, 0, 0};
    lane counts{};
    std::size_t unfolded = 0;
    lane newlines;
    const auto take_block = [&] {
        counts -= newlines;
        if (++unfolded == blocks_per_fold) {
            run.newlines += sum_of_bytes(counts);
            counts = lane{};
            unfolded = 0;
        }
        run.length += block;
    };
    const auto block_in_view = [&] { return bytes.size() - run.length > block; };
    while (block_in_view() && blank_block<false>(bytes.data() + run.length, newlines)) {
        take_block();
    }
    // Testing for CR LF costs more, so it starts only at the first block that needs it; a
    // file that has one line end in CR LF is likely to have them all.
    while (block_in_view() && blank_block<true>(bytes.data() + run.length, newlines)) {
        take_block();
    }
    run.newlines += sum_of_bytes(counts);
    if (run.newlines != 0) {
        // The last newline, looked for backwards a lane at a time.
        std::size_t from = run.length;
        for (;;) {
            from -= lane_bytes;
            const lane newline = as_lane(load(bytes.data() + from) == '\n');
            if (any_set(newline)) {
                run.after_newline = from + last_set(newline) + 1;
                break;
            }
        }
    }
    return run;
}

}  // namespace quendral
