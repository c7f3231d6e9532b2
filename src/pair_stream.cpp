#include "pair_stream.hpp"

#include <cstring>

#include "byte_runs.hpp"

namespace quendral {

bool pair_stream::refill(std::size_t wanted) {
    // Keep the unread tail: a carriage return may need the byte after it.
    const std::size_t kept = limit_ - next_;
    if (next_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + next_, kept);
        buffer_offset_ += next_;
        next_ = 0;
        limit_ = kept;
    }
    while (limit_ < wanted && !at_end_) {
        const std::ptrdiff_t got = source_.read(std::span<char>(buffer_).subspan(limit_));
        if (got > 0) {
            limit_ += static_cast<std::size_t>(got);
        } else {
            at_end_ = true;
            if (got < 0) read_errno_ = static_cast<int>(-got);
        }
    }
    return limit_ >= wanted;
}

std::span<const char> pair_stream::window() {
    if (next_ == limit_) refill(1);
    return {buffer_.data() + next_, limit_ - next_};
}

void pair_stream::take_newline() {
    ++next_;
    ++line_;
    line_offset_ = buffer_offset_ + next_;
}

void pair_stream::skip_blank_blocks() {
    // A carriage return is a line end only with a newline after it, so a block is tested with
    // the byte that follows it in view.
    constexpr std::size_t block = run_block;
    std::size_t at = next_;
    std::size_t last_block_with_newline = 0;
    std::uint64_t newlines = 0;
    while (limit_ - at > block) {
        const char* const bytes = buffer_.data() + at;
        unsigned char blanks = 0;
        unsigned char block_newlines = 0;
        for (std::size_t k = 0; k < block; ++k) {
            // Bitwise operators, not && and ||: a branch in the body would keep it scalar.
            const char c = bytes[k];
            const bool newline = c == '\n';
            const bool crlf = (c == '\r') & (bytes[k + 1] == '\n');
            const bool blank = (c == ' ') | (c == '\t') | newline | crlf;
            blanks = static_cast<unsigned char>(blanks + blank);
            block_newlines = static_cast<unsigned char>(block_newlines + newline);
        }
        if (blanks != block) break;
        if (block_newlines != 0) {
            newlines += block_newlines;
            last_block_with_newline = at;
        }
        at += block;
    }
    if (newlines != 0) {
        std::size_t last_newline = last_block_with_newline + block - 1;
        while (buffer_[last_newline] != '\n') --last_newline;
        line_ += newlines;
        line_offset_ = buffer_offset_ + last_newline + 1;
    }
    next_ = at;
}

void pair_stream::skip_blanks_and_line_ends() {
    // Most runs are a byte or two, and a block test would only cost them time; a run that has
    // gone on for a while is likely long, and from then on it goes a block at a time.
    constexpr unsigned bytes_before_blocks = 16;
    unsigned run = 0;
    for (;; ++run) {
        if (run == bytes_before_blocks) {
            skip_blank_blocks();
            run = 0;
        }
        const int c = peek();
        if (c == ' ' || c == '\t') {
            advance();
        } else if (c == '\n') {
            take_newline();
        } else if (c == '\r' && peek(1) == '\n') {
            advance();
            take_newline();
        } else {
            return;
        }
    }
}

void pair_stream::skip_rest_of_line() {
    for (;;) {
        const std::span<const char> bytes = window();
        if (bytes.empty()) {
            // A last line without its newline still ends: the next read begins on the line
            // after it, as it would with the newline there.
            if (buffer_offset_ + next_ > line_offset_) {
                ++line_;
                line_offset_ = buffer_offset_ + next_;
            }
            return;
        }
        const void* newline = std::memchr(bytes.data(), '\n', bytes.size());
        if (newline != nullptr) {
            next_ += static_cast<std::size_t>(static_cast<const char*>(newline) - bytes.data());
            take_newline();
            return;
        }
        next_ = limit_;
    }
}

text_position pair_stream::position() const {
    return {line_, buffer_offset_ + next_ - line_offset_ + 1};
}

}  // namespace quendral
