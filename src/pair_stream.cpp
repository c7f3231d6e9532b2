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
    // The block scanner may read on to the end of the aligned word that holds the last byte
    // (byte_scan::read_alignment): zeroed, so that it reads no byte that no read filled.
    const std::size_t word_end = (limit_ + byte_scan::read_alignment - 1) /
                                 byte_scan::read_alignment * byte_scan::read_alignment;
    std::memset(buffer_.data() + limit_, 0, word_end - limit_);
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
    const byte_scan::blank_run run = leading_blanks({buffer_.data() + next_, limit_ - next_});
    if (run.newlines != 0) {
        line_ += run.newlines;
        line_offset_ = buffer_offset_ + next_ + run.after_newline;
    }
    next_ += run.length;
}

void pair_stream::skip_blanks_and_line_ends() {
    // Most runs are a byte or two, and a block test would only cost them time; a run that has
    // gone on for a while is likely long, and from then on it goes a block at a time.
    std::size_t run = 0;
    for (;; ++run) {
        if (run == short_run) {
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
        const std::size_t length = bytes_before_newline({bytes.data(), bytes.size()});
        next_ += length;
        if (length < bytes.size()) {
            take_newline();
            return;
        }
    }
}

text_position pair_stream::position() const {
    return {line_, buffer_offset_ + next_ - line_offset_ + 1};
}

}  // namespace quendral
