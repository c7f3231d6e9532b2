#pragma once
// The block scanner's variants, and the choice among them (generic/block_loops.hpp has their
// loops).
//
// Each target's program holds what it can choose among (variant_table.hpp): x86 SSE2 and AVX2,
// arm64 and armhf NEON, ppc64el VSX, s390x the z13 vector facility, and every target but x86
// the word-at-a-time variant, the only one of riscv64 and armel. The first long run of a run
// chooses the fastest that the processor has (BENCHMARKS.md, "Which variant runs"), asking it
// once a process; a run without a long run never chooses. Nothing in the input chooses, and
// the program has no option for it; of the environment, only glibc's tunables, which can turn
// a feature off for glibc and this choice alike (processor.hpp).
//
// The tests hold every variant that the build machine can run to the same bytes, forcing each
// in turn, with the variants that the tests alone hold besides (on x86, words and the
// vector extensions' portable one: tests/support/each_variant.hpp):
//
//     for (const variant v : runnable_variants()) {
//         use_variant(v);   // every long run from here on goes through `v`
//         ...
//     }
//
// with variant_name() to tell them apart in a test's log. The program itself never calls
// use_variant() or use_loops(). active_loops().owner tells whose loops are in use, as the loops
// themselves say it.

#include <string_view>
#include <vector>

#include "generic/block_loops.hpp"
#include "variant.hpp"
#include "variant_table.hpp"

namespace quendral::byte_scan {

// The loops of the variant in use: chosen on the first call, unless use_variant() came first.
[[nodiscard]] const loop_set& active_loops();

// The variant in use, choosing it if none is yet.
[[nodiscard]] variant active_variant();

// What this processor has, asked on the first call (processor.hpp).
[[nodiscard]] feature_set processor_features();

// The program's variants that this processor can run, slowest first.
[[nodiscard]] std::vector<variant> runnable_variants();

// Makes `v`, one of the program's variants, the variant in use from now on; false, changing
// nothing, where the program does not hold it or the processor cannot run it.
bool use_variant(variant v);

// Makes `loops` the loops in use from now on, whichever variant they are: for the tests, which
// also run variants that the program does not hold, and put back what they found.
void use_loops(const loop_set& loops);

[[nodiscard]] std::string_view variant_name(variant v);

}  // namespace quendral::byte_scan
