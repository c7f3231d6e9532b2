// The choice of block-scanner variant, over a table of real processors: each row says what
// CPUID and XGETBV report there and the fastest variant that runs on it, so that the variants
// it must not run, an instruction set the processor lacks or registers its kernel does not
// save, are told on any machine the tests run on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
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

// What x86 builds, slowest first: the rows choose among these on every target.
const std::vector<variant> x86_64_built = variants_for("X86_64");

struct processor_row {
    const char* name;
    processor_report report;  // CPUID leaf 1 ECX, leaf 7 EBX and XCR0, as the processor gives them
    variant fastest;          // the choice; every variant up to it runs there, none past it
};

void PrintTo(const processor_row& row, std::ostream* out) { *out << row.name; }

// Each row holds the words that the processor it names gives, in hex as they come, so that a
// bit the choice reads from the wrong place meets processors that set that place otherwise
// (HLE's bit 4 beside AVX2's 5 is clear on every Zen; AVX-512DQ's 17 beside BW's 30 is set on
// every processor with BW, hence the row whose hypervisor masks BW alone).
//
// Where the words come from: the CPUID dumps of real machines that libcpuid keeps as its test
// data (github.com/anrieff/libcpuid, tests/, the file named beside each row), a log that a
// Knights Landing system printed, and a probe of CPUID and XGETBV run on the machine these
// rows were written on and under qemu-x86_64 -cpu MODEL for qemu's rows. Each word agrees
// with the features its dump lists and with Intel's SDM (vol. 2A, CPUID) and AMD's APM
// (vol. 3, appendix E) bit by bit, and each qemu model's with its processor's on every bit
// the choice reads but those of what TCG does not emulate. XCR0 is
// not in the dumps: it is what Linux turns on of the states that leaf 13's EAX lists, all of
// them but PKRU (0x200) where leaf 7 lacks PKU and MPX's (0x18) since Linux 5.6. Where leaf 0
// stops short of 7 the probe reads no leaf 7 (0); where OSXSAVE is clear, no XCR0 (0).
const processor_row processors[] = {
    // SSE2 and no SSE3: the 32-bit build's floor (ia-32/netburst/northwood-pentium).
    {"pentium_4_northwood", {0x00004400, 0, 0}, variant::sse2},
    // SSSE3 and MOVBE, no POPCNT; leaf 0 stops at 0xa (atom/atom-pineview).
    {"atom_d425_pineview", {0x0040e31d, 0, 0}, variant::sse2},
    // The first x86-64 processors without POPCNT, as qemu's core2duo (core2/merom).
    {"core_2_duo_t7500_merom", {0x0000e3bd, 0, 0}, variant::sse2},
    // POPCNT without SSSE3 (k10/phenom-2-deneb).
    {"phenom_ii_x4_940_deneb", {0x00802009, 0, 0}, variant::sse2},
    // SSE4.2 and POPCNT, no XSAVE (core_1st_gen/bloomfield).
    {"core_i7_920_bloomfield", {0x0098e3bd, 0, 0}, variant::sse2},
    // AVX and its YMM state, no leaf 7 features (core_2nd_gen/sandy-bridge-i7).
    {"core_i7_2600k_sandy_bridge", {0x1f9ae3bf, 0, 0x7}, variant::sse2},
    // AVX and BMI1 without AVX2 (bulldozer/vishera-x4).
    {"fx_9590_piledriver", {0x3e98320b, 0x00000008, 0x7}, variant::sse2},
    // Skylake with AVX fused off: XSAVE turned on for the XMM state alone
    // (core_6th_gen/skylake-pentium).
    {"pentium_4405u_skylake", {0x4ffaebbf, 0x02942607, 0x3}, variant::sse2},
    // TSX (HLE, RTM) turned off by its microcode (haswell/haswell-i7).
    {"core_i7_4710mq_haswell", {0x7fdafbbf, 0x000027ab, 0x7}, variant::avx2},
    // AVX2 before Zen (bulldozer/amd-a12-9800-radeon-r7-12-compute-cores-4c+8g).
    {"a12_9800_excavator", {0x7ed8320b, 0x000001a9, 0x7}, variant::avx2},
    {"epyc_7551p_zen", {0x7ed8320b, 0x209c01a9, 0x7}, variant::avx2},     // zen/epyc-naples
    {"epyc_7742_zen_2", {0x7ef8320b, 0x219c91a9, 0x7}, variant::avx2},    // zen2/epyc-rome
    {"epyc_7713_zen_3", {0x7eda320b, 0x219c97a9, 0x207}, variant::avx2},  // zen3/epyc-milan
    // AVX-512 fused off (core_12th_gen/alder-lake-s-i9).
    {"core_i9_12900k_alder_lake", {0x7ffafbff, 0x239ca7eb, 0x207}, variant::avx2},
    // AVX-512F, CD, ER and PF, but not BW: the words as a Xeon Phi 7210 printed them.
    {"xeon_phi_7210_knights_landing", {0x7ff8f3bf, 0x1c0d23ab, 0xe7}, variant::avx2},
    // AVX-512F, DQ, CD, BW and VL (core_6th_gen/skylake-x-i7).
    {"core_i7_7800x_skylake_x", {0x7ffefbbf, 0xd39ffffb, 0xe7}, variant::avx512bw},
    {"ryzen_9_7900x_zen_4",
     {0x7ef8320b, 0xf1bf97a9, 0x2e7},
     variant::avx512bw},  // zen4/ryzen9-raphael
    // A Zen 5 EPYC (family 1Ah) under KVM, which sets bit 31 of leaf 1 and passes no PKU: the
    // machine these rows were written on.
    {"epyc_zen_5_under_kvm", {0xfffa3203, 0xf1bf07ab, 0xe7}, variant::avx512bw},

    // qemu 7.2's models under TCG, as the runs under CPU models (CMakeLists.txt) meet them:
    // each sets bit 31 of leaf 1, and clears what TCG does not emulate (AVX-512 above all).
    {"qemu_qemu64", {0x80002001, 0, 0}, variant::sse2},
    {"qemu_core2duo", {0x80002209, 0, 0}, variant::sse2},
    {"qemu_nehalem", {0x80982201, 0, 0}, variant::sse2},
    {"qemu_haswell", {0xfed83203, 0x000003a9, 0x7}, variant::avx2},
    {"qemu_haswell_without_avx", {0xeed83203, 0x000003a9, 0x3}, variant::sse2},
    {"qemu_haswell_without_avx2", {0xfed83203, 0x00000389, 0x7}, variant::sse2},
    {"qemu_skylake_server", {0xfed83203, 0x019803a9, 0x207}, variant::avx2},
    {"qemu_epyc", {0xfed8320b, 0x009801a9, 0x7}, variant::avx2},

    // The Haswell and the Skylake-X above, with what a kernel or a hypervisor changes.
    // Booted with noxsave: OSXSAVE (bit 27) clear, so XCR0, which the probe does not read
    // then, means nothing even where it has the YMM state.
    {"haswell_booted_noxsave", {0x77dafbbf, 0x000027ab, 0x7}, variant::sse2},
    // A kernel or hypervisor that saves the XMM registers but not the YMM halves.
    {"haswell_xcr0_without_ymm_state", {0x7fdafbbf, 0x000027ab, 0x3}, variant::sse2},
    // Hypervisors that mask one feature and pass the rest: AVX (bit 28), POPCNT (23), BMI1 (3).
    {"haswell_avx_masked", {0x6fdafbbf, 0x000027ab, 0x7}, variant::sse2},
    {"haswell_popcnt_masked", {0x7f5afbbf, 0x000027ab, 0x7}, variant::sse2},
    {"haswell_bmi1_masked", {0x7fdafbbf, 0x000027a3, 0x7}, variant::sse2},
    {"skylake_x_xcr0_without_zmm_state", {0x7ffefbbf, 0xd39ffffb, 0x7}, variant::avx2},
    // The mask registers saved, the upper halves of ZMM0-15 and ZMM16-31 not.
    {"skylake_x_xcr0_with_opmask_alone", {0x7ffefbbf, 0xd39ffffb, 0x27}, variant::avx2},
    // AVX-512BW (bit 30) masked, DQ (17) passed; and BW passed without F (16), which no
    // processor does but a hypervisor may.
    {"skylake_x_avx512bw_masked", {0x7ffefbbf, 0x939ffffb, 0xe7}, variant::avx2},
    {"skylake_x_avx512f_masked", {0x7ffefbbf, 0xd39efffb, 0xe7}, variant::avx2},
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
// capabilities word that Linux gives on the processor it names, which sets a bit only where the
// kernel also saves the registers, in hex as it comes. Each is the sum of the features that
// Linux lists for the processor, at the bits that its hwcap.h (and glibc's list of their
// names) gives them; the qemu rows are what qemu 7.2's user emulation gives its models, as the
// runs under CPU models (CMakeLists.txt) meet them.
struct hwcap_row {
    const char* name;
    std::uint64_t hwcap;
    variant unit;     // the target's vector variant, which the choice weighs against words
    variant fastest;  // the choice between them
};

void PrintTo(const hwcap_row& row, std::ostream* out) { *out << row.name; }

const hwcap_row hwcap_rows[] = {
    // swp half thumb fastmult vfp edsp thumbee neon vfpv3 tls vfpd32 (qemu's cortex-a9 too).
    {"cortex_a9", 0x8b8d7, variant::neon, variant::neon},
    // The same Cortex-A9 with VFPv3-D16 and no NEON: vfpv3d16 for neon and vfpd32.
    {"tegra_2_cortex_a9_without_neon", 0xe8d7, variant::neon, variant::words},
    {"qemu_arm_max", 0x1fb0d7, variant::neon, variant::neon},
    {"qemu_arm_max_without_neon", 0x1fa0d7, variant::neon, variant::words},
    // esan3 zarch stfle msa ldisp eimm dfp edat etf3eh highgprs: bits 0 to 9.
    {"z196_before_the_vector_facility", 0x3ff, variant::zvector, variant::words},
    // The same, te and vx: bits 0 to 11.
    {"z13", 0xfff, variant::zvector, variant::zvector},
    // z15's word (vxd vxe gs vxe2 vxp sort dflt beside z13's, bits 12 to 18) with vx masked:
    // its extensions without the facility, which a kernel never gives but a hypervisor's
    // model might (qemu's max,vx=off keeps them too).
    {"z15_without_the_vector_facility", 0x7f7ff, variant::zvector, variant::words},
    {"qemu_s390x_max", 0x2b3f, variant::zvector, variant::zvector},
    {"qemu_s390x_max_without_vx", 0x233f, variant::zvector, variant::words},
    {"reports_nothing_on_arm", 0, variant::neon, variant::words},
    {"reports_nothing_on_z", 0, variant::zvector, variant::words},
};

class hwcap_choice : public testing::TestWithParam<hwcap_row> {};

TEST_P(hwcap_choice, takes_the_vector_unit_only_where_the_kernel_says_it_is_there) {
    const hwcap_row& row = GetParam();
    const processor_report report{.hwcap = row.hwcap};
    const std::array built = {variant::words, row.unit};
    EXPECT_EQ(choice_among(built, report), row.fastest);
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
    if (expected == nullptr) {
        GTEST_SKIP() << "QUENDRAL_EXPECTED_VARIANT is not set: this run is not under one of qemu's "
                        "CPU models (byte_scan.under_cpu_model.*.choice), which name the variant "
                        "that their processor must get";
    }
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
