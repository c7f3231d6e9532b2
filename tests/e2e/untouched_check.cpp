#include "untouched_check.hpp"

#include <gtest/gtest.h>

#include "file_pieces_io.hpp"
#include "pair_file_placement.hpp"
#include "unique_fd.hpp"

namespace quendral::e2e {

namespace {

namespace fs = std::filesystem;

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Writing into a FIFO moves its times, so for one only its identity and type count.
void expect_same_file(const struct stat& before, const struct stat& after, bool with_times,
                      const char* which) {
    EXPECT_EQ(before.st_ino, after.st_ino) << which << " was replaced";
    EXPECT_EQ(before.st_mode, after.st_mode) << which << " changed its type or mode";
    if (!with_times) return;
    EXPECT_EQ(before.st_size, after.st_size) << which << " changed its size";
    EXPECT_TRUE(same_time(before.st_mtim, after.st_mtim)) << which << " was modified";
    EXPECT_TRUE(same_time(before.st_ctim, after.st_ctim)) << which << " changed its status";
}

}  // namespace

directory_state state_of(const fs::path& directory, pair_file_kind kind) {
    directory_state state;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        state.names.insert(entry.path().filename().string());
    }
    if (kind != pair_file_kind::missing) {
        check(::lstat((directory / pair_file_name).c_str(), &state.pair_file) == 0,
              "lstat tmpfile");
    }
    if (kind == pair_file_kind::symlink) {
        check(::stat((directory / link_target_name).c_str(), &state.target) == 0, "stat target");
    }
    return state;
}

void expect_untouched(const fs::path& directory, const run_setup& setup, const file_pieces& content,
                      const directory_state& before) {
    const pair_file_kind kind = setup.file;
    const directory_state after = state_of(directory, kind);
    EXPECT_EQ(before.names, after.names) << "entries appeared in or vanished from the directory";
    if (kind != pair_file_kind::missing) {
        expect_same_file(before.pair_file, after.pair_file, kind != pair_file_kind::fifo,
                         "tmpfile");
    }
    const fs::path tmpfile = directory / pair_file_name;
    switch (kind) {
        case pair_file_kind::unreadable:
            check(::chmod(tmpfile.c_str(), 0600) == 0, "chmod tmpfile");
            [[fallthrough]];
        case pair_file_kind::regular:
            EXPECT_TRUE(holds_exactly(tmpfile, content)) << "tmpfile's bytes changed";
            break;
        case pair_file_kind::sparse:
            // The size and the times say that the hole was not written to.
            EXPECT_TRUE(starts_with(tmpfile, content)) << "tmpfile's bytes changed";
            break;
        case pair_file_kind::symlink:
            expect_same_file(before.target, after.target, true, "the link's target");
            EXPECT_EQ(fs::read_symlink(tmpfile), link_target_name);
            EXPECT_TRUE(holds_exactly(directory / link_target_name, content))
                << "the link target's bytes changed";
            break;
        case pair_file_kind::directory:
            EXPECT_TRUE(fs::is_empty(tmpfile)) << "something was created in tmpfile/";
            break;
        case pair_file_kind::dangling_symlink:
            EXPECT_EQ(fs::read_symlink(tmpfile), link_target_name);
            break;
        case pair_file_kind::foreign_symlink:
            EXPECT_EQ(fs::read_symlink(tmpfile), setup.link_target);
            break;
        case pair_file_kind::missing:
        case pair_file_kind::fifo: break;
    }
}

}  // namespace quendral::e2e
