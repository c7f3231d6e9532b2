#pragma once
// What a run must look like from outside: one report line and status 0, or nothing on standard
// output, one diagnostic line on standard error and status 1.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "run_quendral.hpp"

namespace quendral::e2e {

// Standard output is `line` and a newline, standard error is empty, the status 0.
[[nodiscard]] ::testing::AssertionResult reports(const run_outcome& outcome, std::string_view line);

// Standard output is empty, standard error is `diagnostic` and a newline, the status 1.
[[nodiscard]] ::testing::AssertionResult fails_with(const run_outcome& outcome,
                                                    std::string_view diagnostic);

// `text` is one line and its newline, with no byte below 0x20 but that newline and none above
// 0x7e: nothing that a terminal would act on.
[[nodiscard]] ::testing::AssertionResult is_one_printable_line(std::string_view text);

// "quendral:<locus>: <what>: " and this system's wording of `error`.
[[nodiscard]] std::string system_failure(int locus, std::string_view what, int error);

}  // namespace quendral::e2e
