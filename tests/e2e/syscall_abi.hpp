#pragma once
// This build's system call ABI, as a seccomp filter sees it: the audit architecture that tags
// its calls (the same call number names another call under another ABI; the numbers themselves
// come from <sys/syscall.h>, for this target), and where the low half of a 64-bit argument
// stands in seccomp_data. A target missing from the table gets no filter, and the tests that
// need one skip.

#include <linux/audit.h>

#include <cstddef>

namespace quendral::e2e {

#if defined(__x86_64__) && !defined(__ILP32__)
inline constexpr unsigned audit_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__) && !defined(__AARCH64EB__)
inline constexpr unsigned audit_arch = AUDIT_ARCH_AARCH64;
#elif defined(__s390x__)
inline constexpr unsigned audit_arch = AUDIT_ARCH_S390X;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr unsigned audit_arch = AUDIT_ARCH_PPC64LE;
#elif defined(__riscv) && __riscv_xlen == 64
inline constexpr unsigned audit_arch = AUDIT_ARCH_RISCV64;
#else
inline constexpr unsigned audit_arch = 0;  // not known here
#endif

inline constexpr bool abi_is_known = audit_arch != 0;

// The offset of an argument's low 32 bits within its 64: at the start on a little-endian
// target, at the end on a big-endian one.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
inline constexpr std::size_t low_half = 4;
#else
inline constexpr std::size_t low_half = 0;
#endif

}  // namespace quendral::e2e
