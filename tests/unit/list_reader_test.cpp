// The list reader, case by case: pair-file bytes in, the outcome of one read, or of two in a
// row, out. Every case is read with the file served one byte at a time, seven at a time and
// whole, so that no outcome depends on where a read(2) happens to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "each_variant.hpp"
#include "list_reader.hpp"
#include "model_reader.hpp"
#include "non_finite.hpp"
#include "pair_file.hpp"
#include "reader_buffer.hpp"
#include "reader_results.hpp"
#include "row_name.hpp"
#include "untouched.hpp"

namespace quendral {
namespace {

using namespace std::string_literals;
using test::untouched;
using test::untouched_bits;

using test::inf;
using test::nan;

// What a row expects of a read: its whole result, and the items of a successful one. A row does
// not say on which line a successful read began.
struct outcome {
    read_result result{};
    std::array<double, 2> values{};
};

outcome gives(double first, double second) {
    outcome o;
    o.values = {first, second};
    return o;
}

outcome end_of_file(std::uint64_t start_line) {
    outcome o;
    o.result.failure = read_failure::end_of_file;
    o.result.start_line = start_line;
    return o;
}

outcome read_error(std::uint64_t start_line, int error) {
    outcome o = end_of_file(start_line);
    o.result.failure = read_failure::read_error;
    o.result.system_errno = error;
    return o;
}

outcome fails(read_failure kind, std::uint64_t start_line, text_position where,
              const std::string& text, bool truncated = false) {
    outcome o = end_of_file(start_line);
    o.result.failure = kind;
    o.result.where = where;
    o.result.text = test::quote_of(text, truncated);
    return o;
}

struct reader_case {
    const char* name;
    std::string bytes;
    outcome first;
    std::optional<outcome> second = std::nullopt;  // the next read, where the first succeeds
    int error_at_end = 0;  // errno of a read(2) past the last byte; 0 for the end
};

void PrintTo(const reader_case& c, std::ostream* out) {
    *out << c.name << ": " << testing::PrintToString(c.bytes.substr(0, 80));
}

void expect_item(double actual, double expected, std::size_t index) {
    SCOPED_TRACE(testing::Message() << "item " << index + 1);
    const auto bits = std::bit_cast<std::uint64_t>(actual);
    if (std::bit_cast<std::uint64_t>(expected) == untouched_bits) {
        EXPECT_EQ(bits, untouched_bits) << "the item should have been left alone, holds " << actual;
    } else if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual) && bits != untouched_bits)
            << "should be a NaN read, holds " << actual;
    } else {
        EXPECT_EQ(bits, std::bit_cast<std::uint64_t>(expected)) << actual << " vs " << expected;
    }
}

void expect_outcome(const read_result& result, std::span<const double> items,
                    const outcome& expected) {
    read_result wanted = expected.result;
    if (wanted.failure == read_failure::none) wanted.start_line = result.start_line;
    EXPECT_EQ(result, wanted);
    if (wanted.failure != read_failure::none) return;
    for (std::size_t i = 0; i < items.size(); ++i) expect_item(items[i], expected.values[i], i);
}

// One read by `read` into two items that start untouched, with a third after them that no
// read may reach: a repeat count must fill only the items the read has.
template <class Read>
void expect_read(Read read, const outcome& expected) {
    std::array<double, 3> items{untouched, untouched, untouched};
    const std::span<double> pair = std::span(items).first(2);
    expect_outcome(read(pair), pair, expected);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(items[2]), untouched_bits)
        << "the read wrote past its two items";
}

// The row's first read, and its second where it has one.
template <class Read>
void expect_reads(const reader_case& c, Read read) {
    {
        SCOPED_TRACE("first read");
        expect_read(read, c.first);
    }
    if (!c.second) return;
    SCOPED_TRACE("second read");
    expect_read(read, *c.second);
}

// With every variant of the block scanner that this processor runs.
void expect_every_variant_and_chunk_size(const reader_case& c) {
    test::for_each_variant([&](const test::scanner& s) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, test::serving::whole}) {
            SCOPED_TRACE(testing::Message() << s.name << ", chunk size " << chunk);
            test::pair_file file(c.bytes, {.chunk = chunk, .error = c.error_at_end});
            expect_reads(c,
                         [&](std::span<double> items) { return read_list(*file.stream, items); });
        }
    });
}

class list_read : public testing::TestWithParam<reader_case> {};

TEST_P(list_read, outcome_is_the_same_for_every_chunk_size) {
    expect_every_variant_and_chunk_size(GetParam());
}

// The slow model of the reader meets the same table.
TEST_P(list_read, model_reader_gives_the_same_outcome) {
    const reader_case& c = GetParam();
    ASSERT_EQ(c.error_at_end, 0) << "the model knows no read errors: a row of a failing read(2) "
                                    "goes with the failing_read rows";
    test::model_reader model(c.bytes);
    expect_reads(c, [&](std::span<double> items) { return model.read(items); });
}

// The rows of a failing read(2) are the reader's alone: the model knows no read errors.
class failing_read : public testing::TestWithParam<reader_case> {};

TEST_P(failing_read, outcome_is_the_same_for_every_chunk_size) {
    expect_every_variant_and_chunk_size(GetParam());
}

#define QUENDRAL_READER_CASES(group, table) \
    INSTANTIATE_TEST_SUITE_P(group, list_read, testing::ValuesIn(table), test::row_name{})

// ---- Value separators: commas, blanks, and line ends as blanks.
const std::vector<reader_case> separator_cases = {
    {"comma", "1.0,2.0\n", gives(1.0, 2.0)},
    {"blank", "1.0 2.0\n", gives(1.0, 2.0)},
    {"several_blanks", "1.0    2.0\n", gives(1.0, 2.0)},
    {"comma_with_blanks", "1.0 , 2.0\n", gives(1.0, 2.0)},
    {"tabs", "\t1.0\t,\t2.0\t\n", gives(1.0, 2.0)},
    {"blanks_before_first_value", "   1.0 2.0\n", gives(1.0, 2.0)},
    {"one_value_a_line", "1.0\n2.0\n3.0\n4.0\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"comma_at_line_end", "1.0,\n2.0\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"empty_lines_passed_over", "\n\n1.0 2.0\n\n\n3.0 4.0\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"blank_lines_passed_over", " \t \n1.0\n  \n\t\n2.0\n \n3 4\n", gives(1.0, 2.0),
     gives(3.0, 4.0)},
    {"different_separators_per_read", "1 2\n3,\t4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
};
QUENDRAL_READER_CASES(separators, separator_cases);

// ---- Null values: two commas with only blanks between them, a comma opening the read's first
// line, and nothing else; a line end is only a blank.
const std::vector<reader_case> null_value_cases = {
    {"two_commas", "1.0,,2.0\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"two_commas_with_blanks", "1.0 , \t , 2.0\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"comma_opening_first_line", ",2.0\n3 4\n", gives(untouched, 2.0), gives(3.0, 4.0)},
    {"blanks_then_comma_opening_first_line", "  \t,2.0\n", gives(untouched, 2.0)},
    {"two_commas_opening_first_line", ",,\n3 4\n", gives(untouched, untouched), gives(3.0, 4.0)},
    {"comma_line_then_value_line", "1.0,\n2.0\n", gives(1.0, 2.0)},
    {"value_line_then_comma_line", "1.0\n,2.0\n", gives(1.0, 2.0)},
    {"comma_line_then_comma_line", "1.0,\n,2.0\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"comma_line_then_blank_line_then_comma", "1.0,\n \n , 2.0\n3 4\n", gives(1.0, untouched),
     gives(3.0, 4.0)},
    {"comma_on_later_line_before_first_value", "\n,1.0 2.0\n", gives(1.0, 2.0)},
    {"comma_after_blank_line_before_first_value", "  \n , 1.0, 2.0\n", gives(1.0, 2.0)},
    {"two_commas_on_later_line_before_first_value", "\n,,2.0\n", gives(untouched, 2.0)},
    {"second_read_comma_opening_its_first_line", "1 2\n,4\n", gives(1.0, 2.0),
     gives(untouched, 4.0)},
    {"trailing_comma_does_not_carry_into_second_read", "1.0,2.0,\n,4.0 5.0\n", gives(1.0, 2.0),
     gives(untouched, 4.0)},
    {"second_read_comma_after_empty_first_line", "1 2\n\n,4 5\n", gives(1.0, 2.0), gives(4.0, 5.0)},
};
QUENDRAL_READER_CASES(null_values, null_value_cases);

// ---- Repeat forms r*c and r*; repeats past the items are dropped with the rest of the line.
const std::vector<reader_case> repeat_cases = {
    {"two_repeats", "2*3.5\n1 2\n", gives(3.5, 3.5), gives(1.0, 2.0)},
    {"third_repeat_dropped", "3*3.5\n1 2\n", gives(3.5, 3.5), gives(1.0, 2.0)},
    {"one_repeat_then_value", "1*3.5 4.5\n", gives(3.5, 4.5)},
    {"one_repeat_comma_value", "1*3.5,4.5\n", gives(3.5, 4.5)},
    {"value_then_repeats_dropped", "1.0 5*2.0\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"repeat_on_later_line", "1.0\n3*2.0\n5 6\n", gives(1.0, 2.0), gives(5.0, 6.0)},
    {"null_repeats", "2*\n1 2\n", gives(untouched, untouched), gives(1.0, 2.0)},
    {"null_repeats_dropped", "5*\n1 2\n", gives(untouched, untouched), gives(1.0, 2.0)},
    {"one_null_repeat_then_value", "1* 4.5\n", gives(untouched, 4.5)},
    {"one_null_repeat_comma_value", "1*,4.5\n", gives(untouched, 4.5)},
    {"value_then_null_repeats", "1.0 2*\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"null_repeat_then_slash", "1*/ 9\n3 4\n", gives(untouched, untouched), gives(3.0, 4.0)},
    {"count_with_leading_zero", "02*7\n", gives(7.0, 7.0)},
    {"huge_count", "99999999999999999999*1.5\n3 4\n", gives(1.5, 1.5), gives(3.0, 4.0)},
    {"repeated_signed_value", "2*-1.5e1\n", gives(-15.0, -15.0)},
    {"repeated_point_forms", "1*.5 1*5.\n", gives(0.5, 5.0)},
    {"repeated_sign_exponent", "2*-1.5-1\n", gives(-1.5e-1, -1.5e-1)},
    {"repeated_infinity", "2*-Infinity\n", gives(-inf, -inf)},
    {"repeated_nan", "2*nan\n", gives(nan, nan)},
    // A count whose last digit is 0 is ten, not one: the 7 is dropped with the line.
    {"count_ending_in_zero", "10*5 7\n1 2\n", gives(5.0, 5.0), gives(1.0, 2.0)},
    {"null_count_ending_in_zero", "10* 7\n1 2\n", gives(untouched, untouched), gives(1.0, 2.0)},
    // The repeat fills the one item left; the rest of its count goes with the rest of the line
    // and leaves the next read's first item alone.
    {"repeat_past_the_last_item", "1 3*2\n,4\n", gives(1.0, 2.0), gives(untouched, 4.0)},
    {"null_repeat_past_the_last_item", "1 3*\n,4\n", gives(1.0, untouched), gives(untouched, 4.0)},
};
QUENDRAL_READER_CASES(repeats, repeat_cases);

// Bytes after a long digit run that keep a whole 128-byte block in view, so that the run is
// scanned a block at a time once it has gone on for 16 bytes.
const std::string block_in_view(200, 'z');

// ---- A slash ends the read at once; the next read starts on the next line.
const std::vector<reader_case> slash_cases = {
    {"slash_after_value", "1.0/\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"slash_between_blanks", "1.0 / 2.0\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"slash_alone", "/\n3 4\n", gives(untouched, untouched), gives(3.0, 4.0)},
    {"slash_after_comma", "1.0,/\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"slash_on_later_line", "1.0\n/ 9 9\n3 4\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"rest_of_line_after_slash_skipped", "1.0/2.0 x y\n3 4\n", gives(1.0, untouched),
     gives(3.0, 4.0)},
    {"slash_after_word", "inf/\n3 4\n", gives(inf, untouched), gives(3.0, 4.0)},
    // '/' is the byte before '0': right after digits, short runs or long, it ends the read.
    {"slash_after_short_digit_run", "12/5\n3 4\n", gives(12.0, untouched), gives(3.0, 4.0)},
    {"slash_after_long_digit_run", "12345678901234567890/5" + block_in_view + "\n3 4\n",
     gives(12345678901234567890.0, untouched), gives(3.0, 4.0)},
    {"slash_after_long_fraction", "1 0.12345678901234567890/" + block_in_view + "\n3 4\n",
     gives(1.0, 0.12345678901234567890), gives(3.0, 4.0)},
    {"slash_after_long_exponent", "1 1e00000000000000000002/" + block_in_view + "\n3 4\n",
     gives(1.0, 100.0), gives(3.0, 4.0)},
};
QUENDRAL_READER_CASES(slashes, slash_cases);

// ---- Value forms.
const std::vector<reader_case> value_form_cases = {
    {"whole_numbers", "5 -7\n", gives(5.0, -7.0)},
    {"trailing_point", "5. -5.\n", gives(5.0, -5.0)},
    {"leading_point", ".5 -.5\n", gives(0.5, -0.5)},
    {"fraction", "5.25 +5.25\n", gives(5.25, 5.25)},
    {"exponent_letters", "1.5E3 1.5e3\n", gives(1500.0, 1500.0)},
    {"exponent_signs", "1.5E+3 1.5e-3\n", gives(1500.0, 1.5e-3)},
    {"d_exponents", "1.5D0 2.5d-1\n", gives(1.5, 0.25)},
    {"d_exponent_signs", "1.5D+2 -1.5d2\n", gives(150.0, -150.0)},
    {"sign_only_exponent", "1.5-3 1.5+3\n", gives(1.5e-3, 1500.0)},
    {"sign_only_exponent_on_point_forms", "5-3 -5.+3\n", gives(5e-3, -5000.0)},
    {"exponent_on_point_forms", "1.e5 .5E1\n", gives(1e5, 5.0)},
    {"exponent_leading_zeros", "1.5e003 2.5D-01\n", gives(1500.0, 0.25)},
    {"signed_zeros", "-0 +0.0\n", gives(-0.0, 0.0)},
    {"leading_zeros", "007 -00.50\n", gives(7.0, -0.5)},
    {"billion_is_not_one", "1000000000 -1000000000.\n", gives(1e9, -1e9)},
    {"infinities", "inf -Infinity\n", gives(inf, -inf)},
    {"infinities_any_case", "+INF iNfInItY\n", gives(inf, inf)},
    {"nans", "nan -NaN\n", gives(nan, nan)},
    {"nans_any_case", "NAN +nAn\n", gives(nan, nan)},
    {"words_before_comma_and_slash", "inf,nan/\n", gives(inf, nan)},
};
QUENDRAL_READER_CASES(value_forms, value_form_cases);

// ---- Once the items are filled, the rest of the line is skipped unexamined.
const std::vector<reader_case> end_of_read_cases = {
    {"trailing_letters", "1.0 2.0 garbage x!@#\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"trailing_commas", "1.0 2.0,,,\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"trailing_values", "1.0 2.0 3.0\n4 5\n", gives(1.0, 2.0), gives(4.0, 5.0)},
    {"trailing_control_bytes", "1 2 \x01\x02\0\xff\r \n3 4\n"s, gives(1.0, 2.0), gives(3.0, 4.0)},
    {"trailing_bad_numbers", "1 2 1.2.3 1E 0* x\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"trailing_text_after_comma", "1.0,2.0,x\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"long_trailing_text", "1 2 " + std::string(200000, 'x') + "\n3 4\n", gives(1.0, 2.0),
     gives(3.0, 4.0)},
    {"error_position_after_long_skipped_text", "1 2 " + std::string(200000, 'x') + "\n3 q\n",
     gives(1.0, 2.0), fails(read_failure::not_a_number, 2, {2, 3}, "q")},
    {"escape_sequences_after_blank", "1.0 2.0 \0\x01\x02\x1b[31m\x7f\xff\n1.1 2.5\n"s,
     gives(1.0, 2.0), gives(1.1, 2.5)},
    {"escape_sequence_after_comma", "1.0,2.0,\x1b]0;title\x07\n1.1 2.5\n", gives(1.0, 2.0),
     gives(1.1, 2.5)},
    {"nul_bytes_after_slash", "1.0/\0\0\n1.0 2.0\n"s, gives(1.0, untouched), gives(1.0, 2.0)},
    {"control_bytes_after_repeats", "2*1 \0\n2*1\t\x1b\n"s, gives(1.0, 1.0), gives(1.0, 1.0)},
};
QUENDRAL_READER_CASES(end_of_read, end_of_read_cases);

// ---- Line ends: LF, or CR directly before LF; any other CR is an ordinary character.
const std::vector<reader_case> line_end_cases = {
    {"crlf", "1.0\r\n2.0\r\n3 4\r\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"crlf_empty_lines", "\r\n\r\n1 2\r\n\r\n3 4\r\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"crlf_blank_lines", " \r\n\t\r\n1 2\r\n3 4\r\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"crlf_comma_line_then_comma_line", "1.0,\r\n,2.0\r\n3 4\r\n", gives(1.0, untouched),
     gives(3.0, 4.0)},
    {"crlf_after_slash", "1/\r\n3 4\r\n", gives(1.0, untouched), gives(3.0, 4.0)},
    {"crlf_after_exponent_and_word", "1e5\r\ninf\r\n", gives(1e5, inf)},
    {"cr_in_skipped_text", "1 2 \r x\r\n3 4\n", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"last_line_without_newline", "1.0 2.0\n3 4", gives(1.0, 2.0), gives(3.0, 4.0)},
    {"value_ending_the_file", "1.0\n2.0", gives(1.0, 2.0)},
    {"blanks_ending_the_file", "1.0 2.0\n1.1 2.5 \t", gives(1.0, 2.0), gives(1.1, 2.5)},
    {"crlf_after_comma_at_line_end", "1.0,\r\n2.0\r\n1.1 2.5\r\n", gives(1.0, 2.0),
     gives(1.1, 2.5)},
    {"lone_cr_between_values", "1.0\r2.0\n",
     fails(read_failure::unexpected_character, 1, {1, 1}, "1.0\r2.0")},
    {"lone_cr_as_token", "1.0 \r 2.0\n", fails(read_failure::not_a_number, 1, {1, 5}, "\r")},
    {"cr_before_crlf", "1.0\r\r\n2.0\n",
     fails(read_failure::unexpected_character, 1, {1, 1}, "1.0\r")},
    {"cr_ending_the_file", "1.0 2.0\r",
     fails(read_failure::unexpected_character, 1, {1, 5}, "2.0\r")},
    {"crlf_counts_in_columns", "1 2\r\n\r\n3 y\r\n", gives(1.0, 2.0),
     fails(read_failure::not_a_number, 2, {3, 3}, "y")},
};
QUENDRAL_READER_CASES(line_ends, line_end_cases);

// ---- The stream's buffer ends inside a value, between CR and LF, or inside a quote.
using test::buffer;

const std::vector<reader_case> buffer_boundary_cases = {
    {"value_across_buffer_end", std::string(buffer - 3, ' ') + "1.2345e10 2\n",
     gives(1.2345e10, 2.0)},
    {"exponent_across_buffer_end", std::string(buffer - 3, ' ') + "1.5d0 1\n", gives(1.5, 1.0)},
    {"crlf_across_buffer_end", std::string(buffer - 1, ' ') + "\r\n1 2\r\n", gives(1.0, 2.0)},
    {"lone_cr_at_buffer_end", std::string(buffer - 4, ' ') + "1.0\r2 3\n",
     fails(read_failure::unexpected_character, 1, {1, buffer - 3}, "1.0\r2")},
    {"quote_across_buffer_end", std::string(buffer - 2, ' ') + "abcdef 2\n",
     fails(read_failure::not_a_number, 1, {1, buffer - 1}, "abcdef")},
    {"junk_after_value_running_past_buffers", "1 2" + std::string(3 * buffer, 'z') + "\n3 4\n",
     fails(read_failure::unexpected_character, 1, {1, 3}, "2" + std::string(39, 'z'), true)},
};
QUENDRAL_READER_CASES(buffer_boundaries, buffer_boundary_cases);

// ---- The file ends before the items are filled; the read names the line it began on.
const std::vector<reader_case> end_of_file_cases = {
    {"empty_file", "", end_of_file(1)},
    {"blank_lines_only", "\n \n\t\n\r\n", end_of_file(1)},
    {"one_value", "1.0\n", end_of_file(1)},
    {"one_value_and_comma", "1.0,", end_of_file(1)},
    {"one_value_comma_and_line_end", "1.0,\n", end_of_file(1)},
    {"one_value_after_empty_lines", "\n\n1.0\n\n", end_of_file(1)},
    {"one_line", "1.0 2.0\n", gives(1.0, 2.0), end_of_file(2)},
    {"one_line_then_empty_lines", "1.0 2.0\n\n\n", gives(1.0, 2.0), end_of_file(2)},
    {"two_values_on_two_lines", "1.0\n2.0\n3.0\n", gives(1.0, 2.0), end_of_file(3)},
    {"half_a_second_pair", "1 2\n3", gives(1.0, 2.0), end_of_file(2)},
    {"half_a_second_pair_and_its_line_end", "1 2\n3\n", gives(1.0, 2.0), end_of_file(2)},
    // The first read takes 1 and 2 and drops 3 and 4 with the rest of its line.
    {"four_values_on_one_line", "1 2 3 4\n", gives(1.0, 2.0), end_of_file(2)},
    // A last line without its newline is a line like any other: the next read begins after it.
    {"second_read_after_last_line_without_newline", "1.0 2.0", gives(1.0, 2.0), end_of_file(2)},
    {"second_read_after_slash_ending_the_file", "1.0/", gives(1.0, untouched), end_of_file(2)},
    {"second_read_after_skipped_text_ending_the_file", "1 2 x", gives(1.0, 2.0), end_of_file(2)},
};
QUENDRAL_READER_CASES(end_of_file, end_of_file_cases);

// ---- A read(2) that fails is told apart from the end of the file.
const std::vector<reader_case> read_error_cases = {
    {"before_first_value", "", read_error(1, EIO), {}, EIO},
    {"after_a_blank", "1.0 ", read_error(1, EIO), {}, EIO},
    {"where_the_value_may_go_on", "1.0 2.0", read_error(1, EIO), {}, EIO},
    {"in_second_read", "1 2\n", gives(1.0, 2.0), read_error(2, EIO), EIO},
    {"in_skipped_text", "1 2 junk", gives(1.0, 2.0), read_error(2, EISDIR), EISDIR},
    // A failure that cuts a value short wins over what its text looks like so far: the text
    // may have gone on into a value, or into another fault.
    {"cutting_an_exponent", "1.0 2.0E", read_error(1, EIO), {}, EIO},
    {"cutting_a_sign", "1.0 -", read_error(1, EIO), {}, EIO},
    {"cutting_a_word", "1.0 in", read_error(1, EIO), {}, EIO},
    {"cutting_a_point", "1.0 .", read_error(1, EIO), {}, EIO},
    {"cutting_a_zero_repeat_count", "0*", read_error(1, EIO), {}, EIO},
    {"cutting_a_quote", "1.0 2.0x", read_error(1, EIO), {}, EIO},
    {"cutting_a_value_in_second_read", "1 2\n3 4e+", gives(1.0, 2.0), read_error(2, EIO), EIO},
    // A fault whose text ends before the failure stands.
    {"value_error_before_it", "x 2", fails(read_failure::not_a_number, 1, {1, 1}, "x"), {}, EIO},
};
INSTANTIATE_TEST_SUITE_P(read_errors, failing_read, testing::ValuesIn(read_error_cases),
                         test::row_name{});

// Each kind of outcome from an input that makes it happen: the faults of the text carry its
// position and its quote, the end of the file and a failing read(2) carry neither, and only the
// failing read(2) an errno.
TEST(read_failure_kinds, only_faults_of_the_text_carry_a_position_and_a_quote) {
    struct kind_case {
        read_failure kind;
        std::string bytes;
        int error_at_end;
        bool quoted;
    };
    const kind_case cases[] = {
        {read_failure::none, "1 2\n", 0, false},
        {read_failure::end_of_file, "1\n", 0, false},
        {read_failure::read_error, "1 ", EIO, false},
        {read_failure::not_a_number, "1 x\n", 0, true},
        {read_failure::no_digits, "1 -\n", 0, true},
        {read_failure::exponent_without_digits, "1 2e\n", 0, true},
        {read_failure::unexpected_character, "1 2x\n", 0, true},
        {read_failure::zero_repeat_count, "1 0*2\n", 0, true},
    };
    std::vector<bool> seen(std::size(cases), false);
    for (const kind_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        test::pair_file file(c.bytes, {.error = c.error_at_end});
        std::array<double, 2> items{};
        const read_result result = read_list(*file.stream, items);
        ASSERT_EQ(result.failure, c.kind);
        seen[static_cast<std::size_t>(c.kind)] = true;
        read_result expected{};
        expected.failure = c.kind;
        expected.start_line = 1;
        expected.system_errno = c.error_at_end;
        if (c.quoted) {
            expected.where = {1, 3};
            expected.text = test::quote_of(c.bytes.substr(2, c.bytes.size() - 3));
        }
        EXPECT_EQ(result, expected);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "a kind has no input here";
}

// ---- Text in a value's place that is no value: the kind, the read's first line, the position of
// the text's first byte and the text up to a blank, comma, slash or line end.
constexpr auto not_a_number = read_failure::not_a_number;
constexpr auto no_digits = read_failure::no_digits;
constexpr auto bare_exponent = read_failure::exponent_without_digits;
constexpr auto unexpected = read_failure::unexpected_character;
constexpr auto zero_count = read_failure::zero_repeat_count;

const std::string digits_39 = "123456789012345678901234567890123456789";
const std::string digits_40 = digits_39 + "0";
const std::string digits_45 = digits_40 + "12345";

const std::vector<reader_case> value_error_cases = {
    {"letter", "x 2\n", fails(not_a_number, 1, {1, 1}, "x")},
    {"word_after_value", "1.0 abc 2\n", fails(not_a_number, 1, {1, 5}, "abc")},
    {"letter_on_later_line", "1.0\n\n  abc\n", fails(not_a_number, 1, {3, 3}, "abc")},
    {"letter_directly_after_value", "1.0x 2.0\n", fails(unexpected, 1, {1, 1}, "1.0x")},
    {"letter_directly_after_second_value", "1.0 2.0x\n", fails(unexpected, 1, {1, 5}, "2.0x")},
    {"plus_without_digits", "+ 2\n", fails(no_digits, 1, {1, 1}, "+")},
    {"minus_before_comma", "-,2\n", fails(no_digits, 1, {1, 1}, "-")},
    {"sign_and_point_without_digits", "+. 2\n", fails(no_digits, 1, {1, 1}, "+.")},
    {"point_without_digits", ". 2\n", fails(no_digits, 1, {1, 1}, ".")},
    {"point_without_digits_after_value", "1 .\n", fails(no_digits, 1, {1, 3}, ".")},
    {"sign_before_letter", "-x 2\n", fails(no_digits, 1, {1, 1}, "-x")},
    {"second_decimal_point", "1.2.3 4\n", fails(unexpected, 1, {1, 1}, "1.2.3")},
    {"two_points_together", "1..2 3\n", fails(unexpected, 1, {1, 1}, "1..2")},
    {"exponent_letter_without_digits", "1.0E 2\n", fails(bare_exponent, 1, {1, 1}, "1.0E")},
    {"exponent_letter_at_line_end", "1.0E\n2.0\n", fails(bare_exponent, 1, {1, 1}, "1.0E")},
    {"exponent_sign_without_digits", "1.0e+ 2\n", fails(bare_exponent, 1, {1, 1}, "1.0e+")},
    {"d_exponent_sign_without_digits", "1.0D-,2\n", fails(bare_exponent, 1, {1, 1}, "1.0D-")},
    {"sign_exponent_without_digits", "1.5+ 2\n", fails(bare_exponent, 1, {1, 1}, "1.5+")},
    {"exponent_letter_then_letter", "1.0Ex 2\n", fails(bare_exponent, 1, {1, 1}, "1.0Ex")},
    {"exponent_with_two_signs", "1.0E+-3 2\n", fails(bare_exponent, 1, {1, 1}, "1.0E+-3")},
    {"exponent_letter_ending_the_file", "1.0 2.0E", fails(bare_exponent, 1, {1, 5}, "2.0E")},
    {"exponent_letter_ending_the_file_in_second_read", "1 2\n3 4e", gives(1.0, 2.0),
     fails(bare_exponent, 2, {2, 3}, "4e")},
    {"letter_after_exponent", "1.5e3x 2\n", fails(unexpected, 1, {1, 1}, "1.5e3x")},
    {"point_after_exponent", "1.5e3.0 2\n", fails(unexpected, 1, {1, 1}, "1.5e3.0")},
    {"second_exponent", "1E3E4 2\n", fails(unexpected, 1, {1, 1}, "1E3E4")},
    {"word_cut_short", "infinit 2\n", fails(unexpected, 1, {1, 1}, "infinit")},
    {"word_run_on", "infx 2\n", fails(unexpected, 1, {1, 1}, "infx")},
    {"nan_run_on", "nano 2\n", fails(unexpected, 1, {1, 1}, "nano")},
    {"word_unfinished", "na 2\n", fails(not_a_number, 1, {1, 1}, "na")},
    // A sign before part of a word is no number either, not a sign without digits.
    {"sign_before_part_of_inf", "+i 2\n", fails(not_a_number, 1, {1, 1}, "+i")},
    {"sign_before_part_of_infinity", "-in 2\n", fails(not_a_number, 1, {1, 1}, "-in")},
    {"repeat_of_sign_before_part_of_nan", "2*+n\n", fails(not_a_number, 1, {1, 1}, "2*+n")},
    // ':' is the byte after '9': after digits, short runs or long, it is no value's end.
    {"colon_after_short_digit_run", "12: 3\n", fails(unexpected, 1, {1, 1}, "12:")},
    {"colon_after_long_digit_run", "1 12345678901234567890:\n" + block_in_view,
     fails(unexpected, 1, {1, 3}, "12345678901234567890:")},
    {"colon_after_long_fraction", "0.12345678901234567890: 3\n" + block_in_view,
     fails(unexpected, 1, {1, 1}, "0.12345678901234567890:")},
    {"colon_after_exponent", "1.5e12: 3\n", fails(unexpected, 1, {1, 1}, "1.5e12:")},
    {"colon_after_long_exponent", "1.5e12345678901234567890: 3\n" + block_in_view,
     fails(unexpected, 1, {1, 1}, "1.5e12345678901234567890:")},
    {"colon_after_repeat_count", "12:*3\n", fails(unexpected, 1, {1, 1}, "12:*3")},
    {"nul_byte", "\0 1 2\n"s, fails(not_a_number, 1, {1, 1}, "\0"s)},
    {"nul_byte_after_value", "1.0\0 2\n"s, fails(unexpected, 1, {1, 1}, "1.0\0"s)},
    {"control_byte", "\x01 2\n", fails(not_a_number, 1, {1, 1}, "\x01")},
    {"delete_byte_after_value", "1.0\x7f 2\n", fails(unexpected, 1, {1, 1}, "1.0\x7f")},
    {"bytes_above_ascii", "\xff\xfe 2\n", fails(not_a_number, 1, {1, 1}, "\xff\xfe")},
    {"form_feed_is_no_blank", "1.0\f2.0\n", fails(unexpected, 1, {1, 1}, "1.0\f2.0")},
    {"zero_repeat_count", "0*1.5 2\n", fails(zero_count, 1, {1, 1}, "0*1.5")},
    {"zero_null_repeat_count", "0* 2\n", fails(zero_count, 1, {1, 1}, "0*")},
    {"zeros_repeat_count", "1 000*7\n", fails(zero_count, 1, {1, 3}, "000*7")},
    {"repeat_of_letter", "2*x\n", fails(not_a_number, 1, {1, 1}, "2*x")},
    {"repeat_of_bad_value", "2*1.0x\n", fails(unexpected, 1, {1, 1}, "2*1.0x")},
    {"repeat_of_repeat", "1*1*2\n", fails(unexpected, 1, {1, 1}, "1*1*2")},
    {"repeat_count_with_point", "2.*3\n", fails(unexpected, 1, {1, 1}, "2.*3")},
    {"repeat_count_with_sign", "+2*3\n", fails(unexpected, 1, {1, 1}, "+2*3")},
    {"asterisk_apart_from_count", "2 *3\n", fails(not_a_number, 1, {1, 3}, "*3")},
    {"quote_stops_at_slash", "1.0x/2\n", fails(unexpected, 1, {1, 1}, "1.0x")},
    {"quote_stops_at_tab", "1.0x\t2\n", fails(unexpected, 1, {1, 1}, "1.0x")},
    {"in_second_read", "1 2\n3 x\n", gives(1.0, 2.0), fails(not_a_number, 2, {2, 3}, "x")},
    {"far_along_a_line", std::string(100000, ' ') + "x\n",
     fails(not_a_number, 1, {1, 100001}, "x")},
    {"after_a_long_line", std::string(70000, ' ') + "1\n  z\n",
     fails(not_a_number, 1, {2, 3}, "z")},
    {"quote_of_forty_bytes_whole", digits_39 + "x 2\n",
     fails(unexpected, 1, {1, 1}, digits_39 + "x")},
    {"quote_past_forty_bytes_truncated", digits_40 + "x 2\n",
     fails(unexpected, 1, {1, 1}, digits_40, true)},
    {"long_word_truncated", std::string(50, 'q') + "\n",
     fails(not_a_number, 1, {1, 1}, std::string(40, 'q'), true)},
    {"long_number_with_bare_exponent_truncated", digits_45 + "E 2\n",
     fails(bare_exponent, 1, {1, 1}, digits_40, true)},
    {"long_zero_repeat_count_truncated", std::string(45, '0') + "* 2\n",
     fails(zero_count, 1, {1, 1}, std::string(40, '0'), true)},
};
QUENDRAL_READER_CASES(value_errors, value_error_cases);

}  // namespace
}  // namespace quendral
