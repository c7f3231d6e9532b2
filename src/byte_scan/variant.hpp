#pragma once
// The ways the block scanner can scan (block_scanner.hpp): one for each row of the table of
// variants (variant_table.hpp), in its order, which is slowest first on each target.

namespace quendral::byte_scan {

enum class variant : unsigned char { words, portable, sse2, avx2, neon, vsx, zvector };

}  // namespace quendral::byte_scan
