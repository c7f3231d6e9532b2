#pragma once
// The one shape of every failure message: a single line on standard error,
//
//     quendral:<locus>: <what failed and why>
//
// where the locus is the fixed number of the step of a run that failed (main.cpp lists them),
// built in a fixed buffer and written with one write(2). Text taken from the pair file is
// quoted with every byte outside printable ASCII written as \xHH, so no control byte of the
// file ever reaches the terminal, and a backslash and a double quote as \\ and \", so that a
// quote reads back as one byte sequence only.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quendral {

class diagnostic {
public:
    static constexpr std::size_t capacity = 512;

    explicit diagnostic(int locus);

    diagnostic& text(std::string_view words);
    diagnostic& number(std::uint64_t value);
    // Appends `bytes` between double quotes, escaped; "..." follows when `truncated`.
    diagnostic& quoted(std::string_view bytes, bool truncated);

    // The line so far, without its newline.
    [[nodiscard]] std::string_view line() const { return {buffer_, size_}; }

    // Writes the line and its newline to standard error; a failure there cannot be reported.
    void emit() const;

private:
    char buffer_[capacity];  // the line, and its newline at buffer_[size_]
    std::size_t size_ = 0;
};

}  // namespace quendral
