#include "tests_only.hpp"

namespace quendral::byte_scan {

namespace {

// The variants whose loops this library defines: those the tests hold and the program does not.
constexpr bool in_tests_alone(variant v) { return in_tests(v) && !in_program(v); }

loop_set tests_only_loops(variant v) { return loops_by_name<in_tests_alone>(v); }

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
