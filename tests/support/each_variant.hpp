#pragma once
// Every variant of the block scanner that this processor can run, forced in turn
// (block_scanner.hpp), for the tests and the fuzz targets that hold the reader to its model:
//
//     test::for_each_variant([&](byte_scan::variant v) { ... });
//
// runs the body once with each variant in use and then puts back the one that was. The first
// call in a process writes to standard error which variants run and which are skipped for lack
// of the instructions, so that every test log names them.

#include <cstdio>
#include <string>

#include "block_scanner.hpp"

namespace quendral::test {

// "ran portable sse2 ...; skipped for lack of instructions: ..." (or "none").
inline std::string variants_report() {
    std::string report = "block scanner variants: ran";
    for (const byte_scan::variant v : byte_scan::runnable_variants()) {
        report += ' ';
        report += byte_scan::variant_name(v);
    }
    report += "; skipped for lack of instructions:";
    const auto missing = byte_scan::missing_variants();
    if (missing.empty()) report += " none";
    for (const byte_scan::variant v : missing) {
        report += ' ';
        report += byte_scan::variant_name(v);
    }
    return report;
}

// Writes the report to standard error, the first time only.
inline void report_variants_once() {
    static const bool reported = [] {
        std::fprintf(stderr, "%s\n", variants_report().c_str());
        return true;
    }();
    static_cast<void>(reported);
}

template <class Body>
void for_each_variant(Body body) {
    report_variants_once();
    const byte_scan::variant before = byte_scan::active_variant();
    for (const byte_scan::variant v : byte_scan::runnable_variants()) {
        byte_scan::use_variant(v);
        body(v);
    }
    byte_scan::use_variant(before);
}

}  // namespace quendral::test
