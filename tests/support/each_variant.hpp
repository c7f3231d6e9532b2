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
#include <ostream>
#include <string>

#include "byte_scan/block_scanner.hpp"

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

// `v` in use for the scope's length, and then the variant that was.
class in_variant {
public:
    explicit in_variant(byte_scan::variant v) : before_(byte_scan::active_variant()) {
        report_variants_once();
        byte_scan::use_variant(v);
    }
    in_variant(const in_variant&) = delete;
    in_variant& operator=(const in_variant&) = delete;
    ~in_variant() { byte_scan::use_variant(before_); }

private:
    byte_scan::variant before_;
};

template <class Body>
void for_each_variant(Body body) {
    for (const byte_scan::variant v : byte_scan::runnable_variants()) {
        const in_variant scope(v);
        body(v);
    }
}

}  // namespace quendral::test

namespace quendral::byte_scan {

// A variant as a test's parameter, by name.
inline void PrintTo(variant v, std::ostream* out) { *out << variant_name(v); }

}  // namespace quendral::byte_scan
