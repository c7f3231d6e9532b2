#pragma once
// The one way the harness starts the program: a fork, the child's setup, an execve with an
// empty environment. The child's setup steps, in the order that they must run, are in
// become_quendral (start_program.cpp); a new kind of setup adds a member below and a step there.

#include <sys/resource.h>
#include <sys/types.h>
#include <optional>

#include "failing_calls.hpp"
#include "failing_stdout_close.hpp"
#include "program_command.hpp"
#include "unprivileged_user.hpp"

namespace quendral::e2e {

// Everything the child needs, made before the fork: after it only async-signal-safe calls.
struct child_plan {
    const char* directory = nullptr;  // the run's directory, the program's working directory
    int stdin_fd = -1;                // -1: leave the descriptor closed
    int stdout_fd = -1;
    int stderr_fd = -1;
    rlim_t file_size_limit = 0;                          // 0: none
    std::optional<unprivileged_user> user;               // whom to become, if anyone
    const failing_stdout_close* stdout_close = nullptr;  // whose filter to install, if any
    const call_failer* failer = nullptr;                 // whose filter to install, if any
};

// Forks a child that sets itself up as `plan` says and runs `command`; returns its pid. A
// child that fails a step says which on its standard error and exits with 127.
[[nodiscard]] pid_t start_program(const program_command& command, const child_plan& plan);

}  // namespace quendral::e2e
