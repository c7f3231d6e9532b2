#pragma once
// Free-form list reading: one read fills a fixed number of items from the pair file.
//
// A read starts at the beginning of a line and may run over several. Values are separated by
// blanks (spaces, tabs, line ends), by a comma or by a slash, each with blanks around it. A
// value is an optionally signed decimal number with an optional exponent (E, e, D or d and an
// optionally signed integer, or just a sign and an integer: 1.5-3), or one of the words inf,
// infinity and nan in any letter case. r*c gives the next r items the value c, r* gives them
// null values. An item gets a null value, and keeps what it held, between two commas, from a
// comma at the very start of the read's first line, or from r*. A slash ends the read at once.
// Once the items are filled, or a slash is met, the rest of the line is skipped unseen.
//
// read_list never prints, never throws and never allocates; its result says what went wrong
// and where.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pair_stream.hpp"

namespace quendral {

enum class read_failure {
    none,
    end_of_file,   // the input ended before the items were filled
    read_error,    // reading the input failed; see `system_errno`
    not_a_number,  // text in a value's place that does not start like one
    no_digits,     // a sign or a decimal point with no digit
    exponent_without_digits,
    unexpected_character,  // a byte directly after a value that cannot end it
    zero_repeat_count,
};

// True for the failures that are about the text in a value's place: those that come with
// `where` and `text`. Every kind has its case and none a default, so that -Wswitch asks where
// a kind added later belongs.
[[nodiscard]] constexpr bool is_value_error(read_failure failure) {
    switch (failure) {
        case read_failure::none:
        case read_failure::end_of_file:
        case read_failure::read_error: return false;
        case read_failure::not_a_number:
        case read_failure::no_digits:
        case read_failure::exponent_without_digits:
        case read_failure::unexpected_character:
        case read_failure::zero_repeat_count: return true;
    }
    return false;  // not reached: the switch covers every kind
}

// The first bytes of the text that a value error is about, as they stand in the file.
struct offending_text {
    static constexpr std::size_t capacity = 40;
    char bytes[capacity];
    std::size_t size;
    bool truncated;  // the text went on past `capacity` bytes

    // The same text: the bytes past `size` are no part of it.
    friend bool operator==(const offending_text& a, const offending_text& b) {
        return a.size == b.size && a.truncated == b.truncated &&
               std::string_view(a.bytes, a.size) == std::string_view(b.bytes, b.size);
    }
};

struct read_result {
    read_failure failure;
    std::uint64_t start_line;  // the line the read began on
    text_position where;       // for a value error: the first byte of the offending text
    offending_text text;       // for a value error
    int system_errno;          // for read_error

    friend bool operator==(const read_result&, const read_result&) = default;
};

// Fills `items` in order; an item left without a new value keeps what it held.
[[nodiscard]] read_result read_list(pair_stream& stream, std::span<double> items);

}  // namespace quendral
