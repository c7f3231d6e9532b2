#pragma once
// The program's standard output and standard error, read to their ends as it runs, so that
// neither pipe fills up and stops it.

#include <chrono>
#include <string>

namespace quendral::e2e {

// Reads both pipes to their ends into `out` and `err` (a descriptor of -1 is none); false if
// `time_limit` ran out first.
[[nodiscard]] bool drain_pipes(int out_fd, std::string& out, int err_fd, std::string& err,
                               std::chrono::milliseconds time_limit);

}  // namespace quendral::e2e
