#pragma once
// What the program asks of GCC and clang beyond standard C++, in one place, so that a port to
// another compiler (MSVC, say) has one file to give its own versions of: bit counts of a mask,
// an alignment the optimiser may rely on, a barrier to it, and the x86 instructions that tell
// what the processor has. Each is inlined where it is used, in that file's instruction set: a
// file built for AVX2 counts bits with POPCNT, one built for the baseline does not.
//
// Left where they are, as they are a file's whole way of working rather than a call: the GNU
// vector types of byte_scan/vector_classes.hpp, the intrinsics of each x86 variant's own file,
// and the gnu:: attributes, which another compiler ignores.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace quendral::builtins {

// The index of the lowest set bit of `mask`, which has one.
[[gnu::always_inline]] inline int lowest_set_bit(std::uint64_t mask) {
    return __builtin_ctzll(mask);
}

// How many bits of `mask`, which has one set, lie above its highest set bit.
[[gnu::always_inline]] inline int zeros_above_highest_set_bit(std::uint64_t mask) {
    return __builtin_clzll(mask);
}

[[gnu::always_inline]] inline int set_bits(std::uint64_t mask) {
    return __builtin_popcountll(mask);
}

// `p`, which the optimiser may take to be a multiple of `alignment` bytes.
template <std::size_t alignment>
[[gnu::always_inline]] inline const char* assume_aligned(const char* p) {
    return static_cast<const char*>(__builtin_assume_aligned(p, alignment));
}

// Memory is to be read again after this point: the optimiser keeps no loaded value across it.
[[gnu::always_inline]] inline void reload_memory() { __asm__("" ::: "memory"); }

// `value`, which the optimiser no longer knows: a constant so made is kept in a register where
// the target would otherwise build it again at each use, as an instruction that overwrites its
// operand needs a fresh copy. The optimiser may still move it out of a loop.
template <class T>
[[gnu::always_inline]] inline T in_register(T value) {
    __asm__("" : "+r"(value));
    return value;
}

#if defined(__x86_64__) || defined(__i386__)
struct cpuid_words {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
};

// CPUID's highest standard leaf.
inline unsigned cpuid_highest_leaf() { return static_cast<unsigned>(__get_cpuid_max(0, nullptr)); }

// CPUID of `leaf`, which the processor has, for a leaf without subleaves.
inline cpuid_words cpuid(unsigned leaf) {
    cpuid_words words;
    __cpuid(leaf, words.a, words.b, words.c, words.d);
    return words;
}

// CPUID of `leaf` and `subleaf`, which the processor has.
inline cpuid_words cpuid(unsigned leaf, unsigned subleaf) {
    cpuid_words words;
    __cpuid_count(leaf, subleaf, words.a, words.b, words.c, words.d);
    return words;
}

// XGETBV of register 0 (XCR0), where CPUID says that the system has turned it on (OSXSAVE).
inline std::uint64_t xgetbv_0() {
    unsigned low = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return std::uint64_t{high} << 32 | low;
}
#endif

}  // namespace quendral::builtins
