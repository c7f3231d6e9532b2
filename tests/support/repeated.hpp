#pragma once
// Long texts built from a short one: a count of copies, or a size in bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace quendral::test {

// `text`, `times` over.
inline std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// `pattern` over and over, cut off at exactly `size` bytes (so possibly inside a copy).
inline std::string repeated_to_size(std::string_view pattern, std::size_t size) {
    std::string out;
    if (pattern.empty()) return out;
    out.reserve(size);
    while (out.size() < size) out.append(pattern.substr(0, size - out.size()));
    return out;
}

}  // namespace quendral::test
