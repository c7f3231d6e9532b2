// The diagnostics that README.md and the manual page quote are what the program prints, word
// for word: each quoted line is provoked here, and a quote that no run gives fails. What every
// build can provoke is checked everywhere; the quotes of a failing close or read skip where
// that failure cannot be made, saying why.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outcome_checks.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

#ifndef QUENDRAL_SOURCE_DIR
#error "QUENDRAL_SOURCE_DIR must name the source tree, where the docs are"
#endif

namespace quendral::e2e {
namespace {

std::string read_source_file(const char* name) {
    std::ifstream in(std::string(QUENDRAL_SOURCE_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// README.md quotes a diagnostic in backticks: `quendral:...`.
std::vector<std::string> quoted_in_readme() {
    const std::string text = read_source_file("README.md");
    std::vector<std::string> quotes;
    for (std::size_t at = text.find("`quendral:"); at != std::string::npos;
         at = text.find("`quendral:", at + 1)) {
        const std::size_t end = text.find('`', at + 1);
        quotes.push_back(text.substr(at + 1, end - at - 1));
    }
    return quotes;
}

// The manual page gives each diagnostic a line of its own, `.B "quendral:..."`, written in roff.
std::vector<std::string> quoted_in_manual_page() {
    std::istringstream text(read_source_file("doc/quendral.1"));
    std::vector<std::string> quotes;
    const std::string start = ".B \"quendral:";
    for (std::string line; std::getline(text, line);) {
        if (line.rfind(start, 0) != 0 || line.back() != '"') continue;
        std::string quote = line.substr(4, line.size() - 5);
        for (const auto& [roff, plain] :
             {std::pair<std::string, std::string>{"\\(dq", "\""}, {"\\(rs", "\\"}, {"\\-", "-"}}) {
            for (std::size_t at = quote.find(roff); at != std::string::npos;
                 at = quote.find(roff, at)) {
                quote.replace(at, roff.size(), plain);
                at += plain.size();
            }
        }
        quotes.push_back(quote);
    }
    return quotes;
}

// A quote as the docs give it, and which of them gives it.
struct documented_quote {
    std::string text;
    const char* where;
};

std::vector<documented_quote> documented_quotes() {
    std::vector<documented_quote> quotes;
    for (std::string& text : quoted_in_readme()) quotes.push_back({std::move(text), "README.md"});
    for (std::string& text : quoted_in_manual_page()) {
        quotes.push_back({std::move(text), "the manual page"});
    }
    return quotes;
}

// What a quote takes to provoke: most, a run that any build can make; the close of tmpfile
// failing, which no file system at hand does and a seccomp filter makes happen; a read failing,
// through /proc/self/mem.
enum class provocation { any_run, failing_close, failing_read };

provocation provocation_of(const std::string& quote) {
    if (quote.rfind("quendral:23:", 0) == 0) return provocation::failing_close;
    if (quote.find(": cannot read the ") != std::string::npos) return provocation::failing_read;
    return provocation::any_run;
}

// Why a read of the pair file cannot be made to fail here; empty where it can. Reading
// /proc/self/mem at offset 0 fails with EIO.
std::string why_reads_cannot_fail() {
    if (runs_on_windows()) return "the program runs under Wine, and Windows has no /proc/self/mem";
    if (::access("/proc/self/mem", R_OK) != 0) return "this system has no readable /proc/self/mem";
    return "";
}

std::string diagnostic_of(std::string_view pair_file, const run_setup& setup = {}) {
    const run_outcome outcome = run_quendral(pair_file, setup);
    EXPECT_EQ(outcome.exit_status, 1) << "for " << testing::PrintToString(std::string(pair_file));
    std::string line = outcome.err;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// What the program prints in the runs that provoke the quotes of a kind.
std::set<std::string> printed_diagnostics(provocation kind) {
    std::set<std::string> printed;
    switch (kind) {
        case provocation::any_run: {
            run_setup missing;
            missing.file = pair_file_kind::missing;
            printed.insert(diagnostic_of("", missing));
            printed.insert(diagnostic_of(""));
            printed.insert(diagnostic_of("1.0 2.0\n"));
            printed.insert(diagnostic_of("1.0 2.0E\n1 1\n"));
            printed.insert(diagnostic_of("1 2\n1.1 2.5x\n"));
            run_setup full;
            full.output = output_kind::full_device;
            printed.insert(diagnostic_of(quendral::test::worked_pair_file, full));
            break;
        }
        case provocation::failing_close: {
            run_setup failing_close;
            failing_close.failing = failing_call::pair_file_close;
            failing_close.failing_errno = EIO;
            printed.insert(diagnostic_of(quendral::test::worked_pair_file, failing_close));
            break;
        }
        case provocation::failing_read: {
            run_setup failing_read;
            failing_read.file = pair_file_kind::foreign_symlink;
            failing_read.link_target = "/proc/self/mem";
            printed.insert(diagnostic_of("", failing_read));
            break;
        }
    }
    return printed;
}

// Every quote of the docs that takes `kind` is printed by one of its runs: a quote that no run
// gives fails. Each quote takes one kind, and each kind has a test of its own.
void expect_quotes_printed(provocation kind) {
    const std::set<std::string> printed = printed_diagnostics(kind);
    std::size_t quotes = 0;
    for (const documented_quote& quote : documented_quotes()) {
        if (provocation_of(quote.text) != kind) continue;
        ++quotes;
        EXPECT_TRUE(printed.count(quote.text))
            << quote.where << " quotes what no run prints: " << quote.text;
    }
    EXPECT_GT(quotes, 0u) << "no quote takes these runs";
}

TEST(documented_diagnostics, are_found_in_the_docs) {
    EXPECT_GE(quoted_in_readme().size(), 6u) << "README.md quotes fewer diagnostics than expected";
    EXPECT_GE(quoted_in_manual_page().size(), 7u)
        << "the manual page quotes fewer diagnostics than expected";
}

TEST(documented_diagnostics, are_what_the_program_prints) {
    expect_quotes_printed(provocation::any_run);
}

TEST(documented_diagnostics, of_a_failing_close_are_what_the_program_prints) {
    if (!can_fail_calls()) {
        GTEST_SKIP() << "the close of tmpfile cannot be made to fail: " << why_calls_cannot_fail();
    }
    expect_quotes_printed(provocation::failing_close);
}

TEST(documented_diagnostics, of_a_failing_read_are_what_the_program_prints) {
    const std::string why_not = why_reads_cannot_fail();
    if (!why_not.empty()) GTEST_SKIP() << "a read of tmpfile cannot be made to fail: " << why_not;
    expect_quotes_printed(provocation::failing_read);
}

}  // namespace
}  // namespace quendral::e2e
