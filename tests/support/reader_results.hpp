#pragma once
// The reader's results in the unit tests: the quote a row expects, and how gtest prints the
// reader's types when an expectation on them fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "list_reader.hpp"
#include "pair_stream.hpp"
#include "read_once.hpp"

namespace quendral::test {

// A value error's quote of `text`, which is no longer than a quote can be.
inline offending_text quote_of(std::string_view text, bool truncated = false) {
    if (text.size() > offending_text::capacity) {
        throw std::length_error("a quote holds at most offending_text::capacity bytes");
    }
    offending_text quote{};
    quote.size = text.copy(quote.bytes, text.size());
    quote.truncated = truncated;
    return quote;
}

}  // namespace quendral::test

// gtest finds each printer beside its type, so the reader's types are printed from quendral and
// the kit's from quendral::test.
namespace quendral {

// Every kind has its case and none a default, so that -Wswitch asks for the name of a kind
// added later.
inline void PrintTo(read_failure failure, std::ostream* out) {
    switch (failure) {
        case read_failure::none: *out << "none"; return;
        case read_failure::end_of_file: *out << "end_of_file"; return;
        case read_failure::read_error: *out << "read_error"; return;
        case read_failure::not_a_number: *out << "not_a_number"; return;
        case read_failure::no_digits: *out << "no_digits"; return;
        case read_failure::exponent_without_digits: *out << "exponent_without_digits"; return;
        case read_failure::unexpected_character: *out << "unexpected_character"; return;
        case read_failure::zero_repeat_count: *out << "zero_repeat_count"; return;
    }
    *out << "read_failure " << static_cast<int>(failure);
}

inline void PrintTo(const text_position& where, std::ostream* out) {
    *out << where.line << ":" << where.column;
}

inline void PrintTo(const read_result& result, std::ostream* out) {
    PrintTo(result.failure, out);
    *out << ", read began on line " << result.start_line << ", at ";
    PrintTo(result.where, out);
    const std::size_t quoted = std::min(result.text.size, offending_text::capacity);
    *out << ", text " << testing::PrintToString(std::string_view(result.text.bytes, quoted))
         << (result.text.truncated ? "..." : "") << ", errno " << result.system_errno;
}

}  // namespace quendral

namespace quendral::test {

// The items as their bits, which tell the untouched NaN from any other.
inline void PrintTo(const read_record& record, std::ostream* out) {
    quendral::PrintTo(record.result, out);
    *out << ", items 0x" << std::hex << record.items[0] << " 0x" << record.items[1] << std::dec
         << ", next read at ";
    quendral::PrintTo(record.after, out);
}

}  // namespace quendral::test
