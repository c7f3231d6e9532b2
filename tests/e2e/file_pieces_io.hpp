#pragma once
// The pair file's bytes written out and read back piece by piece (file_pieces), so that a file
// of many megabytes is never held whole.

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "run_quendral.hpp"

namespace quendral::e2e {

// Writes the pieces in writes of at most `write_size` bytes, pausing after each; false when a
// write fails (for a FIFO: the program has closed its end).
bool write_pieces(int fd, const file_pieces& content, std::size_t write_size,
                  std::chrono::microseconds pause);

// A new file at `path` that holds the pieces.
void write_file(const std::filesystem::path& path, const file_pieces& content);

// Whether the file at `path` holds exactly the pieces, and nothing after them.
[[nodiscard]] bool holds_exactly(const std::filesystem::path& path, const file_pieces& content);

// Whether the file at `path` begins with the pieces, whatever follows them.
[[nodiscard]] bool starts_with(const std::filesystem::path& path, const file_pieces& content);

}  // namespace quendral::e2e
