#pragma once
// Where the pair file's bytes come from: the file itself (system_io.hpp), or bytes in memory for
// the tests. The stream reads through this and nothing else.

#include <cstddef>
#include <span>

namespace quendral {

class byte_source {
public:
    byte_source() = default;
    byte_source(const byte_source&) = delete;
    byte_source& operator=(const byte_source&) = delete;
    virtual ~byte_source() = default;

    // Fills at most `out.size()` bytes; returns how many, 0 at the end of the input, or -errno.
    virtual std::ptrdiff_t read(std::span<char> out) = 0;
};

}  // namespace quendral
