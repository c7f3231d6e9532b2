#pragma once
// A slow model of read_list, for the tests and the fuzz targets to hold the real reader to.
//
// It is written from the grammar of the pair file as the manual page states it, one byte at a
// time over the whole file held in memory, with no buffer, no block scans and no digit
// normaliser: a value's text goes to std::from_chars whole. It shares nothing with the
// reader but the result type, so that a fast path in the reader that strays from the grammar
// shows as a difference between the two. It knows no read errors: its input is all there.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "list_reader.hpp"

namespace quendral::test {

class model_reader {
public:
    // The bytes are not copied: they must outlive the model.
    explicit model_reader(std::string_view bytes) : bytes_(bytes) {}

    // One list read from the current position, with the outcome read_list gives; an item left
    // without a new value keeps what it held.
    read_result read(std::span<double> items);

    // Skips spaces, tabs and line ends (a newline, or a carriage return directly before one):
    // the tests' one word on what a blank is.
    void skip_blanks_and_line_ends();

    // The byte at the position, as an unsigned char, or -1 at the end.
    [[nodiscard]] int peek() const;
    [[nodiscard]] text_position position() const;

private:
    struct item;  // what one value or repeat form gives

    [[nodiscard]] int byte_at(std::size_t at) const;
    [[nodiscard]] bool line_end_at(std::size_t at) const;
    [[nodiscard]] bool value_end_at(std::size_t at) const;
    void move_to_next_line();
    read_failure parse_item(std::size_t& at, item& out) const;
    read_failure parse_value(std::size_t& at, double& value) const;
    read_failure parse_word(std::size_t& at, bool negative, double& value) const;
    [[nodiscard]] offending_text quote(std::size_t from) const;

    std::string_view bytes_;
    std::size_t at_ = 0;          // offset of the next byte
    std::uint64_t line_ = 1;      // 1-based line of that byte
    std::size_t line_start_ = 0;  // offset of the first byte of that line
};

}  // namespace quendral::test
