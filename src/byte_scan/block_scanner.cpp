#include "block_scanner.hpp"

#include <algorithm>
#include <optional>

#include "processor.hpp"
#include "variant_table.hpp"

namespace quendral::byte_scan {

namespace {

// The variants whose loops this library defines: the program's own. use_variant() takes no
// other.
constexpr bool in_this_program(variant v) { return in_program(v); }

loop_set loops_of(variant v) { return loops_by_name<in_this_program>(v); }

// In static storage and all zeros until the first long run: nothing to do at start-up. Nor is
// what the processor has a local static, whose guard would cost the static PIE's start the
// relocations of the guard's exception.
loop_set in_use{};
std::optional<feature_set> asked_features;

void choose_if_none() {
    if (in_use.blanks == nullptr) in_use = loops_of(choice(this_target, processor_features()));
}

}  // namespace

feature_set processor_features() {
    if (!asked_features) asked_features = this_processor();
    return *asked_features;
}

const loop_set& active_loops() {
    choose_if_none();
    return in_use;
}

variant active_variant() {
    choose_if_none();
    return in_use.owner;
}

std::vector<variant> runnable_variants() {
    std::vector<variant> found;
    for (const variant v : program_variants) {
        if (runs_on(v, processor_features())) found.push_back(v);
    }
    return found;
}

bool use_variant(variant v) {
    if (std::ranges::find(program_variants, v) == program_variants.end() ||
        !runs_on(v, processor_features())) {
        return false;
    }
    in_use = loops_of(v);
    return true;
}

void use_loops(const loop_set& loops) { in_use = loops; }

// A switch of literals rather than a table of names, whose pointers would each cost the static
// PIE's start a relocation.
std::string_view variant_name(variant v) {
    switch (v) {
        case variant::words: return "words";
        case variant::portable: return "portable";
        case variant::sse2: return "sse2";
        case variant::avx2: return "avx2";
        case variant::neon: return "neon";
        case variant::vsx: return "vsx";
        case variant::zvector: return "zvector";
    }
    return "unknown";  // not reached: the switch covers every variant
}

}  // namespace quendral::byte_scan
