#pragma once
// The run that the manual page and README show: this pair file gives this report line.

#include <string_view>

namespace quendral::test {

inline constexpr std::string_view worked_pair_file = "1.0 2.0\n1.1 2.5\n";
// The report line without its newline.
inline constexpr std::string_view worked_report_line = "    0.909091E+01    0.200000E+02";

}  // namespace quendral::test
