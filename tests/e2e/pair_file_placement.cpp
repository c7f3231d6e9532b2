#include "pair_file_placement.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "file_pieces_io.hpp"
#include "unique_fd.hpp"

namespace quendral::e2e {

void place_pair_file(const std::filesystem::path& directory, const run_setup& setup,
                     const file_pieces& content) {
    const std::filesystem::path path = directory / pair_file_name;
    switch (setup.file) {
        case pair_file_kind::regular: write_file(path, content); break;
        case pair_file_kind::sparse:
            write_file(path, content);
            check(::truncate(path.c_str(), static_cast<off_t>(setup.sparse_size)) == 0,
                  "truncate tmpfile");
            break;
        case pair_file_kind::missing: break;
        case pair_file_kind::directory:
            check(::mkdir(path.c_str(), 0755) == 0, "mkdir tmpfile");
            break;
        case pair_file_kind::unreadable:
            write_file(path, content);
            check(::chmod(path.c_str(), 0) == 0, "chmod tmpfile");
            break;
        case pair_file_kind::fifo:
            check(::mkfifo(path.c_str(), 0644) == 0, "mkfifo tmpfile");
            break;
        case pair_file_kind::symlink:
            write_file(directory / link_target_name, content);
            [[fallthrough]];
        case pair_file_kind::dangling_symlink:
            check(::symlink(link_target_name, path.c_str()) == 0, "symlink tmpfile");
            break;
        case pair_file_kind::foreign_symlink:
            check(::symlink(setup.link_target.c_str(), path.c_str()) == 0, "symlink tmpfile");
            break;
    }
}

}  // namespace quendral::e2e
