// The diagnostics that README.md and the manual page quote are what the program prints, word
// for word: each quoted line is provoked here, and a quote that no run gives fails the test.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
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

// Whether a read of the pair file can be made to fail: through /proc/self/mem, which Windows
// lacks.
bool can_fail_reads() { return !runs_on_windows() && ::access("/proc/self/mem", R_OK) == 0; }

std::string diagnostic_of(std::string_view pair_file, const run_setup& setup = {}) {
    const run_outcome outcome = run_quendral(pair_file, setup);
    EXPECT_EQ(outcome.exit_status, 1) << "for " << testing::PrintToString(std::string(pair_file));
    std::string line = outcome.err;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// What the program prints in each of the runs that the docs quote.
std::set<std::string> printed_diagnostics() {
    std::set<std::string> printed;
    run_setup missing;
    missing.file = pair_file_kind::missing;
    printed.insert(diagnostic_of("", missing));
    printed.insert(diagnostic_of(""));
    printed.insert(diagnostic_of("1.0 2.0\n"));
    printed.insert(diagnostic_of("1.0 2.0E\n1 1\n"));
    printed.insert(diagnostic_of("1 2\n1.1 2.5x\n"));
    // Reading /proc/self/mem at offset 0 fails with EIO.
    if (can_fail_reads()) {
        run_setup failing_read;
        failing_read.file = pair_file_kind::foreign_symlink;
        failing_read.link_target = "/proc/self/mem";
        printed.insert(diagnostic_of("", failing_read));
    }
    run_setup full;
    full.output = output_kind::full_device;
    printed.insert(diagnostic_of(quendral::test::worked_pair_file, full));
    // No file system at hand fails the close of a pair file: the close is made to fail.
    if (can_fail_calls()) {
        run_setup failing_close;
        failing_close.failing = failing_call::pair_file_close;
        failing_close.failing_errno = EIO;
        printed.insert(diagnostic_of(quendral::test::worked_pair_file, failing_close));
    }
    return printed;
}

TEST(documented_diagnostics, are_what_the_program_prints) {
    if (!runs_on_windows() && !can_fail_reads()) {
        GTEST_SKIP() << "no /proc/self/mem for a read error";
    }
    const std::set<std::string> printed = printed_diagnostics();
    const std::vector<std::string> readme = quoted_in_readme();
    const std::vector<std::string> manual = quoted_in_manual_page();
    EXPECT_GE(readme.size(), 6u) << "README.md quotes fewer diagnostics than expected";
    EXPECT_GE(manual.size(), 7u) << "the manual page quotes fewer diagnostics than expected";
    // Where the close, or on Windows a read, cannot be made to fail, its quotes go unchecked,
    // and the test says so.
    std::size_t unprovoked = 0;
    const auto provoked = [&](const std::string& quote) {
        const bool checked =
            (quote.rfind("quendral:23:", 0) != 0 || can_fail_calls()) &&
            (quote.find(": cannot read the ") == std::string::npos || can_fail_reads());
        if (!checked) ++unprovoked;
        return checked;
    };
    for (const std::string& quote : readme) {
        if (!provoked(quote)) continue;
        EXPECT_TRUE(printed.count(quote)) << "README.md quotes what no run prints: " << quote;
    }
    for (const std::string& quote : manual) {
        if (!provoked(quote)) continue;
        EXPECT_TRUE(printed.count(quote)) << "the manual page quotes what no run prints: " << quote;
    }
    if (unprovoked > 0) {
        GTEST_SKIP() << "every quote but " << unprovoked
                     << " was checked: the close of tmpfile cannot be made to fail here (no "
                        "seccomp filter with a supervisor), or a read (Windows has no "
                        "/proc/self/mem)";
    }
}

}  // namespace
}  // namespace quendral::e2e
