#pragma once
// Every block scanner that the tests run on this processor, in use in turn (block_scanner.hpp),
// for the tests and the fuzz targets that hold the reader to its model:
//
//     test::for_each_variant([&](const test::scanner& s) { ... });
//
// runs the body once with each in use and then puts back the one that was. They are the
// variants of the program that this processor runs, and then the test build's copies of
// variants over an emulation of their instructions, which run on every processor of the
// target and which the program never holds: on x86, AVX-512BW over SIMDe, named
// avx512bw_simde (tests/byte_scan/avx512bw_simde.cpp). The first call in a process writes to
// standard error which scanners run and which variants are skipped for lack of the
// instructions, so that every test log names them.

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_scan/block_scanner.hpp"

namespace quendral::test {

#ifdef QUENDRAL_TEST_AVX512BW_SIMDE
// The AVX-512BW variant's loops, built over SIMDe (tests/byte_scan/avx512bw_simde.cpp).
byte_scan::loop_set avx512bw_simde_loops();
#endif

// A block scanner that the tests run: one of the program's variants, or a copy of one over an
// emulation of its instructions.
struct scanner {
    std::string_view name;
    byte_scan::variant variant;                   // whose byte classes its loops are built over
    byte_scan::loop_set (*emulated)() = nullptr;  // the copy's loops; null for the program's own
};

inline void PrintTo(const scanner& s, std::ostream* out) { *out << s.name; }

// The scanners that run here, slowest first, and the emulated copies last.
inline std::vector<scanner> scanners() {
    std::vector<scanner> all;
    for (const byte_scan::variant v : byte_scan::runnable_variants()) {
        all.push_back({byte_scan::variant_name(v), v});
    }
#ifdef QUENDRAL_TEST_AVX512BW_SIMDE
    all.push_back({"avx512bw_simde", byte_scan::variant::avx512bw, &avx512bw_simde_loops});
#endif
    return all;
}

// "ran portable sse2 ...; skipped for lack of instructions: ..." (or "none").
inline std::string variants_report() {
    std::string report = "block scanner variants: ran";
    for (const scanner& s : scanners()) {
        report += ' ';
        report += s.name;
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

// A scanner in use for the scope's length, and then the loops that were.
class in_variant {
public:
    explicit in_variant(byte_scan::variant v) : before_(byte_scan::active_loops()) {
        report_variants_once();
        byte_scan::use_variant(v);
    }
    explicit in_variant(const scanner& s) : before_(byte_scan::active_loops()) {
        report_variants_once();
        if (s.emulated != nullptr) {
            byte_scan::use_loops(s.emulated());
        } else {
            byte_scan::use_variant(s.variant);
        }
    }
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
