#pragma once
// Every block scanner that the tests run on this processor, in use in turn (block_scanner.hpp),
// for the tests and the fuzz targets that hold the reader to its model:
//
//     test::for_each_variant([&](const test::scanner& s) { ... });
//
// runs the body once with each in use and then puts back the one that was. They are the
// variants that the tests hold (the program's and, on x86, words and portable besides:
// tests_only.hpp) that this processor runs. The first call in a process writes to standard
// error which run and which are skipped for lack of the instructions, so that every test log
// names them.

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_scan/tests_only.hpp"

namespace quendral::test {

// A block scanner that the tests run.
struct scanner {
    std::string_view name;
    byte_scan::variant variant;  // whose byte classes its loops are built over
};

inline void PrintTo(const scanner& s, std::ostream* out) { *out << s.name; }

// The scanners that run here, slowest first.
inline std::vector<scanner> scanners() {
    std::vector<scanner> all;
    for (const byte_scan::variant v : byte_scan::runnable_test_variants()) {
        all.push_back({byte_scan::variant_name(v), v});
    }
    return all;
}

// The variants that the tests hold and this processor cannot run.
inline std::vector<byte_scan::variant> missing_variants() {
    const std::vector<byte_scan::variant> runnable = byte_scan::runnable_test_variants();
    std::vector<byte_scan::variant> missing;
    for (const byte_scan::variant v : byte_scan::test_variants) {
        if (std::ranges::find(runnable, v) == runnable.end()) missing.push_back(v);
    }
    return missing;
}

// "ran words portable sse2 ...; skipped for lack of instructions: ..." (or "none").
inline std::string variants_report() {
    std::string report = "block scanner variants: ran";
    for (const scanner& s : scanners()) {
        report += ' ';
        report += s.name;
    }
    report += "; skipped for lack of instructions:";
    const auto missing = missing_variants();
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

// A scanner in use for the scope's length, and then the loops that were.
class in_variant {
public:
    explicit in_variant(byte_scan::variant v) : before_(byte_scan::active_loops()) {
        report_variants_once();
        byte_scan::use_test_variant(v);
    }
    explicit in_variant(const scanner& s) : in_variant(s.variant) {}
    in_variant(const in_variant&) = delete;
    in_variant& operator=(const in_variant&) = delete;
    ~in_variant() { byte_scan::use_loops(before_); }

private:
    byte_scan::loop_set before_;
};

template <class Body>
void for_each_variant(Body body) {
    for (const scanner& s : scanners()) {
        const in_variant scope(s);
        body(s);
    }
}

}  // namespace quendral::test

namespace quendral::byte_scan {

// A variant as a test's parameter, by name.
inline void PrintTo(variant v, std::ostream* out) { *out << variant_name(v); }

}  // namespace quendral::byte_scan
