#include "variant_choice.hpp"

namespace quendral::byte_scan {

namespace {

bool all_of(std::uint64_t word, std::uint64_t bits) { return (word & bits) == bits; }

// AVX2 with the BMI1 and POPCNT that its file is also built with (src/byte_scan/CMakeLists.txt),
// and a kernel that saves the YMM registers. XCR0 means nothing where OSXSAVE is clear.
bool has_avx2(const processor_report& p) {
    return all_of(p.leaf1_ecx, x86::osxsave | x86::avx | x86::popcnt) &&
           all_of(p.xcr0, x86::sse_avx_state) && all_of(p.leaf7_ebx, x86::avx2 | x86::bmi1);
}

// AVX-512F and BW, and a kernel that saves the mask registers and the whole of ZMM.
bool has_avx512bw(const processor_report& p) {
    return has_avx2(p) && all_of(p.xcr0, x86::avx512_state) &&
           all_of(p.leaf7_ebx, x86::avx512f | x86::avx512bw);
}

}  // namespace

bool runs_on(variant v, const processor_report& p) {
    switch (v) {
        // SSE2 is in every x86-64, and the 32-bit x86 build requires it.
        case variant::portable:
        case variant::words:
        case variant::sse2: return true;
        case variant::avx2: return has_avx2(p);
        case variant::avx512bw: return has_avx512bw(p);
        case variant::neon: return all_of(p.hwcap, arm::neon);
        case variant::zvector: return all_of(p.hwcap, s390::vector_facility);
    }
    return false;  // not reached: the switch covers every variant
}

variant choice_among(std::span<const variant> built, const processor_report& p) {
    variant fastest = built.front();
    for (const variant v : built) {
        if (runs_on(v, p)) fastest = v;
    }
    return fastest;
}

}  // namespace quendral::byte_scan
