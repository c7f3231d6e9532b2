#include "block_scanner.hpp"

#include <array>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace quendral::byte_scan {

namespace {

constexpr std::array built_variants = {
    variant::portable,
#if defined(__x86_64__)
    variant::sse2,
    variant::avx2,
    variant::avx512bw,
#endif
};

#if defined(__x86_64__)
// What the processor and the kernel let the program use, from CPUID and XGETBV: a vector
// instruction set counts only where the kernel saves its registers across a switch.
struct x86_features {
    bool avx2 = false;
    bool avx512bw = false;
};

x86_features x86_features_of_this_processor() {
    x86_features has;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0) return has;
    const bool popcnt = (c & bit_POPCNT) != 0;
    unsigned saved = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(saved), "=d"(high) : "c"(0));
    constexpr unsigned sse_avx_state = 0x6;
    constexpr unsigned avx512_state = 0xe0;
    const bool avx_saved = (saved & sse_avx_state) == sse_avx_state;
    const bool avx512_saved = avx_saved && (saved & avx512_state) == avx512_state;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return has;
    has.avx2 = avx_saved && popcnt && (b & bit_AVX2) != 0 && (b & bit_BMI) != 0;
    has.avx512bw = has.avx2 && avx512_saved && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0;
    return has;
}
#endif

bool can_run(variant v) {
#if defined(__x86_64__)
    if (v == variant::avx2 || v == variant::avx512bw) {
        const x86_features has = x86_features_of_this_processor();
        return v == variant::avx2 ? has.avx2 : has.avx512bw;
    }
    return true;
#else
    return v == variant::portable;
#endif
}

// The fastest variant this processor runs (BENCHMARKS.md, "Which variant runs").
variant fastest() {
#if defined(__x86_64__)
    const x86_features has = x86_features_of_this_processor();
    if (has.avx512bw) return variant::avx512bw;
    if (has.avx2) return variant::avx2;
    return variant::sse2;
#else
    return variant::portable;
#endif
}

loop_set loops_of([[maybe_unused]] variant v) {
#if defined(__x86_64__)
    if (v == variant::sse2) return loops_for<variant::sse2>();
    if (v == variant::avx2) return loops_for<variant::avx2>();
    if (v == variant::avx512bw) return loops_for<variant::avx512bw>();
#endif
    return loops_for<variant::portable>();
}

// In static storage and all zeros until the first long run: nothing to do at start-up.
struct choice {
    loop_set loops;
    variant which;
};
choice in_use{};

void make_in_use(variant v) { in_use = {loops_of(v), v}; }

}  // namespace

const loop_set& active_loops() {
    if (in_use.loops.blanks == nullptr) make_in_use(fastest());
    return in_use.loops;
}

variant active_variant() {
    if (in_use.loops.blanks == nullptr) make_in_use(fastest());
    return in_use.which;
}

std::vector<variant> runnable_variants() {
    std::vector<variant> found;
    for (const variant v : built_variants) {
        if (can_run(v)) found.push_back(v);
    }
    return found;
}

std::vector<variant> missing_variants() {
    std::vector<variant> found;
    for (const variant v : built_variants) {
        if (!can_run(v)) found.push_back(v);
    }
    return found;
}

bool use_variant(variant v) {
    if (!can_run(v)) return false;
    make_in_use(v);
    return true;
}

std::string_view variant_name(variant v) {
    switch (v) {
        case variant::portable: return "portable";
        case variant::sse2: return "sse2";
        case variant::avx2: return "avx2";
        case variant::avx512bw: return "avx512bw";
    }
    return "unknown";  // not reached: the switch covers every variant
}

}  // namespace quendral::byte_scan
