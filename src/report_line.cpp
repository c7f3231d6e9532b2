#include "report_line.hpp"

#include <unistd.h>
#include <algorithm>
#include <cerrno>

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

int write_report_line(int fd, const report_line_text& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t wrote = ::write(fd, line.data() + done, line.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write(2) never returns 0 for a nonzero count on a descriptor that accepts data; if
        // one does, treat it as a full device rather than spin.
        if (wrote == 0) return ENOSPC;
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

}  // namespace quendral
