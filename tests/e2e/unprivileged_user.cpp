#include "unprivileged_user.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "run_quendral.hpp"

namespace quendral::e2e {

namespace fs = std::filesystem;

std::optional<unprivileged_user> find_unprivileged_user() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwnam_r("nobody", &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || entry.pw_uid == 0) {
        return std::nullopt;
    }
    return unprivileged_user{entry.pw_uid, entry.pw_gid};
}

fs::path make_reachable(const fs::path& run_directory, const fs::path& program_directory) {
    const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(run_directory, open_to_all);
    fs::permissions(program_directory, open_to_all);
    const fs::path program = program_directory / "quendral";
    fs::copy_file(built_program(), program);
    fs::permissions(program, open_to_all);
    return program;
}

bool become(const unprivileged_user& user) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

bool can_run_unprivileged() { return ::geteuid() != 0 || find_unprivileged_user().has_value(); }

}  // namespace quendral::e2e
