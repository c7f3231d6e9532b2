#pragma once
// The data behind a first line that one read takes, so that the reader's buffer ends in the
// middle of the data: a target reads it once, then reads the data as it would have from the
// start, and the buffer's edge must change nothing.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "pair_stream.hpp"

namespace quendral::fuzz {

// "0 0", blanks and a newline: as many blanks as put the middle of `data` (or, for data of more
// than two buffers, a point four bytes short of the buffer's end) at the buffer's edge.
inline std::string behind_padding_line(std::string_view data) {
    constexpr std::size_t buffer = pair_stream::buffer_size;
    constexpr std::size_t padding_read = 4;  // "0 0" and its newline
    const std::size_t edge = std::min(data.size() / 2, buffer - padding_read);
    std::string padded = "0 0";
    padded.append(buffer - padding_read - edge, ' ');
    padded += '\n';
    padded.append(data);
    return padded;
}

}  // namespace quendral::fuzz
