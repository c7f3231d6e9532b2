#pragma once
// Test input for pair_stream: a string served in chunks of at most `chunk` bytes (0: as much
// as is asked for), so that values, line ends and CR LF pairs fall across read boundaries.
// After the last byte it reports the end of the input, or the errno `error_at_end` when set.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "pair_stream.hpp"

namespace quendral::test {

class string_source final : public byte_source {
public:
    explicit string_source(std::string bytes, std::size_t chunk = 0, int error_at_end = 0)
        : bytes_(std::move(bytes)), chunk_(chunk), error_at_end_(error_at_end) {}

    std::ptrdiff_t read(std::span<char> out) override {
        if (offset_ == bytes_.size()) return -error_at_end_;
        std::size_t n = std::min(out.size(), bytes_.size() - offset_);
        if (chunk_ != 0) n = std::min(n, chunk_);
        std::memcpy(out.data(), bytes_.data() + offset_, n);
        offset_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    int error_at_end_;
    std::size_t offset_ = 0;
};

// A pair file being read: the source and a stream over it (the stream's buffer is 64 KiB, so it
// lives on the heap).
struct pair_file {
    explicit pair_file(std::string bytes, std::size_t chunk = 0, int error_at_end = 0)
        : source(std::move(bytes), chunk, error_at_end),
          stream(std::make_unique<pair_stream>(source)) {}

    string_source source;
    std::unique_ptr<pair_stream> stream;
};

}  // namespace quendral::test
