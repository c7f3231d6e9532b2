// The choice of block-scanner variant, over a table of real processors: each row says what
// CPUID and XGETBV report there and the fastest variant that runs on it, so that the variants
// it must not run, an instruction set the processor lacks or registers its kernel does not
// save, are told on any machine the tests run on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "byte_scan/block_scanner.hpp"
#include "byte_scan/processor.hpp"
#include "byte_scan/variant_choice.hpp"
#include "byte_scan/variant_table.hpp"
#include "each_variant.hpp"
#include "row_name.hpp"

namespace quendral::byte_scan {
namespace {

namespace bits = x86;

// What x86 builds, slowest first: the rows choose among these on every target.
const std::vector<variant> x86_64_built = variants_for("X86_64");

// Leaf 1's bits that every row from Nehalem on has beside those the choice reads; they must
// change nothing.
constexpr std::uint32_t sse4 = (1U << 0) | (1U << 9) | (1U << 19) | (1U << 20);  // SSE3 to 4.2
constexpr std::uint32_t xsave = 1U << 26;
constexpr std::uint32_t fma = 1U << 12;
constexpr std::uint32_t bmi2 = 1U << 8;                                        // leaf 7
constexpr std::uint32_t avx512_others = (1U << 17) | (1U << 28) | (1U << 31);  // DQ, CD, VL
constexpr std::uint32_t knl_avx512 =
    (1U << 16) | (1U << 26) | (1U << 27) | (1U << 28);  // F PF ER CD
constexpr std::uint64_t x87_sse = 0x3;
constexpr std::uint64_t avx_state = 0x7;
constexpr std::uint64_t zmm_state = 0xe7;
constexpr std::uint64_t pkru = 0x200;

constexpr std::uint32_t avx_leaf1 = sse4 | bits::popcnt | xsave | bits::osxsave | bits::avx | fma;
constexpr std::uint32_t avx2_leaf7 = bits::avx2 | bits::bmi1 | bmi2;

struct processor_row {
    const char* name;
    processor_report report;
    variant fastest;  // the choice; every variant up to it runs there, none past it
};

const processor_row processors[] = {
    // Bonnell: SSSE3 at most, no XSAVE, no leaf 7 features.
    {"atom_d525_sse2_only", {(1U << 0) | (1U << 9), 0, 0}, variant::sse2},
    {"nehalem_without_xsave", {sse4 | bits::popcnt, 0, 0}, variant::sse2},
    {"sandy_bridge_avx_without_avx2", {avx_leaf1, 0, avx_state}, variant::sse2},
    {"haswell", {avx_leaf1, avx2_leaf7, avx_state}, variant::avx2},
    // The kernel has not turned XSAVE on (noxsave): AVX2 is reported, its registers not saved,
    // and XCR0, which the probe does not read then, means nothing even where it has bits.
    {"haswell_without_osxsave", {avx_leaf1 & ~bits::osxsave, avx2_leaf7, avx_state}, variant::sse2},
    // A kernel or hypervisor that saves the XMM registers but not the YMM halves.
    {"haswell_xcr0_without_ymm_state", {avx_leaf1, avx2_leaf7, x87_sse}, variant::sse2},
    // Hypervisors that mask one feature and pass the rest (qemu's -cpu Haswell,-avx among them).
    {"haswell_without_avx", {avx_leaf1 & ~bits::avx, avx2_leaf7, avx_state}, variant::sse2},
    {"haswell_without_bmi1", {avx_leaf1, avx2_leaf7 & ~bits::bmi1, avx_state}, variant::sse2},
    {"haswell_without_popcnt", {avx_leaf1 & ~bits::popcnt, avx2_leaf7, avx_state}, variant::sse2},
    {"zen2", {avx_leaf1, avx2_leaf7, avx_state}, variant::avx2},
    // Knights Landing: AVX-512F, CD, ER and PF, but not BW.
    {"xeon_phi_knl_avx512f_without_bw",
     {avx_leaf1, avx2_leaf7 | knl_avx512, zmm_state},
     variant::avx2},
    {"skylake_x",
     {avx_leaf1, avx2_leaf7 | bits::avx512f | bits::avx512bw | avx512_others, zmm_state | pkru},
     variant::avx512bw},
    {"skylake_x_xcr0_without_zmm_state",
     {avx_leaf1, avx2_leaf7 | bits::avx512f | bits::avx512bw | avx512_others, avx_state},
     variant::avx2},
    // The mask registers saved, the upper halves of ZMM0-15 and ZMM16-31 not.
    {"skylake_x_xcr0_with_opmask_alone",
     {avx_leaf1, avx2_leaf7 | bits::avx512f | bits::avx512bw | avx512_others, avx_state | 0x20},
     variant::avx2},
    {"zen4",
     {avx_leaf1, avx2_leaf7 | bits::avx512f | bits::avx512bw | avx512_others, zmm_state | pkru},
     variant::avx512bw},
    // AVX-512BW reported without AVX-512F, which no processor does, but a hypervisor may.
    {"avx512bw_without_f", {avx_leaf1, avx2_leaf7 | bits::avx512bw, zmm_state}, variant::avx2},
    {"reports_nothing", {0, 0, 0}, variant::sse2},
};

class variant_choice : public testing::TestWithParam<processor_row> {};

TEST_P(variant_choice, takes_the_fastest_variant_the_processor_runs) {
    const processor_row& row = GetParam();
    EXPECT_EQ(choice_among(x86_64_built, row.report), row.fastest);
    for (const variant v : x86_64_built) {
        EXPECT_EQ(runs_on(v, row.report), v == variant::words || v <= row.fastest)
            << variant_name(v);
    }
}

TEST_P(variant_choice, takes_only_a_variant_the_target_has) {
    const processor_row& row = GetParam();
    constexpr std::array words_alone = {variant::words};
    constexpr std::array up_to_avx2 = {variant::words, variant::portable, variant::sse2,
                                       variant::avx2};
    EXPECT_EQ(choice_among(words_alone, row.report), variant::words);
    EXPECT_EQ(choice_among(up_to_avx2, row.report), std::min(row.fastest, variant::avx2));
}

INSTANTIATE_TEST_SUITE_P(processors, variant_choice, testing::ValuesIn(processors),
                         test::row_name{});

// Where the kernel's AT_HWCAP tells: armhf's NEON and s390x's vector facility. Each row is the
// capabilities word a real processor gets from Linux, which sets a bit only where the kernel
// also saves the registers.
struct hwcap_row {
    const char* name;
    std::uint64_t hwcap;
    variant armhf;  // the choice among words and NEON
    variant s390x;  // the choice among words and the vector facility
};

// Linux's HWCAP_ARM_ bits for SWP, HALF, THUMB, FAST_MULT, VFP, EDSP, TLS, VFPv3, and of s390x's
// ESAN3, ZARCH, STFLE, MSA, LDISP, EIMM, DFP, HPAGE, ETF3EH, HIGH_GPRS and TE: the rest of
// each word, which must change nothing.
constexpr std::uint64_t armv7_vfp = 0x1 | 0x2 | 0x4 | 0x10 | 0x40 | 0x80 | 0x8000 | 0x2000;
constexpr std::uint64_t z_common =
    0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400;

const hwcap_row hwcap_rows[] = {
    {"cortex_a9_with_neon", armv7_vfp | arm::neon, variant::neon, variant::words},
    {"tegra_2_cortex_a9_without_neon", armv7_vfp, variant::words, variant::words},
    {"z196_before_the_vector_facility", z_common & ~0x400U, variant::words, variant::words},
    {"z13", z_common | s390::vector_facility, variant::words, variant::zvector},
    // The facility's extensions without the facility: a kernel never says so, a hypervisor's
    // model might (qemu's -cpu max,vx=off keeps them).
    {"z15_without_the_vector_facility", z_common | 0x2000 | 0x8000, variant::words, variant::words},
    {"reports_nothing", 0, variant::words, variant::words},
};

class hwcap_choice : public testing::TestWithParam<hwcap_row> {};

TEST_P(hwcap_choice, takes_the_vector_unit_only_where_the_kernel_says_it_is_there) {
    const hwcap_row& row = GetParam();
    const processor_report report{.hwcap = row.hwcap};
    const std::vector<variant> armhf_built = variants_for("ARM_HARD_FLOAT");
    const std::vector<variant> s390x_built = variants_for("S390X");
    EXPECT_EQ(choice_among(armhf_built, report), row.armhf);
    EXPECT_EQ(choice_among(s390x_built, report), row.s390x);
    EXPECT_TRUE(runs_on(variant::words, report));
}

INSTANTIATE_TEST_SUITE_P(processors, hwcap_choice, testing::ValuesIn(hwcap_rows), test::row_name{});

TEST(variant_in_use, is_told_by_the_loops_themselves) {
    for (const variant v : runnable_variants()) {
        const test::in_variant scope(v);
        EXPECT_EQ(active_loops().owner, v) << variant_name(v);
        EXPECT_EQ(active_variant(), v) << variant_name(v);
    }
}

TEST(variant_in_use, is_never_one_the_processor_lacks) {
    const variant before = active_variant();
    for (const variant v : missing_variants()) {
        EXPECT_FALSE(use_variant(v)) << variant_name(v);
        EXPECT_EQ(active_loops().owner, before) << variant_name(v);
    }
}

// Under qemu's CPU models (CMakeLists.txt), the variant that the processor emulated must get:
// QUENDRAL_EXPECTED_VARIANT names it, and every variant up to it, and none past it, must be
// called runnable. Elsewhere there is nothing to expect.
TEST(variant_in_use, is_the_one_expected_of_this_processor) {
    const char* expected = std::getenv("QUENDRAL_EXPECTED_VARIANT");
    if (expected == nullptr) GTEST_SKIP() << "QUENDRAL_EXPECTED_VARIANT is not set";
    const variant chosen = choice_among(built_variants(), this_processor());
    EXPECT_EQ(variant_name(chosen), expected);
    // The build's variants are slowest first: those up to the choice run, those past it not.
    const std::vector<variant> runnable = runnable_variants();
    bool past_the_choice = false;
    for (const variant v : built_variants()) {
        const bool listed = std::find(runnable.begin(), runnable.end(), v) != runnable.end();
        EXPECT_EQ(listed, !past_the_choice) << variant_name(v);
        past_the_choice = past_the_choice || v == chosen;
    }
}

}  // namespace
}  // namespace quendral::byte_scan
