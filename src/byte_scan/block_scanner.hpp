#pragma once
// The block scanner's variants, and the choice among them (block_loops.hpp has their loops).
//
// Every build holds the word-at-a-time variant; beside it, x86 holds the portable one, SSE2,
// AVX2 and AVX-512BW, arm64 and ppc64el the portable one (their baselines' vectors), armhf NEON
// and s390x the z13 vector facility (variant.hpp, CMakeLists.txt). The first long run of a run
// chooses the fastest that the processor has (BENCHMARKS.md, "Which variant runs"), once; a run
// without a long run never asks the processor. Nothing in the input or the environment
// chooses: the program has no option for it. The choice itself is variant_choice.hpp, a
// function of what the processor reports (processor.hpp) alone.
//
// The tests hold every variant that the build machine can run to the same bytes, forcing each
// in turn:
//
//     for (const variant v : runnable_variants()) {
//         use_variant(v);   // every long run from here on goes through `v`
//         ...
//     }
//
// with variant_name() to tell them apart in a test's log, and missing_variants() to name those
// that the processor lacks the instructions for. The program itself never calls use_variant() or
// use_loops(). active_loops().owner tells whose loops are in use, as the loops themselves say it.

#include <span>
#include <string_view>
#include <vector>

#include "generic/block_loops.hpp"
#include "variant.hpp"

namespace quendral::byte_scan {

// The loops of the variant in use: chosen on the first call, unless use_variant() came first.
[[nodiscard]] const loop_set& active_loops();

// Every variant built for this target, slowest first.
[[nodiscard]] std::span<const variant> built_variants();

// The variant in use, choosing it if none is yet.
[[nodiscard]] variant active_variant();

// Every variant built for this target that this processor can run, slowest first.
[[nodiscard]] std::vector<variant> runnable_variants();

// The variants built for this target that this processor cannot run.
[[nodiscard]] std::vector<variant> missing_variants();

// Makes `v` the variant in use from now on; false, changing nothing, where the processor
// cannot run it.
bool use_variant(variant v);

// Makes `loops` the loops in use from now on, whichever variant they are: for the tests, which
// also run copies of variants that the build does not hold, and put back what they found.
void use_loops(const loop_set& loops);

[[nodiscard]] std::string_view variant_name(variant v);

}  // namespace quendral::byte_scan
