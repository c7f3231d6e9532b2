#pragma once
// A run with run_setup::unprivileged, made by root: the program runs as the user nobody, so
// that file permissions bind it (root reads a file of mode 000 all the same).

#include <sys/types.h>
#include <filesystem>
#include <optional>

namespace quendral::e2e {

struct unprivileged_user {
    uid_t uid;
    gid_t gid;
};

// The user nobody, if the system has one that is not root.
[[nodiscard]] std::optional<unprivileged_user> find_unprivileged_user();

// What it takes to run the program as another user: the run's directory open to all, and a
// copy of the program in `program_directory`, whatever the folders above the build allow.
// Returns the copy's path.
std::filesystem::path make_reachable(const std::filesystem::path& run_directory,
                                     const std::filesystem::path& program_directory);

// In the child: becomes `user`, groups first (once the user is gone, so is the right to change
// them). Async-signal-safe; false if a step failed.
[[nodiscard]] bool become(const unprivileged_user& user);

}  // namespace quendral::e2e
