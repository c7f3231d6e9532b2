// Long runs of blanks and digits: the reader steps over them in blocks, straight out of the
// buffer, and must land exactly where stepping byte by byte would, across block and buffer
// edges and whatever sizes the reads come back in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "byte_runs.hpp"
#include "decimal_normaliser.hpp"
#include "list_reader.hpp"
#include "memory_source.hpp"
#include "pair_stream.hpp"
#include "repeated.hpp"

namespace {

using quendral::pair_stream;

using quendral::test::memory_source;
using quendral::test::repeated_to_size;

constexpr std::size_t buffer = pair_stream::buffer_size;

// Sizes on both sides of a 128-byte block and of the buffer.
constexpr std::array run_sizes = {
    std::size_t{0},   std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{129},
    std::size_t{257}, buffer - 1,     buffer,           buffer + 1,       3 * buffer + 77};

// Where the blanks at the start of `text` end, counted one byte at a time.
quendral::text_position end_of_blanks(std::string_view text, std::size_t& stop) {
    std::uint64_t line = 1;
    std::size_t line_start = 0;
    stop = 0;
    while (stop < text.size()) {
        const char c = text[stop];
        const bool crlf = c == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
        if (c == ' ' || c == '\t') {
            ++stop;
        } else if (c == '\n' || crlf) {
            stop += crlf ? 2 : 1;
            ++line;
            line_start = stop;
        } else {
            break;
        }
    }
    return {line, stop - line_start + 1};
}

TEST(long_blank_runs, stop_at_the_first_other_byte_with_line_and_column) {
    // A lone carriage return is no blank: the skip must stop on it, also at a block's end.
    constexpr std::array<std::string_view, 6> units = {"\n",   " ",       "\t",
                                                       "\r\n", "  \t \n", " \r\n\n"};
    for (const std::string_view unit : units) {
        for (const std::size_t size : run_sizes) {
            const std::string run = repeated_to_size(unit, size);
            for (const std::string_view tail : {"x", "\rx", "7 8\n"}) {
                const std::string text = run + std::string(tail);
                std::size_t stop = 0;
                const quendral::text_position expected = end_of_blanks(text, stop);
                for (const std::size_t chunk : {buffer, std::size_t{61}}) {
                    memory_source source(text, chunk);
                    pair_stream stream(source);
                    stream.skip_blanks_and_line_ends();
                    SCOPED_TRACE(testing::Message()
                                 << "unit " << testing::PrintToString(std::string(unit)) << ", "
                                 << size << " bytes, tail "
                                 << testing::PrintToString(std::string(tail)) << ", reads of "
                                 << chunk);
                    EXPECT_EQ(stream.peek(), static_cast<unsigned char>(text[stop]));
                    EXPECT_EQ(stream.position().line, expected.line);
                    EXPECT_EQ(stream.position().column, expected.column);
                }
            }
        }
    }
}

// Feeds a number's parts to a normaliser in pieces of `cut` digits, each with its leading zeros
// counted, as the reader hands over the runs that its buffer cuts.
double fed_in_pieces(std::string_view integer, std::string_view fraction, std::string_view exponent,
                     bool exponent_negative, std::size_t cut) {
    quendral::decimal_normaliser number;
    const auto pieces = [cut](std::string_view digits, auto add) {
        for (std::size_t at = 0; at < digits.size(); at += cut) {
            const quendral::digit_run piece = quendral::leading_digits(digits.substr(at, cut));
            add(piece.digits, piece.leading_zeros);
        }
    };
    pieces(integer, [&](auto digits, auto zeros) { number.add_integer_digits(digits, zeros); });
    pieces(fraction, [&](auto digits, auto zeros) { number.add_fraction_digits(digits, zeros); });
    pieces(exponent, [&](auto digits, auto zeros) { number.add_exponent_digits(digits, zeros); });
    if (exponent_negative) number.set_exponent_negative();
    return number.to_binary64(false);
}

// Feeds a number's parts one digit at a time and as runs cut at `cut`, and gives both results.
struct fed_both_ways {
    double by_digit;
    double by_run;
};

fed_both_ways feed(std::string_view integer, std::string_view fraction, std::string_view exponent,
                   bool exponent_negative, std::size_t cut) {
    return {fed_in_pieces(integer, fraction, exponent, exponent_negative, 1),
            fed_in_pieces(integer, fraction, exponent, exponent_negative, cut)};
}

TEST(digit_runs, give_the_same_value_as_digit_by_digit) {
    const std::string pi =
        repeated_to_size("31415926535897932384626433832795028841971693993751", 3000);
    const std::string zeros(3000, '0');
    const std::string nines(40, '9');
    struct number {
        std::string integer, fraction, exponent;
        bool exponent_negative;
    };
    const number numbers[] = {
        {"1", "5", "", false},
        {pi.substr(0, 799), "", "", false},  // one digit short of the kept 800
        {pi.substr(0, 800), "", "", false},
        {pi.substr(0, 801), pi, "", false},
        {zeros + "7", zeros + "3", "2", true},  // leading zeros before the first digit
        {"0", zeros + pi.substr(0, 30), zeros + "5", false},
        {"1" + zeros, "", "3000", true},  // dropped zeros still move the point
        {pi.substr(0, 800) + zeros + "1", "", "",
         false},  // only the very last dropped digit is not 0
        // Halfway between two doubles (2^53 + 1) but for a dropped 1: rounds up, not to even.
        {"9007199254740993", zeros + "1", "", false},
        {"4", "", nines, false},  // an exponent far past the cap
        {"4", "", nines, true},
        {"", "5", "0000000000000000000000324", true},
    };
    for (const number& n : numbers) {
        for (const std::size_t cut :
             {std::size_t{1}, std::size_t{7}, std::size_t{128}, std::size_t{5000}}) {
            const fed_both_ways result =
                feed(n.integer, n.fraction, n.exponent, n.exponent_negative, cut);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(result.by_run),
                      std::bit_cast<std::uint64_t>(result.by_digit))
                << n.integer.size() << " integer digits, " << n.fraction.size()
                << " fraction digits, exponent " << (n.exponent_negative ? "-" : "")
                << n.exponent.substr(0, 30) << ", runs of " << cut;
        }
    }
}

TEST(digit_runs, an_exponent_of_nineteen_nines_overflows_to_infinity_not_zero) {
    // Its value once wrapped past int64 and read as a huge negative exponent.
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const std::string_view exponent :
         {"999999999999999999", "9999999999999999999", "99999999999999999999"}) {
        EXPECT_EQ(feed("1", "", exponent, false, 1).by_digit, inf) << exponent;
        EXPECT_EQ(feed("1", "", exponent, false, 64).by_run, inf) << exponent;
        EXPECT_EQ(feed("1", "", exponent, true, 1).by_digit, 0.0) << exponent;
    }
}

quendral::read_result read_pair(std::string_view text, std::array<double, 2>& pair,
                                std::size_t chunk) {
    memory_source source(text, chunk);
    pair_stream stream(source);
    return quendral::read_list(stream, pair);
}

TEST(long_values, across_the_buffer_read_their_exact_value) {
    for (const std::size_t size : run_sizes) {
        const std::string zeros(size, '0');
        const std::string n = std::to_string(size + 1);
        // Each of these is exactly 1.5 however many zeros it carries.
        for (const std::string& text :
             {"15" + zeros + "e-" + n + " 1.5\n", "0." + zeros + "15e" + n + " 1.5\n",
              zeros + "1.5 1.5" + zeros + "\n", "1.5e" + zeros + "0 1.5\n"}) {
            for (const std::size_t chunk : {buffer, std::size_t{61}}) {
                std::array<double, 2> pair{};
                const quendral::read_result result = read_pair(text, pair, chunk);
                SCOPED_TRACE(testing::Message() << text.size() << " bytes: " << text.substr(0, 20)
                                                << "..., reads of " << chunk);
                EXPECT_EQ(result.failure, quendral::read_failure::none);
                EXPECT_EQ(pair[0], 1.5);
                EXPECT_EQ(pair[1], 1.5);
            }
        }
    }
}

TEST(long_values, in_error_are_quoted_by_their_first_forty_bytes) {
    for (const std::size_t size : run_sizes) {
        const std::string blanks = repeated_to_size(" \n", size);
        const std::string digits = repeated_to_size("1234567890", size + 1);
        const std::string text = blanks + digits + "x 2\n";
        std::size_t stop = 0;
        const quendral::text_position start = end_of_blanks(text, stop);
        std::array<double, 2> pair{};
        const quendral::read_result result = read_pair(text, pair, std::size_t{61});
        SCOPED_TRACE(testing::Message()
                     << size << " bytes of blanks, " << digits.size() << " digits");
        EXPECT_EQ(result.failure, quendral::read_failure::unexpected_character);
        EXPECT_EQ(result.where.line, start.line);
        EXPECT_EQ(result.where.column, start.column);
        const std::string_view quoted(result.text.bytes, result.text.size);
        EXPECT_EQ(quoted,
                  std::string_view(digits + "x").substr(0, quendral::offending_text::capacity));
        EXPECT_EQ(result.text.truncated, digits.size() + 1 > quendral::offending_text::capacity);
    }
}

}  // namespace
