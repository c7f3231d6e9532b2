#include "processor.hpp"

#if defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>
#endif

namespace quendral::byte_scan {

feature_set this_processor() {
    feature_set found = 0;
#if defined(__x86_64__) || defined(__i386__)
    // The library's constructor has asked before main, in the static PIE too, and nothing here
    // runs before constructors: no __builtin_cpu_init() is needed.
    if (__builtin_cpu_supports("popcnt")) found |= feature::popcnt;
    if (__builtin_cpu_supports("avx")) found |= feature::avx;
    if (__builtin_cpu_supports("bmi")) found |= feature::bmi1;
    if (__builtin_cpu_supports("avx2")) found |= feature::avx2;
#elif defined(__aarch64__)
    found |= feature::neon;
#elif defined(__arm__)
    if ((getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0) found |= feature::neon;
#elif defined(__s390x__)
    if ((getauxval(AT_HWCAP) & HWCAP_S390_VXRS) != 0) found |= feature::vector_facility;
#endif
    return found;
}

}  // namespace quendral::byte_scan
