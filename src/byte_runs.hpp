#pragma once
// Lengths of runs of like bytes, for the inputs that make a run long: a value of millions of
// digits, a megabyte of blank lines.
//
// A run is measured byte by byte for its first few bytes, then a block of `run_block` bytes at
// a time while whole blocks pass, then byte by byte again. The block test looks at every byte
// of the block with no early exit, which is what lets the compiler turn it into vector
// compares; a byte-by-byte loop with an exit at the first miss runs several times slower on
// long runs. Short runs never pay for a block test.

#include <cstddef>
#include <string_view>

namespace quendral {

inline constexpr std::size_t run_block = 128;
static_assert(run_block <= 255, "a block's count of bytes must fit in an unsigned char");

inline bool is_digit_byte(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The number of leading bytes of `bytes` for which `in_run` holds.
template <class Predicate>
std::size_t leading_run(std::string_view bytes, Predicate in_run) {
    // Most runs are short, and a block test would only cost them time.
    constexpr std::size_t bytes_before_blocks = 16;
    std::size_t at = 0;
    while (at < bytes.size() && at < bytes_before_blocks && in_run(bytes[at])) ++at;
    if (at < bytes_before_blocks) return at;
    while (bytes.size() - at >= run_block) {
        // Counting the hits is cheaper in vector code than or-ing together the misses.
        unsigned char hits = 0;
        for (std::size_t k = 0; k < run_block; ++k) {
            hits = static_cast<unsigned char>(hits + in_run(bytes[at + k]));
        }
        if (hits != run_block) break;
        at += run_block;
    }
    while (at < bytes.size() && in_run(bytes[at])) ++at;
    return at;
}

inline std::size_t digit_run_length(std::string_view bytes) {
    return leading_run(bytes, is_digit_byte);
}

inline std::size_t zero_run_length(std::string_view digits) {
    return leading_run(digits, [](char c) { return c == '0'; });
}

}  // namespace quendral
