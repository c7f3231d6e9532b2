#include "block_scanner.hpp"

#include <algorithm>
#include <array>

#include "processor.hpp"
#include "variant_choice.hpp"

namespace quendral::byte_scan {

namespace {

// The variants of this build, slowest first, as CMakeLists.txt lists them for the target: each
// built variant's file defines loops_for<> for it, and only those files are compiled.
constexpr std::array built = {
    variant::words,
#ifdef QUENDRAL_SCAN_PORTABLE
    variant::portable,
#endif
#ifdef QUENDRAL_SCAN_SSE2
    variant::sse2,
#endif
#ifdef QUENDRAL_SCAN_AVX2
    variant::avx2,
#endif
#ifdef QUENDRAL_SCAN_AVX512BW
    variant::avx512bw,
#endif
#ifdef QUENDRAL_SCAN_NEON
    variant::neon,
#endif
#ifdef QUENDRAL_SCAN_ZVECTOR
    variant::zvector,
#endif
};

// `v` is built.
loop_set loops_of(variant v) {
    switch (v) {
#ifdef QUENDRAL_SCAN_PORTABLE
        case variant::portable: return loops_for<variant::portable>();
#endif
#ifdef QUENDRAL_SCAN_SSE2
        case variant::sse2: return loops_for<variant::sse2>();
#endif
#ifdef QUENDRAL_SCAN_AVX2
        case variant::avx2: return loops_for<variant::avx2>();
#endif
#ifdef QUENDRAL_SCAN_AVX512BW
        case variant::avx512bw: return loops_for<variant::avx512bw>();
#endif
#ifdef QUENDRAL_SCAN_NEON
        case variant::neon: return loops_for<variant::neon>();
#endif
#ifdef QUENDRAL_SCAN_ZVECTOR
        case variant::zvector: return loops_for<variant::zvector>();
#endif
        default: return loops_for<variant::words>();
    }
}

bool is_built(variant v) { return std::ranges::find(built, v) != built.end(); }

// In static storage and all zeros until the first long run: nothing to do at start-up.
loop_set in_use{};

void choose_if_none() {
    if (in_use.blanks == nullptr) in_use = loops_of(choice_among(built, this_processor()));
}

}  // namespace

const loop_set& active_loops() {
    choose_if_none();
    return in_use;
}

variant active_variant() {
    choose_if_none();
    return in_use.owner;
}

std::span<const variant> built_variants() { return built; }

namespace {

// The built variants that this processor runs, or those it does not.
std::vector<variant> built_where_this_processor_runs(bool runs) {
    const processor_report here = this_processor();
    std::vector<variant> found;
    for (const variant v : built) {
        if (runs_on(v, here) == runs) found.push_back(v);
    }
    return found;
}

}  // namespace

std::vector<variant> runnable_variants() { return built_where_this_processor_runs(true); }

std::vector<variant> missing_variants() { return built_where_this_processor_runs(false); }

bool use_variant(variant v) {
    if (!is_built(v) || !runs_on(v, this_processor())) return false;
    in_use = loops_of(v);
    return true;
}

void use_loops(const loop_set& loops) { in_use = loops; }

std::string_view variant_name(variant v) {
    switch (v) {
        case variant::portable: return "portable";
        case variant::sse2: return "sse2";
        case variant::avx2: return "avx2";
        case variant::avx512bw: return "avx512bw";
        case variant::words: return "words";
        case variant::neon: return "neon";
        case variant::zvector: return "zvector";
    }
    return "unknown";  // not reached: the switch covers every variant
}

}  // namespace quendral::byte_scan
