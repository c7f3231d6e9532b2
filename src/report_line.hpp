#pragma once
// The report line: the exponent fields of the two percent errors and a newline, 33 bytes,
// which the program writes as one record.

#include <array>
#include <cstddef>

#include "exponent_field.hpp"

namespace quendral {

inline constexpr std::size_t report_line_size = 2 * exponent_field_width + 1;
using report_line_text = std::array<char, report_line_size>;

[[nodiscard]] report_line_text report_line(double p1, double p2);

}  // namespace quendral
