// The choice of block-scanner variant: over a table of feature sets on every target, whatever
// machine the tests run on; and on this machine, against what its kernel says it has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "byte_scan/processor.hpp"
#include "byte_scan/tests_only.hpp"
#include "byte_scan/variant_table.hpp"
#include "each_variant.hpp"
#include "row_name.hpp"

namespace quendral::byte_scan {
namespace {

namespace f = feature;

constexpr feature_set avx2_and_what_it_comes_with = f::popcnt | f::avx | f::bmi1 | f::avx2;

struct choice_row {
    const char* name;
    target on;
    feature_set features;  // what the processor has, as the probe or the kernel's flags give it
    variant fastest;       // the choice
};

void PrintTo(const choice_row& row, std::ostream* out) { *out << row.name; }

// Each row is a processor, or what a kernel or a hypervisor leaves of one. AVX2's variant is
// built with BMI1 and POPCNT too, and needs the YMM state saved (AVX, as the probe reports it).
const choice_row choices[] = {
    {"x86_baseline", target::x86, 0, variant::sse2},
    {"x86_popcnt_without_avx", target::x86, f::popcnt, variant::sse2},         // Nehalem
    {"x86_avx_without_avx2", target::x86, f::popcnt | f::avx, variant::sse2},  // Sandy Bridge
    {"x86_avx_and_bmi1_without_avx2", target::x86, f::popcnt | f::avx | f::bmi1,
     variant::sse2},  // Piledriver
    {"x86_avx2", target::x86, avx2_and_what_it_comes_with, variant::avx2},
    // Hypervisors that mask one feature and pass the rest; a kernel that saves no YMM state
    // (booted with noxsave), which the probe reports as no AVX.
    {"x86_avx2_without_avx", target::x86, avx2_and_what_it_comes_with & ~f::avx, variant::sse2},
    {"x86_avx2_without_popcnt", target::x86, avx2_and_what_it_comes_with & ~f::popcnt,
     variant::sse2},
    {"x86_avx2_without_bmi1", target::x86, avx2_and_what_it_comes_with & ~f::bmi1, variant::sse2},
    // Another unit's features mean nothing here.
    {"x86_with_other_units", target::x86, f::neon | f::vector_facility, variant::sse2},
    {"armhf_without_neon", target::armhf, 0, variant::words},
    {"armhf_with_neon", target::armhf, f::neon, variant::neon},
    {"armhf_with_other_units", target::armhf, avx2_and_what_it_comes_with | f::vector_facility,
     variant::words},
    {"arm64", target::arm64, f::neon, variant::neon},
    {"ppc64el", target::ppc64el, 0, variant::vsx},
    {"s390x_before_z13", target::s390x, 0, variant::words},
    {"s390x_z13", target::s390x, f::vector_facility, variant::zvector},
    {"s390x_with_other_units", target::s390x, f::neon | avx2_and_what_it_comes_with,
     variant::words},
    {"riscv64_or_armel", target::other, ~feature_set{0}, variant::words},
};

class variant_choice : public testing::TestWithParam<choice_row> {};

TEST_P(variant_choice, takes_the_fastest_variant_of_the_program_that_the_processor_runs) {
    const choice_row& row = GetParam();
    EXPECT_EQ(choice(row.on, row.features), row.fastest);
    EXPECT_TRUE(in_program(row.fastest, row.on));
    EXPECT_TRUE(runs_on(row.fastest, row.features));
    // Every variant of the program past the choice, slowest first, needs what it lacks.
    bool past_the_choice = false;
    for (const variant_row& v : variant_rows) {
        if (!in_program(v.name, row.on)) continue;
        if (past_the_choice) {
            EXPECT_FALSE(runs_on(v.name, row.features)) << variant_name(v.name);
        }
        past_the_choice = past_the_choice || v.name == row.fastest;
    }
}

INSTANTIATE_TEST_SUITE_P(feature_sets, variant_choice, testing::ValuesIn(choices),
                         test::row_name{});

TEST(variant_table, gives_x86_programs_only_what_they_can_choose) {
    std::vector<variant> program;
    std::vector<variant> tests;
    for (const variant_row& row : variant_rows) {
        if (in_program(row.name, target::x86)) program.push_back(row.name);
        if (in_tests(row.name, target::x86)) tests.push_back(row.name);
    }
    EXPECT_EQ(program, (std::vector{variant::sse2, variant::avx2}));
    EXPECT_EQ(tests,
              (std::vector{variant::words, variant::portable, variant::sse2, variant::avx2}));
}

TEST(variant_in_use, is_told_by_the_loops_themselves) {
    for (const variant v : runnable_test_variants()) {
        const test::in_variant scope(v);
        EXPECT_EQ(active_loops().owner, v) << variant_name(v);
        EXPECT_EQ(active_variant(), v) << variant_name(v);
    }
}

TEST(variant_in_use, is_never_one_the_processor_lacks) {
    const variant before = active_variant();
    for (const variant v : test::missing_variants()) {
        EXPECT_FALSE(use_test_variant(v)) << variant_name(v);
        EXPECT_FALSE(use_variant(v)) << variant_name(v);
        EXPECT_EQ(active_loops().owner, before) << variant_name(v);
    }
}

// Under qemu's CPU models (CMakeLists.txt), the variant that the processor emulated must get:
// QUENDRAL_EXPECTED_VARIANT names it, and every variant of the program up to it, and none past
// it, must be called runnable. Elsewhere there is nothing to expect.
TEST(variant_in_use, is_the_one_expected_of_this_processor) {
    const char* expected = std::getenv("QUENDRAL_EXPECTED_VARIANT");
    if (expected == nullptr) {
        GTEST_SKIP() << "QUENDRAL_EXPECTED_VARIANT is not set: this run is not under one of qemu's "
                        "CPU models (byte_scan.under_cpu_model.*.choice), which name the variant "
                        "that their processor must get";
    }
    const variant chosen = active_variant();
    EXPECT_EQ(variant_name(chosen), expected);
    const std::vector<variant> runnable = runnable_variants();
    bool past_the_choice = false;
    for (const variant v : program_variants) {
        const bool listed = std::ranges::find(runnable, v) != runnable.end();
        EXPECT_EQ(listed, !past_the_choice) << variant_name(v);
        past_the_choice = past_the_choice || v == chosen;
    }
}

// What the kernel lists in /proc/cpuinfo's flags (x86), Features (ARM) or features (s390x)
// line, as a feature set: an oracle that shares nothing with the probe. Linux lists avx only
// where it saves the YMM state, and neon, asimd and vx only where it saves those registers.
feature_set kernel_listed_features(std::istream& cpuinfo, bool& found) {
    feature_set features = 0;
    found = false;
    std::string line;
    while (!found && std::getline(cpuinfo, line)) {
        const std::size_t colon = line.find(':');
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        if (colon == std::string::npos ||
            (key != "flags" && key != "Features" && key != "features"))
            continue;
        found = true;
        std::istringstream words(line.substr(colon + 1));
        for (std::string word; words >> word;) {
            if (word == "popcnt") features |= f::popcnt;
            if (word == "avx") features |= f::avx;
            if (word == "bmi1") features |= f::bmi1;
            if (word == "avx2") features |= f::avx2;
            if (word == "neon" || word == "asimd") features |= f::neon;
            if (word == "vx") features |= f::vector_facility;
        }
    }
    return features;
}

// On this machine, the variant in use is the one that what the kernel lists would choose:
// where it lists AVX2, the program must use it. Under an emulator /proc/cpuinfo is the build
// machine's, not the emulated processor's (the runs under CPU models hold the choice there).
TEST(variant_on_this_machine, is_the_one_the_kernels_flags_choose) {
#ifdef QUENDRAL_TESTS_UNDER_EMULATOR
    GTEST_SKIP() << "this build's tests run under an emulator, whose /proc/cpuinfo is the build "
                    "machine's";
#endif
    std::ifstream cpuinfo("/proc/cpuinfo");
    ASSERT_TRUE(cpuinfo) << "no /proc/cpuinfo to read";
    bool found = false;
    const feature_set listed = kernel_listed_features(cpuinfo, found);
    ASSERT_TRUE(found || this_target == target::ppc64el || this_target == target::other)
        << "/proc/cpuinfo has no line of flags, which the choice on this target reads";
    // glibc's tunables can mask a feature for glibc's probe, which the kernel still lists.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    SCOPED_TRACE(tunables == nullptr ? "" : std::string("GLIBC_TUNABLES is ") + tunables);
    EXPECT_EQ(variant_name(active_variant()), variant_name(choice(this_target, listed)));
    // And the probe agrees with the kernel on each feature that a variant of this program needs.
    feature_set needed = 0;
    for (const variant v : program_variants) needed |= row_of(v).needs;
    EXPECT_EQ(processor_features() & needed, listed & needed);
}

}  // namespace
}  // namespace quendral::byte_scan
