#include "c_locale_strtod.hpp"

#include <cerrno>
#include <cstdlib>

#if defined(QUENDRAL_HAVE_STRTOD_L)
// newlocale and locale_t are POSIX's, which <clocale> need not declare.
#include <locale.h>  // NOLINT(modernize-deprecated-headers)
#if __has_include(<xlocale.h>)
#include <xlocale.h>
#endif
#endif

namespace quendral {

namespace {

#if defined(QUENDRAL_HAVE_STRTOD_L)
// Made once: glibc gives the C locale's built-in object and allocates nothing.
locale_t c_locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
#endif

}  // namespace

double c_locale_strtod(const char* text) {
    // strtod sets ERANGE for a result past the range or below the normal numbers, and returns
    // the correctly rounded value all the same: HUGE_VAL is the infinity, a tiny one the
    // subnormal or the zero.
    //
    // No x87 precision is set around it, as it is around from_chars: glibc's strtod rounds in
    // integers and needs none, and musl's computes in long double, which a 53-bit x87 would cut.
    const int saved_errno = errno;
#if defined(QUENDRAL_HAVE_STRTOD_L)
    // Where newlocale has failed (out of memory), plain strtod reads in the process's locale:
    // the C locale for this program, which never calls setlocale.
    const locale_t locale = c_locale();
    const double value =
        locale != nullptr ? strtod_l(text, nullptr, locale) : std::strtod(text, nullptr);
#else
    // The process's locale, the C locale for this program, which never calls setlocale.
    const double value = std::strtod(text, nullptr);
#endif
    errno = saved_errno;
    return value;
}

}  // namespace quendral
