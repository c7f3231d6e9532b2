#include "outcome_checks.hpp"

#include <cstring>

namespace quendral::e2e {

namespace {

std::string describe(const run_outcome& outcome) {
    std::string text = outcome.exited ? "exited " + std::to_string(outcome.exit_status)
                                      : "killed by signal " + std::to_string(outcome.signal);
    text += "\n  stdout: " + ::testing::PrintToString(outcome.out);
    text += "\n  stderr: " + ::testing::PrintToString(outcome.err);
    return text;
}

}  // namespace

::testing::AssertionResult reports(const run_outcome& outcome, std::string_view line) {
    const std::string expected = std::string(line) + '\n';
    if (outcome.exited && outcome.exit_status == 0 && outcome.out == expected &&
        outcome.err.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected the report line " << ::testing::PrintToString(expected)
           << " and status 0; the run " << describe(outcome);
}

::testing::AssertionResult fails_with(const run_outcome& outcome, std::string_view diagnostic) {
    const std::string expected = std::string(diagnostic) + '\n';
    if (outcome.exited && outcome.exit_status == 1 && outcome.out.empty() &&
        outcome.err == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected the diagnostic " << ::testing::PrintToString(expected)
           << ", no output and status 1; the run " << describe(outcome);
}

::testing::AssertionResult is_one_printable_line(std::string_view text) {
    if (text.empty() || text.back() != '\n') {
        return ::testing::AssertionFailure()
               << "not one line: " << ::testing::PrintToString(std::string(text));
    }
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte > 0x7e) {
            return ::testing::AssertionFailure()
                   << "raw byte 0x" << std::hex << static_cast<int>(byte) << std::dec
                   << " at offset " << i << " of " << ::testing::PrintToString(std::string(text));
        }
    }
    return ::testing::AssertionSuccess();
}

std::string system_failure(int locus, std::string_view what, int error) {
    return "quendral:" + std::to_string(locus) + ": " + std::string(what) + ": " +
           std::strerror(error);
}

}  // namespace quendral::e2e
