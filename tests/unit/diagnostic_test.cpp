// The one shape of a failure message: "quendral:<locus>: " and text, with bytes from the pair
// file quoted so that nothing but printable ASCII reaches the terminal.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "diagnostic.hpp"
#include "row_name.hpp"

namespace quendral {
namespace {

using namespace std::string_literals;

TEST(diagnostic, starts_with_the_program_and_locus) {
    EXPECT_EQ(diagnostic(20).line(), "quendral:20: ");
    EXPECT_EQ(diagnostic(28)
                  .text("cannot write the report line: ")
                  .text("No space left on device")
                  .line(),
              "quendral:28: cannot write the report line: No space left on device");
    EXPECT_EQ(diagnostic(21)
                  .text("tmpfile:")
                  .number(1)
                  .text(":")
                  .number(std::numeric_limits<std::uint64_t>::max())
                  .line(),
              "quendral:21: tmpfile:1:18446744073709551615");
}

TEST(diagnostic, cuts_an_overlong_message_instead_of_overrunning) {
    const diagnostic message = diagnostic(22).text(std::string(2 * diagnostic::capacity, 'a'));
    EXPECT_EQ(message.line().size(), diagnostic::capacity - 1) << "one byte kept for the newline";
    EXPECT_EQ(message.line().substr(0, 14), "quendral:22: a");
}

struct quote_case {
    const char* name;
    std::string bytes;
    bool truncated;
    std::string_view quoted;
};

void PrintTo(const quote_case& c, std::ostream* out) { *out << c.name; }

class quoting : public testing::TestWithParam<quote_case> {};

TEST_P(quoting, escapes_all_but_printable_ascii) {
    const quote_case& c = GetParam();
    const diagnostic message = diagnostic(21).quoted(c.bytes, c.truncated);
    EXPECT_EQ(message.line(), "quendral:21: "s.append(c.quoted));
}

// The cut counts bytes of the file, not of the quote: 40 quote marks are 80 bytes quoted.
std::string quoted_forty_quotes() {
    std::string quote = "\"";
    for (int i = 0; i < 40; ++i) quote += "\\\"";
    return quote + "\"...";
}
const std::string forty_quotes_quoted = quoted_forty_quotes();

INSTANTIATE_TEST_SUITE_P(
    texts, quoting,
    testing::Values(quote_case{"plain", "1.0x", false, R"("1.0x")"},
                    quote_case{"empty", "", false, R"("")"},
                    quote_case{"printable_ends", " ~", false, R"(" ~")"},
                    quote_case{"quote_escaped", R"(a"b)", false, R"("a\"b")"},
                    quote_case{"backslash_escaped", R"(a\b)", false, R"("a\\b")"},
                    // Each quote maps back to one byte sequence: the text \x1b is not the byte ESC.
                    quote_case{"backslash_x_text_unlike_the_byte", R"(\x1b)", false, R"("\\x1b")"},
                    quote_case{"esc_byte_unlike_the_text", "\x1b", false, R"("\x1b")"},
                    quote_case{"quote_and_backslash_at_the_end", R"(1\")", false, R"("1\\\"")"},
                    quote_case{"forty_quotes_truncated", std::string(40, '"'), true,
                               forty_quotes_quoted},
                    quote_case{"nul", "\0"s, false, R"("\x00")"},
                    quote_case{"below_blank", "\x1f", false, R"("\x1f")"},
                    quote_case{"delete", "\x7f", false, R"("\x7f")"},
                    quote_case{"line_end_bytes_and_tab", "\r\n\t", false, R"("\x0d\x0a\x09")"},
                    quote_case{"high_bytes_in_lower_case_hex", "\xab\xff", false, R"("\xab\xff")"},
                    quote_case{"mixed", "1.0\r2", false, R"("1.0\x0d2")"},
                    quote_case{"truncated", "1234567890", true, R"("1234567890"...)"},
                    quote_case{"truncated_after_escape", "q\x01", true, R"("q\x01"...)"}),
    test::row_name{});

}  // namespace
}  // namespace quendral
