// Per-call costs of the reader and the field writer, apart from the start-up that dominates a
// run of the program (bench/run measures that side by side with a floor program).

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_runs.hpp"
#include "byte_scan/tests_only.hpp"
#include "digit_run.hpp"
#include "exponent_field.hpp"
#include "list_reader.hpp"
#include "pair_file.hpp"
#include "pair_stream.hpp"

namespace {

// The same line over and over, endless, so that every read_list call finds one in the buffer
// and the refills cost what reading a file of such lines would.
void read_pairs(benchmark::State& state, const std::string& line) {
    quendral::test::pair_file file(line, {.endless = true});
    std::array<double, 2> pair{};
    for (auto _ : state) {
        const quendral::read_result result = quendral::read_list(*file.stream, pair);
        benchmark::DoNotOptimize(result.failure);
        benchmark::DoNotOptimize(pair);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(line.size()));
}

void read_list_typical_line(benchmark::State& state) { read_pairs(state, "1.0 2.0\n"); }

// A value of 1,000 significant digits: past the 800 that are kept, so every path runs.
void read_list_long_digit_value(benchmark::State& state) {
    std::string digits;
    while (digits.size() < 1000) digits += "1415926535897932384626433832795028841971";
    digits.resize(1000);
    read_pairs(state, "3." + digits + " 2.0\n");
}

void exponent_field_per_call(benchmark::State& state) {
    // The example's two fields, a carry into a new digit, a negative, a three-digit exponent.
    constexpr std::array values = {9.090909090909093, 19.999999999999996, 99.9999999, -100.0,
                                   1.0e202};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quendral::exponent_field(values[next]));
        next = next + 1 == values.size() ? 0 : next + 1;
    }
}

// The block scanner over one buffer's worth of a long run, as the reader meets it in a large
// file: the rate of each scan, apart from the read(2) that fills the buffer.
std::string buffer_of(std::string_view pattern) {
    std::string bytes;
    while (bytes.size() < quendral::pair_stream::buffer_size) bytes += pattern;
    bytes.resize(quendral::pair_stream::buffer_size);
    return bytes;
}

using scan = std::size_t (*)(std::string_view bytes);

void scan_buffer(benchmark::State& state, const std::string& bytes, scan how) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(how(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

std::size_t blank_length(std::string_view bytes) { return quendral::leading_blanks(bytes).length; }

std::size_t digit_length(std::string_view bytes) {
    return quendral::leading_digits(bytes).digits().size();
}

// The shapes of run, each a buffer of one pattern and the scan that measures it.
struct scan_shape {
    const char* name;
    std::string pattern;
    scan how;
};

// Each shape with each variant of the block scanner that this processor runs: the scan rows
// are named scan_<shape>/<variant>.
void register_scans() {
    const std::vector<scan_shape> shapes = {
        {"scan_blank_lines_lf", std::string(79, ' ') + "\n", blank_length},
        {"scan_blank_lines_crlf", std::string(78, ' ') + "\r\n", blank_length},
        {"scan_text_to_newline", "never read ", quendral::bytes_before_newline},
        {"scan_digit_run", "31415926535897932384626433832795", digit_length},
        {"scan_zero_run", "0", digit_length},
    };
    for (const quendral::byte_scan::variant v : quendral::byte_scan::runnable_test_variants()) {
        for (const scan_shape& shape : shapes) {
            const std::string name =
                std::string(shape.name) + "/" + std::string(quendral::byte_scan::variant_name(v));
            benchmark::RegisterBenchmark(name.c_str(), [v, bytes = buffer_of(shape.pattern),
                                                        how = shape.how](benchmark::State& state) {
                quendral::byte_scan::use_test_variant(v);
                scan_buffer(state, bytes, how);
            });
        }
    }
}

}  // namespace

BENCHMARK(read_list_typical_line);
BENCHMARK(read_list_long_digit_value);
BENCHMARK(exponent_field_per_call);

int main(int argc, char** argv) {
    // Asked before any scan forces a variant: the one the program chooses on this machine.
    benchmark::AddCustomContext(
        "block_scanner_variant",
        std::string(quendral::byte_scan::variant_name(quendral::byte_scan::active_variant())));
    register_scans();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
