#pragma once
// The table of variants (CMakeLists.txt) as the code reads it: for each variant, whether this build
// holds it, the targets it is built for, and what a processor must report to run it
// (processor.hpp).

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "processor.hpp"
#include "variant.hpp"

namespace quendral::byte_scan {

struct variant_row {
    variant name;
    bool held;                 // built for this build's target
    std::string_view targets;  // as options.cmake names them (X86_64 ...), or ANY
    processor_report needs;    // every bit of these the processor must report
};

constexpr std::array variant_rows = {
#define QUENDRAL_SCAN_ROW_OF(name, held, targets, needs) \
    variant_row{variant::name, held, targets, needs},
    QUENDRAL_SCAN_VARIANT_ROWS(QUENDRAL_SCAN_ROW_OF)
#undef QUENDRAL_SCAN_ROW_OF
};

// The rows are in the order of the enumeration, which is made of them.
constexpr const variant_row& row_of(variant v) { return variant_rows[static_cast<std::size_t>(v)]; }

constexpr std::size_t held_count =
    static_cast<std::size_t>(std::ranges::count_if(variant_rows, &variant_row::held));

// The variants this build holds, slowest first.
constexpr std::array<variant, held_count> held_variants = [] {
    std::array<variant, held_count> held{};
    std::size_t next = 0;
    for (const variant_row& row : variant_rows) {
        if (row.held) held.at(next++) = row.name;
    }
    return held;
}();

// What each variant needs, by its place in the enumeration: what the program reads of the
// table at run time. The table itself, whose names are pointers, stays out of the program's
// data, where each pointer would cost the static PIE's start a relocation.
constexpr auto variant_needs = [] {
    std::array<processor_report, variant_rows.size()> needs{};
    for (std::size_t i = 0; i < variant_rows.size(); ++i) needs.at(i) = variant_rows.at(i).needs;
    return needs;
}();

// The variants built for `target` (X86_64 ...), slowest first, whatever this build's target.
inline std::vector<variant> variants_for(std::string_view target) {
    std::vector<variant> found;
    for (const variant_row& row : variant_rows) {
        std::string_view rest = row.targets;
        bool named = false;
        while (!rest.empty() && !named) {
            const std::size_t end = std::min(rest.find(' '), rest.size());
            named = rest.substr(0, end) == target || rest.substr(0, end) == "ANY";
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        if (named) found.push_back(row.name);
    }
    return found;
}

}  // namespace quendral::byte_scan
