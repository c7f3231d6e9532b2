#pragma once
// The table of the block scanner's variants, which the code and the tests read: for each, the
// targets whose program holds it, those whose tests alone hold it, and what a processor must
// have beyond its target's baseline to run it. The choice among them is a function of a small
// set of features (processor.hpp fills it in for this processor), so that the tests hold it to
// a table of feature sets on any machine. Each variant's file is built with the flags that
// CMakeLists.txt gives it, and refuses to compile where they do not give what its row needs.

#include <array>
#include <cstddef>

#include "variant.hpp"

namespace quendral::byte_scan {

// What a processor may have beyond a target's baseline, one bit each.
using feature_set = unsigned;
namespace feature {
inline constexpr feature_set popcnt = 1U << 0;
inline constexpr feature_set avx = 1U << 1;  // with the YMM state saved by the kernel
inline constexpr feature_set bmi1 = 1U << 2;
inline constexpr feature_set avx2 = 1U << 3;
inline constexpr feature_set neon = 1U << 4;             // ARM's Advanced SIMD
inline constexpr feature_set vector_facility = 1U << 5;  // s390x's, from the z13 on
}  // namespace feature

// The targets, as far as the choice tells them apart. A 32-bit ARM without the hard-float
// calling convention (armel), riscv64 and any other are `other`.
enum class target : unsigned char { x86, armhf, arm64, ppc64el, s390x, other };

// The targets `t...` as a set.
template <class... Targets>
constexpr unsigned targets(Targets... t) {
    return ((1U << static_cast<unsigned>(t)) | ... | 0U);
}

constexpr target this_target =
#if defined(__x86_64__) || defined(__i386__)
    target::x86;
#elif defined(__aarch64__)
    target::arm64;
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
    target::armhf;
#elif defined(__powerpc64__) && defined(__VSX__)
    target::ppc64el;
#elif defined(__s390x__)
    target::s390x;
#else
    target::other;
#endif

struct variant_row {
    variant name;
    unsigned program;     // the targets whose program holds it
    unsigned tests_only;  // the targets whose tests hold it, and whose program does not
    feature_set needs;    // what a processor must have to run it
};

// Slowest first on each target.
constexpr std::array variant_rows = {
    // General registers, 8 or 4 bytes at a time: the one variant of a target whose baseline
    // has no vector unit. x86's baseline has SSE2, so there the tests alone hold it.
    variant_row{
        variant::words,
        targets(target::armhf, target::arm64, target::ppc64el, target::s390x, target::other),
        targets(target::x86), 0},
    // 16-byte vectors of GCC's and clang's vector extensions, over SSE2: the tests' check of the
    // unit-neutral lane layer that the other 16-byte variants are built on.
    variant_row{variant::portable, 0, targets(target::x86), 0},
    variant_row{variant::sse2, targets(target::x86), 0, 0},
    variant_row{variant::avx2, targets(target::x86), 0,
                feature::popcnt | feature::avx | feature::bmi1 | feature::avx2},
    // armhf's baseline, ARMv7 with VFP, has no NEON; arm64's has.
    variant_row{variant::neon, targets(target::armhf, target::arm64), 0, feature::neon},
    variant_row{variant::vsx, targets(target::ppc64el), 0, 0},
    // s390x's baseline, z196, is older than the z13's vector facility.
    variant_row{variant::zvector, targets(target::s390x), 0, feature::vector_facility},
};

constexpr const variant_row& row_of(variant v) { return variant_rows[static_cast<std::size_t>(v)]; }

static_assert(
    [] {
        for (std::size_t i = 0; i < variant_rows.size(); ++i) {
            if (static_cast<std::size_t>(variant_rows.at(i).name) != i) return false;
        }
        return true;
    }(),
    "the rows are in the order of the enumeration");

constexpr bool in_program(variant v, target t = this_target) {
    return (row_of(v).program & targets(t)) != 0;
}
constexpr bool in_tests(variant v, target t = this_target) {
    return in_program(v, t) || (row_of(v).tests_only & targets(t)) != 0;
}

// Whether a processor that has `features` runs `v`.
constexpr bool runs_on(variant v, feature_set features) {
    return (row_of(v).needs & ~features) == 0;
}

// The fastest variant of target `t`'s program that a processor with `features` runs; the
// slowest where none does.
constexpr variant choice(target t, feature_set features) {
    bool found = false;
    variant fastest = variant::words;
    for (const variant_row& row : variant_rows) {
        if (!in_program(row.name, t)) continue;
        if (!found || runs_on(row.name, features)) fastest = row.name;
        found = true;
    }
    return fastest;
}

// The variants that `held` says this target holds, slowest first.
template <bool (*held)(variant, target)>
constexpr auto variants_held() {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const variant_row& row : variant_rows) {
            if (held(row.name, this_target)) ++n;
        }
        return n;
    }();
    std::array<variant, count> found{};
    std::size_t next = 0;
    for (const variant_row& row : variant_rows) {
        if (held(row.name, this_target)) found.at(next++) = row.name;
    }
    return found;
}

constexpr auto program_variants = variants_held<in_program>();
constexpr auto test_variants = variants_held<in_tests>();

// What the compiler may use in the file that reads this, from the macros it predefines there:
// each variant's file checks that they give what its row needs (runs_on), so that flags of
// another row's, or none, fail its build. Each file has its own copy, as a constant has.
constexpr feature_set compiled_features = 0
#ifdef __POPCNT__
                                          | feature::popcnt
#endif
#ifdef __AVX__
                                          | feature::avx
#endif
#ifdef __BMI__
                                          | feature::bmi1
#endif
#ifdef __AVX2__
                                          | feature::avx2
#endif
#if defined(__ARM_NEON) || defined(__aarch64__)
                                          | feature::neon
#endif
#ifdef __VX__
                                          | feature::vector_facility
#endif
    ;

}  // namespace quendral::byte_scan
