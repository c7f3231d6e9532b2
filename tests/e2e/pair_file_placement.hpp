#pragma once
// What stands under the name tmpfile in the run's directory: each pair_file_kind made there
// before the program starts (a FIFO's bytes come later, from fifo_writer.hpp).

#include <filesystem>

#include "run_quendral.hpp"

namespace quendral::e2e {

inline constexpr const char* pair_file_name = "tmpfile";
inline constexpr const char* link_target_name = "pair-file";  // what a symlinked tmpfile names

void place_pair_file(const std::filesystem::path& directory, const run_setup& setup,
                     const file_pieces& content);

}  // namespace quendral::e2e
