#include "processor.hpp"

#if defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/platform/x86.h>)
// glibc's header is C's, and names C's boolean, which clang's C++ does not know.
#define _Bool bool  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#include <sys/platform/x86.h>
#undef _Bool
#define QUENDRAL_GLIBC_CPU_FEATURES 1
#endif

namespace quendral::byte_scan {

feature_set this_processor() {
    feature_set found = 0;
#if defined(QUENDRAL_GLIBC_CPU_FEATURES)
    // glibc (2.33 on) asks the processor once as the program starts, for its own functions, and
    // says what is active: AVX only where the kernel saves the YMM state. Reading its answer
    // runs no CPUID, which a hypervisor traps. __builtin_cpu_supports would bring libgcc's
    // constructor, which asks again at every start, whether the run scans or not: on this
    // project's virtual machine 42 µs of a 430 µs two-line run (BENCHMARKS.md).
    if (CPU_FEATURE_ACTIVE(POPCNT)) found |= feature::popcnt;
    if (CPU_FEATURE_ACTIVE(AVX)) found |= feature::avx;
    if (CPU_FEATURE_ACTIVE(BMI1)) found |= feature::bmi1;
    if (CPU_FEATURE_ACTIVE(AVX2)) found |= feature::avx2;
#elif defined(__x86_64__) || defined(__i386__)
    // Without glibc's (MinGW-w64): the compiler's library, which checks OSXSAVE and XCR0 itself.
    // Its constructor has asked before main, and nothing here runs before constructors.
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
