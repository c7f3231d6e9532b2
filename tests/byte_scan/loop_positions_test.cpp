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
#include "repeated.hpp"
#include "row_name.hpp"

namespace quendral::byte_scan {
namespace {

// Two steps of two blocks, then a block alone: every path of the loops.
constexpr std::size_t span_size = 5 * block;

std::size_t whole_blocks(std::size_t size) { return size / block * block; }

// The model of each loop: the first byte of its class among the whole blocks, byte by byte.
template <class Stop>
std::size_t model_before(std::string_view bytes, Stop stop) {
    const std::size_t end = whole_blocks(bytes.size());
    std::size_t at = 0;
    while (at < end && !stop(static_cast<unsigned char>(bytes[at]))) ++at;
    return at;
}

// Blanks and line ends among the whole blocks: a carriage return belongs only with its newline
// next, in view (which may be the byte just past the whole blocks).
blank_run model_blanks(std::string_view bytes) {
    const std::size_t end = whole_blocks(bytes.size());
    blank_run run{0, 0, 0};
    for (; run.length < end; ++run.length) {
        const std::size_t at = run.length;
        const char c = bytes[at];
        const bool crlf = c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (c != ' ' && c != '\t' && c != '\n' && !crlf) break;
        if (c == '\n') {
            ++run.newlines;
            run.after_newline = at + 1;
        }
    }
    return run;
}

bool is_digit(unsigned c) { return c - '0' < 10U; }

// What the loops in use say of `bytes` that the model does not, or "" where they agree.
std::string disagreement(std::string_view bytes) {
    const loop_set& loops = active_loops();
    const char* p = bytes.data();
    const std::size_t size = bytes.size();
    std::string found;
    const auto check = [&](const char* loop, std::uint64_t got, std::uint64_t expected) {
        if (got != expected) {
            found += std::string(loop) + " gives " + std::to_string(got) + ", not " +
                     std::to_string(expected) + "; ";
        }
    };
    check("before_newline", loops.before_newline(p, size),
          model_before(bytes, [](unsigned c) { return c == '\n'; }));
    check("before_other_than_zero", loops.before_other_than_zero(p, size),
          model_before(bytes, [](unsigned c) { return c != '0'; }));
    check("before_other_than_digit", loops.before_other_than_digit(p, size),
          model_before(bytes, [](unsigned c) { return !is_digit(c); }));
    const blank_run got = loops.blanks(p, size);
    const blank_run expected = model_blanks(bytes);
    check("blanks' length", got.length, expected.length);
    check("blanks' newlines", got.newlines, expected.newlines);
    if (expected.newlines != 0)
        check("blanks' last line", got.after_newline, expected.after_newline);
    return found;
}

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
// with every variant this processor runs; stops a variant at its tenth disagreement.
template <class Change>
void at_every_position(const background& b, std::size_t size, Change change) {
    const std::string base = filled(b, size);
    test::for_each_variant([&](variant v) {
        int failures = 0;
        for (std::size_t at = 0; at < size; ++at) {
            std::string text = base;
            const bool more = change(text, at, [&](std::string_view view, const char* what) {
                const std::string found = disagreement(view);
                if (found.empty()) return true;
                ADD_FAILURE() << variant_name(v) << ", " << b.name << ", " << what << " at " << at
                              << " of " << view.size() << ": " << found;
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
