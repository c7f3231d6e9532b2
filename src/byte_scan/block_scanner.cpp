#include "block_scanner.hpp"

#include <algorithm>
#include <array>

#include "processor.hpp"
#include "variant_choice.hpp"

namespace quendral::byte_scan {

namespace {

constexpr std::array built = {
    variant::portable,
#if defined(__x86_64__)
    variant::sse2,
    variant::avx2,
    variant::avx512bw,
#endif
};

loop_set loops_of([[maybe_unused]] variant v) {
#if defined(__x86_64__)
    if (v == variant::sse2) return loops_for<variant::sse2>();
    if (v == variant::avx2) return loops_for<variant::avx2>();
    if (v == variant::avx512bw) return loops_for<variant::avx512bw>();
#endif
    return loops_for<variant::portable>();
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

std::vector<variant> runnable_variants() {
    const processor_report here = this_processor();
    std::vector<variant> found;
    for (const variant v : built) {
        if (runs_on(v, here)) found.push_back(v);
    }
    return found;
}

std::vector<variant> missing_variants() {
    const processor_report here = this_processor();
    std::vector<variant> found;
    for (const variant v : built) {
        if (!runs_on(v, here)) found.push_back(v);
    }
    return found;
}

bool use_variant(variant v) {
    if (!is_built(v) || !runs_on(v, this_processor())) return false;
    in_use = loops_of(v);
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
