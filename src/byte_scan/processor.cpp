#include "processor.hpp"

#if defined(__arm__) || defined(__s390x__)
#include <sys/auxv.h>
#endif

#include "compiler_builtins.hpp"

namespace quendral::byte_scan {

processor_report this_processor() {
    processor_report report;
#if defined(__x86_64__) || defined(__i386__)
    const unsigned max_leaf = builtins::cpuid_highest_leaf();
    if (max_leaf < 1) return report;
    report.leaf1_ecx = builtins::cpuid(1).c;
    if ((report.leaf1_ecx & x86::osxsave) != 0) report.xcr0 = builtins::xgetbv_0();
    if (max_leaf < 7) return report;
    report.leaf7_ebx = builtins::cpuid(7, 0).b;
#elif defined(__arm__) || defined(__s390x__)
    report.hwcap = getauxval(AT_HWCAP);
#endif
    return report;
}

}  // namespace quendral::byte_scan
