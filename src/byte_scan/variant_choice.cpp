#include "variant_choice.hpp"

#include "variant_table.hpp"

namespace quendral::byte_scan {

namespace {

bool all_of(std::uint64_t word, std::uint64_t bits) { return (word & bits) == bits; }

}  // namespace

// The words that the variant's row needs (CMakeLists.txt): the instructions its file is built
// with, and a kernel that saves their registers. XCR0 means nothing where OSXSAVE is clear,
// which every row that reads XCR0 needs set.
bool runs_on(variant v, const processor_report& p) {
    const processor_report& needs = variant_needs.at(static_cast<std::size_t>(v));
    return all_of(p.leaf1_ecx, needs.leaf1_ecx) && all_of(p.leaf7_ebx, needs.leaf7_ebx) &&
           all_of(p.xcr0, needs.xcr0) && all_of(p.hwcap, needs.hwcap);
}

variant choice_among(std::span<const variant> built, const processor_report& p) {
    variant fastest = built.front();
    for (const variant v : built) {
        if (runs_on(v, p)) fastest = v;
    }
    return fastest;
}

}  // namespace quendral::byte_scan
