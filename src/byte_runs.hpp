#pragma once
// The long runs of like bytes that the reader meets: a run of blanks and line ends (a gigabyte
// of blank lines), the text skipped up to a newline, the digits of a value of millions of
// digits (digit_run.hpp), and the zeros after its kept digits.
//
// A run is measured byte by byte for its first `short_run` bytes, so that the runs of ordinary
// lines, a byte or two long, never pay for a call to the block scanner (block_scanner.hpp);
// then a 64-byte block at a time while whole blocks are in view; then byte by byte again, up
// to the end of the bytes in view and never past it.

#include <cstddef>
#include <string_view>

#include "byte_scan/block_scanner.hpp"

namespace quendral {

inline constexpr std::size_t short_run = 16;

// The blocks and the tail of a run that has gone on for `at` bytes; kept out of line, so that
// the short runs of ordinary lines inline only the loop below.
template <class StopClass>
[[gnu::noinline]] std::size_t bytes_before_from(std::string_view bytes, std::size_t at,
                                                StopClass stop_class,
                                                byte_scan::loop_set::scan blocks) {
    at += blocks(bytes.data() + at, bytes.size() - at);
    while (at < bytes.size() && !stop_class(static_cast<unsigned char>(bytes[at]))) ++at;
    return at;
}

// The number of bytes before the first one in `stop_class` (an unsigned char in, true out);
// `which` names the block scanner's loop for the same class.
template <class StopClass>
std::size_t bytes_before(std::string_view bytes, StopClass stop_class,
                         byte_scan::loop_set::scan byte_scan::loop_set::*which) {
    std::size_t at = 0;
    while (at < bytes.size() && at < short_run &&
           !stop_class(static_cast<unsigned char>(bytes[at]))) {
        ++at;
    }
    if (at < short_run) return at;
    return bytes_before_from(bytes, at, stop_class, byte_scan::active_loops().*which);
}

inline std::size_t bytes_before_newline(std::string_view bytes) {
    return bytes_before(
        bytes, [](unsigned c) { return c == '\n'; }, &byte_scan::loop_set::before_newline);
}

// Whole blocks of blanks and line ends at the start of `bytes`, counting the newlines; the
// rest of the run, fewer bytes than a block, is left to the caller, byte by byte.
inline byte_scan::blank_run leading_blanks(std::string_view bytes) {
    return byte_scan::active_loops().blanks(bytes.data(), bytes.size());
}

}  // namespace quendral
