// Pair files that a careless reader trips over: NUL and other control bytes, escape sequences,
// bytes past ASCII, stray carriage returns and positions past the program's read buffer. The
// diagnostic quotes bad bytes as \xHH, so standard error never carries a raw control byte.
// These check what a whole run prints; a new case of the reader's grammar goes into the tables
// of tests/unit/list_reader_test.cpp.

#include <gtest/gtest.h>

#include <string>

#include "outcome_checks.hpp"
#include "pair_stream.hpp"
#include "repeated.hpp"
#include "row_name.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

namespace quendral::e2e {
namespace {

using namespace std::string_literals;

using quendral::test::repeated;
using quendral::test::worked_report_line;
constexpr std::size_t read_buffer_size = quendral::pair_stream::buffer_size;

struct hostile_case {
    const char* name;
    std::string pair_file;
    // Exactly one of these: the report line of a good run, or the diagnostic of a failing one.
    std::string line;
    std::string diagnostic;
};
// Failing rows are shown by name rather than as raw bytes.
void PrintTo(const hostile_case& row, std::ostream* out) { *out << row.name; }

class hostile_run : public ::testing::TestWithParam<hostile_case> {};

TEST_P(hostile_run, gives_the_expected_outcome) {
    const hostile_case& row = GetParam();
    const run_outcome outcome = run_quendral(row.pair_file);
    if (row.diagnostic.empty()) {
        EXPECT_TRUE(reports(outcome, row.line));
    } else {
        EXPECT_TRUE(fails_with(outcome, row.diagnostic));
        EXPECT_TRUE(is_one_printable_line(outcome.err));
    }
}

hostile_case good(const char* name, std::string pair_file,
                  std::string line = std::string(worked_report_line)) {
    return {name, std::move(pair_file), std::move(line), ""};
}

hostile_case bad(const char* name, std::string pair_file, std::string diagnostic) {
    return {name, std::move(pair_file), "", std::move(diagnostic)};
}

// The program makes two reads and no more: what follows the second read's last value, and
// the lines after it, are never looked at. (What a read leaves unexamined on its own line is
// the reader's, in its tables.)
INSTANTIATE_TEST_SUITE_P(
    unexamined_bytes, hostile_run,
    ::testing::Values(good("after_second_read_and_on_later_lines",
                           "1.0 2.0\n1.1 2.5 \0\x1b[2J\xff\n\0\0\0\xc3\n\r\r\r"s)),
    quendral::test::row_name{});

// A control byte where a value or its end should be is an error, quoted as \xHH.
INSTANTIATE_TEST_SUITE_P(
    control_bytes_in_values, hostile_run,
    ::testing::Values(
        bad("nul_after_digits", "1.0\0 2.0\n1.1 2.5\n"s,
            R"(quendral:21: tmpfile:1:1: unexpected character in number: "1.0\x00")"),
        bad("nul_for_a_value", "\0 2\n"s, R"(quendral:21: tmpfile:1:1: not a number: "\x00")"),
        bad("escape_sequence", "\x1b[2J\x1b[31mred 2\n"s,
            R"(quendral:21: tmpfile:1:1: not a number: "\x1b[2J\x1b[31mred")"),
        bad("escape_after_digits", "1\x1b[0m 2\n"s,
            R"(quendral:21: tmpfile:1:1: unexpected character in number: "1\x1b[0m")"),
        bad("bell_and_backspace", "1 2\n3\x07\x08 4\n"s,
            R"(quendral:22: tmpfile:2:1: unexpected character in number: "3\x07\x08")"),
        bad("delete", "1\x7f 2\n"s,
            R"(quendral:21: tmpfile:1:1: unexpected character in number: "1\x7f")"),
        bad("utf8_letter", "1 2\n3 \xc3\xa9\n"s,
            R"(quendral:22: tmpfile:2:3: not a number: "\xc3\xa9")"),
        bad("long_control_run", "1 2\n"s + std::string(50, '\x1b') + "\n",
            "quendral:22: tmpfile:2:1: not a number: \"" + repeated("\\x1b", 40) + "\"..."),
        bad("vertical_tab_is_no_blank", "1\v2\n"s,
            R"(quendral:21: tmpfile:1:1: unexpected character in number: "1\x0b2")")),
    quendral::test::row_name{});

// A backslash and a double quote are escaped too, so that a quote reads back as one byte
// sequence only: the four characters \x1b are not the byte ESC. The cut still counts bytes of
// the file.
INSTANTIATE_TEST_SUITE_P(
    escapes_in_quotes, hostile_run,
    ::testing::Values(
        bad("backslash_text", "\\x1b 2\n"s, R"(quendral:21: tmpfile:1:1: not a number: "\\x1b")"),
        bad("quote_after_digits", "1\" 2\n"s,
            R"(quendral:21: tmpfile:1:1: unexpected character in number: "1\"")"),
        bad("quoted_word", "1 \"2\"\n"s, R"(quendral:21: tmpfile:1:3: not a number: "\"2\"")"),
        bad("long_quote_run", "1 2\n"s + std::string(50, '"') + "\n",
            "quendral:22: tmpfile:2:1: not a number: \"" + repeated("\\\"", 40) + "\"...")),
    quendral::test::row_name{});

// A CR that does not end a line is an ordinary byte, and a bad one, quoted as \x0d. (CR LF
// ends a line as LF does: the reader's tables show it.)
INSTANTIATE_TEST_SUITE_P(
    carriage_returns, hostile_run,
    ::testing::Values(
        bad("lone_cr_between_values", "1.0\r2.0\n1.1 2.5\n",
            R"(quendral:21: tmpfile:1:1: unexpected character in number: "1.0\x0d2.0")"),
        bad("cr_cr_lf", "1.0 2.0\r\r\n1.1 2.5\n",
            R"(quendral:21: tmpfile:1:5: unexpected character in number: "2.0\x0d")"),
        bad("cr_opening_a_line", "\r1 2\n", R"(quendral:21: tmpfile:1:1: not a number: "\x0d1")"),
        bad("cr_at_end_of_file", "1.0 2.0\r\n1.1 2.5\r",
            R"(quendral:22: tmpfile:2:5: unexpected character in number: "2.5\x0d")")),
    quendral::test::row_name{});

// The program reads through one fixed buffer: the positions that a diagnostic prints keep
// counting past its end. (Values and line ends across it are the reader's, in its tables.)
INSTANTIATE_TEST_SUITE_P(
    buffer_boundary, hostile_run,
    ::testing::Values(
        bad("quoted_text_across", std::string(read_buffer_size - 6, ' ') + "12345678x\n",
            "quendral:21: tmpfile:1:" + std::to_string(read_buffer_size - 5) +
                ": unexpected character in number: \"12345678x\""),
        bad("column_past_buffer", std::string(70000, ' ') + "x\n",
            R"(quendral:21: tmpfile:1:70001: not a number: "x")"),
        bad("line_past_buffer", std::string(70000, '\n') + "1 2\n3 x\n",
            R"(quendral:22: tmpfile:70002:3: not a number: "x")"),
        bad("end_of_file_line_past_buffer", std::string(70000, '\n') + "1 2\n\n\n",
            "quendral:22: tmpfile: end of file before the reference pair was complete (the read "
            "began on line 70002)")),
    quendral::test::row_name{});

// Long runs that end where the buffered data ends, or that a line ends inside: the reader steps
// over them a block at a time, and where a run ends decides what follows. (The reader's reads of
// these, and of many more of their kind, are in tests/unit/piece_sequences_test.cpp.)
INSTANTIATE_TEST_SUITE_P(
    long_runs, hostile_run,
    ::testing::Values(
        bad("blank_run_to_the_end_of_a_short_last_read", "1 2\n" + std::string(65'832, ' '),
            "quendral:22: tmpfile: end of file before the reference pair was complete (the read "
            "began on line 2)"),
        bad("lone_cr_after_a_blank_block_where_the_buffered_data_ends",
            "1 2\n" + repeated("\r\n", 32'767) + "  " + repeated("\r\n", 127) + "\r",
            R"(quendral:22: tmpfile:32896:1: not a number: "\x0d")"),
        good("value_ending_its_line_inside_a_long_blank_run",
             std::string(16, '\n') + "7\n" + std::string(127, '\n') + "1 2\n3 4\n",
             "   -0.133333E+03    0.750000E+02")),
    quendral::test::row_name{});

}  // namespace
}  // namespace quendral::e2e
