#pragma once
// A forward-only view of the pair file through one fixed buffer.
//
// Memory stays the same whatever the size of a line, a value or the file: the stream holds
// `buffer_size` bytes at most and never looks back. It keeps the position that diagnostics
// name (a 1-based line and column) and remembers a failed read, which then looks like the end
// of the input to the reader and is told apart through `read_errno()`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "byte_scan/generic/block_loops.hpp"
#include "byte_source.hpp"

namespace quendral {

struct text_position {
    std::uint64_t line;    // 1-based
    std::uint64_t column;  // 1-based, in bytes

    friend bool operator==(const text_position&, const text_position&) = default;
};

class pair_stream {
public:
    // Larger reads make a large file cheaper to read, but the whole buffer adds to the peak
    // resident size, which is to stay within 1 MiB: this is the largest size that keeps it
    // there with room to spare (BENCHMARKS.md, "The read size").
    static constexpr std::size_t buffer_size = std::size_t{64} * 1024;
    static constexpr int end = -1;  // what peek() gives past the last byte

    explicit pair_stream(byte_source& source) : source_(source) {}

    // The byte `ahead` places past the position (0 or 1), as an unsigned char, or `end`.
    int peek(std::size_t ahead = 0) {
        if (next_ + ahead < limit_) return static_cast<unsigned char>(buffer_[next_ + ahead]);
        return refill(ahead + 1) ? static_cast<unsigned char>(buffer_[next_ + ahead]) : end;
    }

    // Steps over `n` bytes already seen with peek(), none of them a newline.
    void advance(std::size_t n = 1) { next_ += n; }

    // The bytes buffered at the position, refilled when none are; empty only at the end.
    std::span<const char> window();

    // Steps over the newline at the position (already seen with peek()).
    void take_newline();

    // Skips spaces, tabs and line ends (a newline, or a carriage return directly before one).
    void skip_blanks_and_line_ends();

    // Skips everything up to and including the next newline, or to the end of the input; either
    // way the position ends up on the next line.
    void skip_rest_of_line();

    [[nodiscard]] text_position position() const;
    [[nodiscard]] std::uint64_t line() const { return line_; }

    // The errno of a failed read, or 0; after a failure the stream stays at its end.
    [[nodiscard]] int read_errno() const { return read_errno_; }

private:
    // Makes at least `wanted` bytes available at the position unless the input ends first.
    bool refill(std::size_t wanted);

    // Skips whole blocks of blanks and line ends among the buffered bytes, counting lines.
    void skip_blank_blocks();

    byte_source& source_;
    std::size_t next_ = 0;             // index of the next unread byte in buffer_
    std::size_t limit_ = 0;            // index one past the last buffered byte
    std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    std::uint64_t line_ = 1;
    std::uint64_t line_offset_ = 0;  // file offset of the current line's first byte
    int read_errno_ = 0;
    bool at_end_ = false;
    // Left unset but for the bytes from the limit to the next word boundary, which each refill
    // zeroes: the block scanner may read the rest of the aligned words around the bytes it is
    // shown (byte_scan/generic/block_loops.hpp), and so reads only bytes a read or a refill
    // wrote. Aligned to a word, and a whole number of words long, so that it never reaches
    // past the buffer.
    static constexpr std::size_t buffer_alignment = 16;
    static_assert(buffer_alignment % byte_scan::read_alignment == 0 &&
                      buffer_size % byte_scan::read_alignment == 0,
                  "the block scanner may read whole aligned words around its view");
    alignas(buffer_alignment) std::array<char, buffer_size> buffer_;
};

}  // namespace quendral
