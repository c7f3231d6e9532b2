#include "block_scanner.hpp"

#include <algorithm>

#include "processor.hpp"
#include "variant_choice.hpp"
#include "variant_table.hpp"

namespace quendral::byte_scan {

namespace {

// The loops of `V`, which only a variant this build holds has: its file defines them.
template <variant V>
loop_set loops_if_held() {
    if constexpr (row_of(V).held) {
        return loops_for<V>();
    } else {
        return loops_for<variant::words>();
    }
}

loop_set loops_of(variant v) {
    switch (v) {
#define QUENDRAL_SCAN_CASE_OF(name, held, targets, needs) \
    case variant::name: return loops_if_held<variant::name>();
        QUENDRAL_SCAN_VARIANT_ROWS(QUENDRAL_SCAN_CASE_OF)
#undef QUENDRAL_SCAN_CASE_OF
    }
    return loops_for<variant::words>();  // not reached: the switch covers every variant
}

// In static storage and all zeros until the first long run: nothing to do at start-up.
loop_set in_use{};

void choose_if_none() {
    if (in_use.blanks == nullptr) in_use = loops_of(choice_among(held_variants, this_processor()));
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

std::span<const variant> built_variants() { return held_variants; }

namespace {

// The built variants that this processor runs, or those it does not.
std::vector<variant> built_where_this_processor_runs(bool runs) {
    const processor_report here = this_processor();
    std::vector<variant> found;
    for (const variant v : held_variants) {
        if (runs_on(v, here) == runs) found.push_back(v);
    }
    return found;
}

}  // namespace

std::vector<variant> runnable_variants() { return built_where_this_processor_runs(true); }

std::vector<variant> missing_variants() { return built_where_this_processor_runs(false); }

bool use_variant(variant v) {
    if (std::ranges::find(held_variants, v) == held_variants.end() ||
        !runs_on(v, this_processor())) {
        return false;
    }
    in_use = loops_of(v);
    return true;
}

void use_loops(const loop_set& loops) { in_use = loops; }

// A switch of literals, not the table's names, for the reason variant_needs says.
std::string_view variant_name(variant v) {
    switch (v) {
#define QUENDRAL_SCAN_NAME_OF(name, held, targets, needs) \
    case variant::name: return #name;
        QUENDRAL_SCAN_VARIANT_ROWS(QUENDRAL_SCAN_NAME_OF)
#undef QUENDRAL_SCAN_NAME_OF
    }
    return "unknown";  // not reached: the switch covers every variant
}

}  // namespace quendral::byte_scan
