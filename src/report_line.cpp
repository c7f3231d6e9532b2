#include "report_line.hpp"

#include <algorithm>

namespace quendral {

report_line_text report_line(double p1, double p2) {
    report_line_text line;
    const exponent_field_text first = exponent_field(p1);
    const exponent_field_text second = exponent_field(p2);
    char* out = std::copy(first.begin(), first.end(), line.begin());
    out = std::copy(second.begin(), second.end(), out);
    *out = '\n';
    return line;
}

}  // namespace quendral
