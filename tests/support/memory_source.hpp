#pragma once
// A byte_source over bytes in memory, for the tests and the fuzz targets. It hands out at most
// `chunk` bytes per read(), as a pipe or a slow device may, so that values, line ends and CR LF
// pairs fall across read boundaries; and it can fail with an errno once `fail_at` bytes have
// gone out. The bytes are not copied: they must outlive the source.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "byte_source.hpp"

namespace quendral::test {

class memory_source final : public byte_source {
public:
    static constexpr std::size_t whole = static_cast<std::size_t>(-1);  // no limit per read
    static constexpr std::size_t never = static_cast<std::size_t>(-1);

    explicit memory_source(std::string_view bytes, std::size_t chunk = whole,
                           std::size_t fail_at = never, int error = 0)
        : bytes_(bytes), chunk_(chunk), fail_at_(fail_at), error_(error) {}

    std::ptrdiff_t read(std::span<char> out) override {
        const std::size_t stop = std::min(bytes_.size(), fail_at_);
        if (next_ == stop) return next_ == fail_at_ ? -error_ : 0;
        const std::size_t n = std::min({out.size(), chunk_, stop - next_});
        std::memcpy(out.data(), bytes_.data() + next_, n);
        next_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t fail_at_;
    int error_;
    std::size_t next_ = 0;
};

}  // namespace quendral::test
