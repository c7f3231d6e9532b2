#include "tests_only.hpp"

namespace quendral::byte_scan {

namespace {

// The loops of `V` where the tests alone hold it, whose file defines them; none elsewhere.
template <variant V>
loop_set loops_if_tests_only() {
    if constexpr (in_tests(V) && !in_program(V)) {
        return loops_for<V>();
    } else {
        return {};
    }
}

loop_set tests_only_loops(variant v) {
    switch (v) {
        case variant::words: return loops_if_tests_only<variant::words>();
        case variant::portable: return loops_if_tests_only<variant::portable>();
        case variant::sse2: return loops_if_tests_only<variant::sse2>();
        case variant::avx2: return loops_if_tests_only<variant::avx2>();
        case variant::neon: return loops_if_tests_only<variant::neon>();
        case variant::vsx: return loops_if_tests_only<variant::vsx>();
        case variant::zvector: return loops_if_tests_only<variant::zvector>();
    }
    return {};  // not reached: the switch covers every variant
}

}  // namespace

std::vector<variant> runnable_test_variants() {
    std::vector<variant> found;
    for (const variant v : test_variants) {
        if (runs_on(v, processor_features())) found.push_back(v);
    }
    return found;
}

bool use_test_variant(variant v) {
    if (in_program(v)) return use_variant(v);
    if (!in_tests(v) || !runs_on(v, processor_features())) return false;
    use_loops(tests_only_loops(v));
    return true;
}

}  // namespace quendral::byte_scan
