// Every loop of every block-scanner variant, held to a byte-by-byte model with each of the 256
// byte values at each position of two steps and a block (so at each position of every lane of
// every variant, and on both sides of each step's and block's edge), in backgrounds of blanks,
// line ends, digits, zeros and text. The backgrounds with a CR LF ahead of the bytes changed
// have the loops already testing for CR LF when the change comes, which they do only from the
// first step that holds a carriage return.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_scan/block_scanner.hpp"
#include "each_variant.hpp"
#include "loop_model.hpp"
#include "repeated.hpp"
#include "row_name.hpp"

namespace quendral::byte_scan {
namespace {

// Two steps of two blocks, then a block alone: every path of the loops.
constexpr std::size_t span_size = 5 * block;

struct background {
    const char* name;
    std::string_view lead;     // once, first
    std::string_view pattern;  // then over and over
};

const background backgrounds[] = {
    {"spaces", "", " "},
    {"tabs", "", "\t"},
    {"lf_lines", "", "  \n"},  // a carriage return put on a blank comes before " \n"
    {"crlf_lines", "", "\r\n"},
    {"lf_lines_after_a_crlf", "\r\n", "  \n"},
    {"spaces_after_a_crlf", "\r\n", " "},
    {"tab_crlf_lines_after_a_crlf", "\r\n", "\t\r\n"},
    {"digits", "", "1234567890"},
    {"zeros", "", "0"},
    {"text", "", "some words, "},
};

std::string filled(const background& b, std::size_t size) {
    std::string text(b.lead);
    text += test::repeated_to_size(b.pattern, size - text.size());
    return text;
}

// Runs `change` on a copy of the background for each position and checks the loops there,
// with every scanner this processor runs; stops a scanner at its tenth disagreement.
template <class Change>
void at_every_position(const background& b, std::size_t size, Change change) {
    const std::string base = filled(b, size);
    test::for_each_variant([&](const test::scanner& s) {
        int failures = 0;
        for (std::size_t at = 0; at < size; ++at) {
            std::string text = base;
            const bool more = change(text, at, [&](std::string_view view, const char* what) {
                const std::string found = model::disagreement(view);
                if (found.empty()) return true;
                ADD_FAILURE() << s.name << ", " << b.name << ", " << what << " at " << at << " of "
                              << view.size() << ": " << found;
                return ++failures < 10;
            });
            if (!more) return;
        }
    });
}

class loop_positions : public testing::TestWithParam<background> {};

TEST_P(loop_positions, every_byte_value_at_every_position) {
    at_every_position(GetParam(), span_size, [](std::string& text, std::size_t at, auto check) {
        for (unsigned value = 0; value < 256; ++value) {
            text[at] = static_cast<char>(value);
            if (!check(text, ("byte " + std::to_string(value)).c_str())) return false;
        }
        return true;
    });
}

TEST_P(loop_positions, a_crlf_at_every_position) {
    at_every_position(GetParam(), span_size, [](std::string& text, std::size_t at, auto check) {
        text.replace(at, std::min<std::size_t>(2, text.size() - at), "\r\n", 2);
        return check(std::string_view(text).substr(0, span_size), "a CR LF");
    });
}

// A carriage return as the last byte in view, whose newline the loops cannot see; and with a
// newline, a blank or the background's byte next, the first byte past the whole blocks among
// them.
TEST_P(loop_positions, a_cr_with_its_next_byte_in_view_and_out_of_it) {
    at_every_position(GetParam(), span_size, [](std::string& text, std::size_t at, auto check) {
        text[at] = '\r';
        const std::string_view whole(text);
        if (!check(whole.substr(0, at + 1), "a CR, the last in view")) return false;
        if (at + 1 == text.size()) return true;
        const char background_next = text[at + 1];
        for (const char next : {'\n', ' ', background_next}) {
            text[at + 1] = next;
            if (!check(whole.substr(0, at + 2), "a CR, one byte more in view")) return false;
            if (!check(whole, "a CR")) return false;
        }
        return true;
    });
}

INSTANTIATE_TEST_SUITE_P(backgrounds, loop_positions, testing::ValuesIn(backgrounds),
                         test::row_name{});

}  // namespace
}  // namespace quendral::byte_scan
