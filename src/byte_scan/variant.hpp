#pragma once
// The ways the block scanner can scan (block_scanner.hpp).

namespace quendral::byte_scan {

// `portable` is built for every target, with the vector extensions of GCC and clang (NEON, VSX,
// SSE2 or plain integer code, whatever the target has); the others are x86-64's alone and are
// chosen at run time by what the processor has. In order of speed, the slowest first.
enum class variant : unsigned char { portable, sse2, avx2, avx512bw };

}  // namespace quendral::byte_scan
