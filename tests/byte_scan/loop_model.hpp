#pragma once
// The byte-by-byte model of the block scanner's loops (block_loops.hpp), and the loops in use
// held to it over a view: for the tests that try them at every position and at every skew.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_scan/block_scanner.hpp"

namespace quendral::byte_scan::model {

inline std::size_t whole_blocks(std::size_t size) { return size / block * block; }

// The model of each loop: the first byte of its class among the whole blocks, byte by byte.
template <class Stop>
std::size_t before(std::string_view bytes, Stop stop) {
    const std::size_t end = whole_blocks(bytes.size());
    std::size_t at = 0;
    while (at < end && !stop(static_cast<unsigned char>(bytes[at]))) ++at;
    return at;
}

// Blanks and line ends among the whole blocks: a carriage return belongs only with its newline
// next, in view (which may be the byte just past the whole blocks).
inline blank_run blanks(std::string_view bytes) {
    const std::size_t end = whole_blocks(bytes.size());
    blank_run run{0, 0, 0};
    for (; run.length < end; ++run.length) {
        const std::size_t at = run.length;
        const char c = bytes[at];
        const bool crlf = c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (c != ' ' && c != '\t' && c != '\n' && !crlf) break;
        if (c == '\n') {
            ++run.newlines;
            run.after_newline = at + 1;
        }
    }
    return run;
}

inline bool is_digit(unsigned c) { return c - '0' < 10U; }

// What the loops in use say of `bytes` that the model does not, or "" where they agree.
inline std::string disagreement(std::string_view bytes) {
    const loop_set& loops = active_loops();
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    std::string found;
    const auto check = [&](const char* loop, std::uint64_t got, std::uint64_t expected) {
        if (got != expected) {
            found += std::string(loop) + " gives " + std::to_string(got) + ", not " +
                     std::to_string(expected) + "; ";
        }
    };
    check("before_newline", loops.before_newline(p, size),
          before(bytes, [](unsigned c) { return c == '\n'; }));
    check("before_other_than_zero", loops.before_other_than_zero(p, size),
          before(bytes, [](unsigned c) { return c != '0'; }));
    check("before_other_than_digit", loops.before_other_than_digit(p, size),
          before(bytes, [](unsigned c) { return !is_digit(c); }));
    const blank_run got = loops.blanks(p, size);
    const blank_run expected = blanks(bytes);
    check("blanks' length", got.length, expected.length);
    check("blanks' newlines", got.newlines, expected.newlines);
    if (expected.newlines != 0)
        check("blanks' last line", got.after_newline, expected.after_newline);
    return found;
}

}  // namespace quendral::byte_scan::model
