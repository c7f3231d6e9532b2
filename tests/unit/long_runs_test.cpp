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
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_runs.hpp"
#include "byte_scan/block_scanner.hpp"
#include "decimal_normaliser.hpp"
#include "digit_run.hpp"
#include "each_variant.hpp"
#include "list_reader.hpp"
#include "model_agreement.hpp"
#include "model_reader.hpp"
#include "non_finite.hpp"
#include "pair_file.hpp"
#include "pair_stream.hpp"
#include "reader_buffer.hpp"
#include "reader_results.hpp"
#include "repeated.hpp"

namespace quendral {
namespace {

using test::pair_file;
using test::repeated_to_size;

using test::buffer;
using test::inf;

// Sizes on both sides of one and two 64-byte blocks and of the buffer.
constexpr std::array run_sizes = {
    std::size_t{0},   std::size_t{1},   std::size_t{63},  std::size_t{64},  std::size_t{65},
    std::size_t{127}, std::size_t{128}, std::size_t{129}, std::size_t{257}, buffer - 1,
    buffer,           buffer + 1,       3 * buffer + 77};

// Where the blanks at the start of `text` end, as the slow model of the reader finds them.
test::model_reader past_blanks(std::string_view text) {
    test::model_reader model(text);
    model.skip_blanks_and_line_ends();
    return model;
}

TEST(long_blank_runs, stop_at_the_first_other_byte_with_line_and_column) {
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
        // A lone carriage return is no blank: the skip must stop on it, also at a block's end.
        constexpr std::array<std::string_view, 6> units = {"\n",   " ",       "\t",
                                                           "\r\n", "  \t \n", " \r\n\n"};
        for (const std::string_view unit : units) {
            for (const std::size_t size : run_sizes) {
                const std::string run = repeated_to_size(unit, size);
                for (const std::string_view tail : {"x", "\rx", "7 8\n"}) {
                    const std::string text = run + std::string(tail);
                    const test::model_reader expected = past_blanks(text);
                    for (const std::size_t chunk : {buffer, std::size_t{61}}) {
                        pair_file file(text, {.chunk = chunk});
                        pair_stream& stream = *file.stream;
                        stream.skip_blanks_and_line_ends();
                        SCOPED_TRACE(testing::Message()
                                     << "unit " << testing::PrintToString(std::string(unit)) << ", "
                                     << size << " bytes, tail "
                                     << testing::PrintToString(std::string(tail)) << ", reads of "
                                     << chunk);
                        EXPECT_EQ(stream.peek(), expected.peek());
                        EXPECT_EQ(stream.position(), expected.position());
                    }
                }
            }
        }
    });
}

// Feeds a number's parts to a normaliser in pieces of `cut` digits, each with its leading zeros
// counted, as the reader hands over the runs that its buffer cuts.
double fed_in_pieces(std::string_view integer, std::string_view fraction, std::string_view exponent,
                     bool exponent_negative, std::size_t cut) {
    decimal_normaliser number;
    const auto pieces = [cut](std::string_view digits, auto add) {
        for (std::size_t at = 0; at < digits.size(); at += cut) {
            add(leading_digits(digits.substr(at, cut)));
        }
    };
    pieces(integer, [&](const auto& run) { number.add_integer_digits(run); });
    pieces(fraction, [&](const auto& run) { number.add_fraction_digits(run); });
    pieces(exponent, [&](const auto& run) { number.add_exponent_digits(run); });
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
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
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
    });
}

TEST(digit_runs, an_exponent_of_nineteen_nines_overflows_to_infinity_not_zero) {
    // Its value once wrapped past int64 and read as a huge negative exponent.
    for (const std::string_view exponent :
         {"999999999999999999", "9999999999999999999", "99999999999999999999"}) {
        EXPECT_EQ(feed("1", "", exponent, false, 1).by_digit, inf) << exponent;
        EXPECT_EQ(feed("1", "", exponent, false, 64).by_run, inf) << exponent;
        EXPECT_EQ(feed("1", "", exponent, true, 1).by_digit, 0.0) << exponent;
    }
}

read_result read_pair(std::string_view text, std::array<double, 2>& pair, std::size_t chunk) {
    pair_file file(std::string(text), {.chunk = chunk});
    return read_list(*file.stream, pair);
}

TEST(long_values, across_the_buffer_read_their_exact_value) {
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
        for (const std::size_t size : run_sizes) {
            const std::string zeros(size, '0');
            const std::string n = std::to_string(size + 1);
            // Each of these is exactly 1.5 however many zeros it carries.
            for (const std::string& text :
                 {"15" + zeros + "e-" + n + " 1.5\n", "0." + zeros + "15e" + n + " 1.5\n",
                  zeros + "1.5 1.5" + zeros + "\n", "1.5e" + zeros + "0 1.5\n"}) {
                for (const std::size_t chunk : {buffer, std::size_t{61}}) {
                    std::array<double, 2> pair{};
                    const read_result result = read_pair(text, pair, chunk);
                    SCOPED_TRACE(testing::Message()
                                 << text.size() << " bytes: " << text.substr(0, 20)
                                 << "..., reads of " << chunk);
                    EXPECT_EQ(result.failure, read_failure::none);
                    EXPECT_EQ(pair[0], 1.5);
                    EXPECT_EQ(pair[1], 1.5);
                }
            }
        }
    });
}

TEST(long_values, in_error_are_quoted_by_their_first_forty_bytes) {
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
        for (const std::size_t size : run_sizes) {
            const std::string blanks = repeated_to_size(" \n", size);
            const std::string digits = repeated_to_size("1234567890", size + 1);
            const std::string text = blanks + digits + "x 2\n";
            std::array<double, 2> pair{};
            const read_result result = read_pair(text, pair, std::size_t{61});
            SCOPED_TRACE(testing::Message()
                         << size << " bytes of blanks, " << digits.size() << " digits");
            read_result expected{};
            expected.failure = read_failure::unexpected_character;
            expected.start_line = 1;
            expected.where = past_blanks(text).position();
            expected.text =
                test::quote_of(std::string_view(digits + "x").substr(0, offending_text::capacity),
                               digits.size() + 1 > offending_text::capacity);
            EXPECT_EQ(result, expected);
        }
    });
}

// ---- The block scanner, byte by byte: a run of blanks long enough for whole blocks, with the
// byte that ends it, or the last newline in it, at every offset of the first two blocks that the
// scanner looks at. The reader must agree with its byte-by-byte model on both reads of the run,
// wherever the run lies: at the start of the file, after a line whose blank tail was skipped,
// or near the buffer's end, so that the run goes on in a short last window.

using test::model_reader;
using test::read_once;
using test::read_record;
using test::reads_as_the_model_does;
using test::stream_reader;

// Where the run lies: the lines before it, which the first read takes when there are any.
struct run_place {
    const char* name;
    std::string before;
};

std::vector<run_place> run_places() {
    // "1 2", blanks and a newline, `size` bytes in all.
    const auto first_line = [](std::size_t size) {
        return "1 2" + repeated_to_size("\t ", size - 4) + "\n";
    };
    return {{"at_the_start", ""},
            {"after_a_skipped_blank_tail", first_line(203)},
            {"ending_in_a_short_last_window", first_line(buffer - 40)},
            {"across_the_buffer_edge", first_line(buffer - 200)}};
}

// The sizes of reads: the whole file at once, and pieces that end the windows elsewhere.
std::vector<std::size_t> chunks_for(const run_place& place) {
    if (place.before.size() > buffer / 2) return {test::serving::whole};
    return {test::serving::whole, 1000};
}

constexpr std::size_t first_two_blocks = short_run + 2 * byte_scan::block;

TEST(block_scanner, stops_at_a_byte_anywhere_in_its_first_two_blocks) {
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
        // Blanks with no CR, blanks with newlines, and CR LF line ends, which the scanner tests for
        // in blocks of their own.
        constexpr std::array<std::string_view, 3> fillers = {" ", "\t \n", " \r\n"};
        // A digit, a letter, a lone CR, a CR before a blank, and a newline before a lone CR.
        constexpr std::array<std::string_view, 5> stops = {"7", "x", "\r", "\r \n", "\n\r"};
        for (const run_place& place : run_places()) {
            for (const std::string_view filler : fillers) {
                for (const std::string_view stop : stops) {
                    for (std::size_t at = 0; at < first_two_blocks + 8; ++at) {
                        const std::string text = place.before + repeated_to_size(filler, at) +
                                                 std::string(stop) + " 9\n8 7\n";
                        for (const std::size_t chunk : chunks_for(place)) {
                            EXPECT_TRUE(reads_as_the_model_does(text, {.chunk = chunk}))
                                << place.name << ", filler " << testing::PrintToString(filler)
                                << ", stop " << testing::PrintToString(stop) << " after " << at
                                << " bytes";
                        }
                    }
                }
            }
        }
    });
}

TEST(block_scanner, stops_at_a_lone_carriage_return_before_blocks_of_plain_blanks) {
    // The carriage return at the end of a block waits for the next block's first byte, which
    // here starts a stretch of spaces and newlines that no other test of the step would stop.
    const std::string plain = repeated_to_size("  \n", 3 * byte_scan::block);
    test::for_each_variant([&](const test::scanner& s) {
        for (const run_place& place : run_places()) {
            for (std::size_t at = short_run; at < short_run + 4 * byte_scan::block; ++at) {
                const std::string text =
                    place.before + std::string(at, ' ') + "\r" + plain + "x 9\n8 7\n";
                for (const std::size_t chunk : chunks_for(place)) {
                    EXPECT_TRUE(reads_as_the_model_does(text, {.chunk = chunk}))
                        << s.name << ", " << place.name << ", after " << at << " bytes";
                }
            }
        }
    });
}

TEST(block_scanner, counts_lines_to_the_last_newline_at_any_offset_of_a_block) {
    test::for_each_variant([&](const test::scanner& s) {
        SCOPED_TRACE(std::string(s.name));
        // The run: blanks, a newline opening a block and the last newline at `offset` in it (as LF
        // or as CR LF), then enough blanks for the block to be taken whole, and a bad value whose
        // line and column tell where the scanner put the last line's start.
        for (const run_place& place : run_places()) {
            for (const std::string_view newline : {"\n", "\r\n"}) {
                for (std::size_t block = 0; block < 2; ++block) {
                    for (std::size_t offset = 0; offset < byte_scan::block; ++offset) {
                        std::string run(first_two_blocks + byte_scan::block, ' ');
                        const std::size_t start = short_run + block * byte_scan::block;
                        run[start] = '\n';
                        run.replace(start + offset + 1 - newline.size(), newline.size(), newline);
                        const std::string text = place.before + run + "x 9\n8 7\n";
                        for (const std::size_t chunk : chunks_for(place)) {
                            EXPECT_TRUE(reads_as_the_model_does(text, {.chunk = chunk}))
                                << place.name << ", " << testing::PrintToString(newline)
                                << " at offset " << offset << " of block " << block;
                        }
                    }
                }
            }
        }
    });
}

TEST(block_scanner, never_looks_past_the_bytes_that_a_short_last_read_gave) {
    // "1 2", then blanks to the end of the file, the last read short of the buffer, with junk
    // past what every read gave: a letter that a scan past the data would stop on, a blank it
    // would take, a newline it would count. The second read must meet the end of the file.
    for (const std::string_view blank : {" ", "\t \n", "\r\n"}) {
        for (const std::size_t blanks :
             {std::size_t{65'832}, buffer - 4, buffer - 3, buffer + 63, 2 * buffer + 130}) {
            const std::string text = "1 2\n" + repeated_to_size(blank, blanks);
            for (const test::serving how :
                 {test::serving{.scribble = 'x'}, test::serving{.scribble = ' '},
                  test::serving{.chunk = 4096, .scribble = '\n'}}) {
                test::for_each_variant([&](const test::scanner& s) {
                    SCOPED_TRACE(testing::Message()
                                 << s.name << ", " << testing::PrintToString(std::string(blank))
                                 << " to " << blanks << " bytes, reads of " << how.chunk
                                 << ", junk " << testing::PrintToString(how.scribble));
                    pair_file file(text, how);
                    stream_reader reader(*file.stream);
                    model_reader model(text);
                    EXPECT_EQ(read_once(reader), read_once(model));
                    const read_record second = read_once(reader);
                    EXPECT_EQ(second.result, read_once(model).result);
                    if (blanks % blank.size() == 0) {
                        EXPECT_EQ(second.result.failure, read_failure::end_of_file);
                        EXPECT_EQ(second.result.start_line, 2U);
                    }
                });
            }
        }
    }
}

// Runs of blanks, zeros, digits and text of every length up to a few blocks, each ended by a
// byte of another class, in an order of their own.
std::string mixed_runs() {
    constexpr std::array<std::string_view, 5> fillers = {" \t\n", " \r\n", "0", "31415", "text "};
    constexpr std::string_view stops = "x\r\n 05\t/:";
    std::string bytes;
    std::uint32_t state = 1;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1'103'515'245U + 12'345U;
        return (state >> 16) % below;
    };
    while (bytes.size() < 20'000) {
        bytes += repeated_to_size(fillers[next(fillers.size())], next(3 * byte_scan::block + 40));
        bytes += stops[next(stops.size())];
    }
    return bytes;
}

// Where a run of blanks and line ends at the start of `bytes` ends, byte by byte; a carriage
// return at the very end is left out, as its newline is not in view.
std::size_t blank_run_length(std::string_view bytes) {
    std::size_t at = 0;
    for (;; ++at) {
        const char c = at < bytes.size() ? bytes[at] : 'x';
        const bool crlf = c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (c != ' ' && c != '\t' && c != '\n' && !crlf) return at;
    }
}

TEST(block_scanner, each_loop_stops_where_a_byte_by_byte_scan_does_from_every_offset) {
    const std::string bytes = mixed_runs();
    test::for_each_variant([&](const test::scanner& s) {
        for (std::size_t from = 0; from < bytes.size(); ++from) {
            const std::string_view view = std::string_view(bytes).substr(from);
            const auto where = [&] { return testing::Message() << s.name << ", from " << from; };
            ASSERT_EQ(bytes_before_newline(view), std::min(view.find('\n'), view.size()))
                << where();
            const digit_run digits = leading_digits(view);
            const std::size_t zeros = std::min(view.find_first_not_of('0'), view.size());
            ASSERT_EQ(digits.leading_zeros(), zeros) << where();
            ASSERT_EQ(digits.digits().size(),
                      std::min(view.find_first_not_of("0123456789"), view.size()))
                << where();

            // Whole blocks only: the scan may leave less than a block and a byte to the caller.
            const byte_scan::blank_run run = leading_blanks(view);
            const std::size_t length = blank_run_length(view);
            ASSERT_TRUE(run.length == length ||
                        (run.length < length && view.size() - run.length <= byte_scan::block))
                << where() << ": " << run.length << " of " << length;
            const std::string_view taken = view.substr(0, run.length);
            ASSERT_EQ(run.newlines,
                      static_cast<std::uint64_t>(std::count(taken.begin(), taken.end(), '\n')))
                << where();
            if (run.newlines != 0) {
                ASSERT_EQ(run.after_newline, taken.rfind('\n') + 1) << where();
            }
        }
    });
}

}  // namespace
}  // namespace quendral
