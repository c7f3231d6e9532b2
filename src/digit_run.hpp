#pragma once
// The reader's digits: the byte class '0' to '9', and a run of digits at the start of some
// bytes, measured with the block scanner (byte_runs.hpp) and handed to the normaliser.

#include <cstddef>
#include <string_view>

#include "byte_runs.hpp"

namespace quendral {

// '0' to '9'. It takes any integer, so that a peek()'s `end` is no digit.
template <class Byte>
bool is_digit(Byte c) {
    return static_cast<unsigned>(c) - '0' < 10U;
}

inline std::size_t zero_run_length(std::string_view digits) {
    return bytes_before(
        digits, [](unsigned c) { return c != '0'; }, &byte_scan::loop_set::before_other_than_zero);
}

// A run of digits and how many of them lead as zeros, found in one pass over its bytes: the
// normaliser needs both, and a second pass would cost a long run as much again. Only
// leading_digits() makes one, so the zeros are always among the digits: the normaliser relies
// on that, and no check costs it anything.
class digit_run {
public:
    [[nodiscard]] std::string_view digits() const { return digits_; }
    [[nodiscard]] std::size_t leading_zeros() const { return leading_zeros_; }

    friend digit_run leading_digits(std::string_view bytes);

private:
    digit_run(std::string_view digits, std::size_t leading_zeros)
        : digits_(digits), leading_zeros_(leading_zeros) {}

    std::string_view digits_;
    std::size_t leading_zeros_;  // at most digits_.size()
};

// The digits at the start of `bytes`; empty where it starts with none.
inline digit_run leading_digits(std::string_view bytes) {
    const std::size_t zeros = zero_run_length(bytes);
    const std::size_t others = bytes_before(
        bytes.substr(zeros), [](unsigned c) { return !is_digit(c); },
        &byte_scan::loop_set::before_other_than_digit);
    return {bytes.substr(0, zeros + others), zeros};
}

}  // namespace quendral
