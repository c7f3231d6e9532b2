/*
 * Fills a report that starts as zeros, returning early where a CPUID leaf is lacking, so what was
 * not asked reads as absent.
 */
#include "processor.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>
#endif

namespace quendral::byte_scan {

processor_report this_processor() {
    processor_report report;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    // This is 0 on a 32-bit processor without CPUID, which the next test then keeps from running
    // it.
    const auto max_leaf = static_cast<unsigned>(__get_cpuid_max(0, nullptr));
    if (max_leaf < 1) return report;
    __cpuid(1, a, b, c, d);
    report.leaf1_ecx = c;
    if ((c & x86::osxsave) != 0) {
        unsigned low = 0;
        unsigned high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        // Widened before the shift, as shifting 32 bits by 32 is undefined.
        report.xcr0 = std::uint64_t{high} << 32 | low;
    }
    if (max_leaf < 7) return report;
    __cpuid_count(7, 0, a, b, c, d);
    report.leaf7_ebx = b;
#elif defined(__arm__) || defined(__s390x__)
    report.hwcap = getauxval(AT_HWCAP);
#endif
    return report;
}

}  // namespace quendral::byte_scan
