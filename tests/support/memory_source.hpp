#pragma once
// A byte_source over bytes in memory, for the tests, the fuzz targets and the benchmarks; a
// pair_file (pair_file.hpp) puts a stream over one. How it serves the bytes is a `serving`: at
// most `chunk` bytes per read(), as a pipe or a slow device may, so that values, line ends and
// CR LF pairs fall across read boundaries; an errno in place of the end, or once `fail_at`
// bytes have gone out; or the bytes over and over without an end; with junk past what a read
// gives, or not. The bytes are not copied: they must outlive the source.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "byte_source.hpp"

namespace quendral::test {

struct serving {
    static constexpr std::size_t whole = static_cast<std::size_t>(-1);  // no limit per read
    static constexpr std::size_t never = static_cast<std::size_t>(-1);

    std::size_t chunk = whole;    // at most this many bytes per read()
    std::size_t fail_at = never;  // how many bytes go out before `error`; all by default
    int error = 0;                // what read() gives after the bytes: -error, or 0 for the end
    bool endless = false;         // the bytes over and over, filling every read(), never an end
    // Where not 0, each read() first writes this byte over all it is offered, so that what lies
    // past the bytes it gives is that, not what an earlier read left there.
    char scribble = 0;
};

class memory_source final : public byte_source {
public:
    explicit memory_source(std::string_view bytes, serving how = {}) : bytes_(bytes), how_(how) {}

    std::ptrdiff_t read(std::span<char> out) override {
        if (how_.scribble != 0) std::fill(out.begin(), out.end(), how_.scribble);
        if (how_.endless) return read_endless(out.first(std::min(out.size(), how_.chunk)));
        const std::size_t stop = std::min(bytes_.size(), how_.fail_at);
        if (next_ == stop) {
            asked_past_end_ = true;
            return -how_.error;
        }
        const std::size_t n = std::min({out.size(), how_.chunk, stop - next_});
        std::memcpy(out.data(), bytes_.data() + next_, n);
        next_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

    // Whether a read() has asked for more than the bytes, and got the end or the error.
    [[nodiscard]] bool asked_past_end() const { return asked_past_end_; }

private:
    // Fills all of `out`, going round the bytes as often as it takes.
    std::ptrdiff_t read_endless(std::span<char> out) {
        for (std::size_t filled = 0; filled < out.size();) {
            if (next_ == bytes_.size()) next_ = 0;
            const std::size_t n = std::min(out.size() - filled, bytes_.size() - next_);
            std::memcpy(out.data() + filled, bytes_.data() + next_, n);
            filled += n;
            next_ += n;
        }
        return static_cast<std::ptrdiff_t>(out.size());
    }

    std::string_view bytes_;
    serving how_;
    std::size_t next_ = 0;
    bool asked_past_end_ = false;
};

}  // namespace quendral::test
