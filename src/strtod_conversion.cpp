#include "strtod_conversion.hpp"

#include <cerrno>
#include <cstdlib>

namespace quendral {

double convert_with_strtod(const char* text) {
    // strtod reads in the current locale, whose decimal point could be a comma. Every C and C++
    // program starts in the "C" locale, as if setlocale(LC_ALL, "C") had run (C17 7.11.1.1),
    // and this program never calls setlocale (.ci/check-locale fails a build that does), so
    // its decimal point is always '.'.
    //
    // strtod sets ERANGE for a result past the range or below the normal numbers, and returns
    // the correctly rounded value all the same: HUGE_VAL is the infinity, a tiny one the
    // subnormal or the zero.
    //
    // No x87 precision is set around it, as it is around from_chars: glibc's strtod rounds in
    // integers and needs none, and musl's computes in long double, which a 53-bit x87 would cut.
    const int saved_errno = errno;
    const double value = std::strtod(text, nullptr);
    errno = saved_errno;
    return value;
}

}  // namespace quendral
