#pragma once
// The report line: the exponent fields of the two percent errors and a newline, 33 bytes,
// written as one record.

#include <array>
#include <cstddef>

#include "exponent_field.hpp"

namespace quendral {

inline constexpr std::size_t report_line_size = 2 * exponent_field_width + 1;
using report_line_text = std::array<char, report_line_size>;

[[nodiscard]] report_line_text report_line(double p1, double p2);

// Writes `line` to `fd`, continuing after a short write; returns 0, or the errno of the write
// that failed.
[[nodiscard]] int write_report_line(int fd, const report_line_text& line);

}  // namespace quendral
