#pragma once
// What a run must leave as it found it: the entries of its directory, and tmpfile (or the file
// a symlinked tmpfile names) with the same inode, mode, size, times and bytes.

#include <sys/stat.h>
#include <filesystem>
#include <set>
#include <string>

#include "run_quendral.hpp"

namespace quendral::e2e {

struct directory_state {
    std::set<std::string> names;
    struct stat pair_file {};  // lstat of tmpfile
    struct stat target {};     // stat of the file a symlinked tmpfile names
};

// Taken before the program starts.
[[nodiscard]] directory_state state_of(const std::filesystem::path& directory, pair_file_kind kind);

// After the run, as test expectations: nothing changed since `before`.
void expect_untouched(const std::filesystem::path& directory, const run_setup& setup,
                      const file_pieces& content, const directory_state& before);

}  // namespace quendral::e2e
