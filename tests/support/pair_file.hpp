#pragma once
// A pair file being read in a test: its bytes, a memory_source over them and a stream over
// that (the stream holds its buffer, so it lives on the heap).
//
// The source views `bytes` in place, so a pair_file can be neither copied nor moved: a moved
// short string leaves its characters behind in the old object, and the source would read
// them from there. Make one where it is used.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "memory_source.hpp"
#include "pair_stream.hpp"

namespace quendral::test {

struct pair_file {
    // After the last byte the source reports the end of the input, or `error_at_end` if set.
    explicit pair_file(std::string text, std::size_t chunk = memory_source::whole,
                       int error_at_end = 0)
        : bytes(std::move(text)),
          source(bytes, chunk, error_at_end != 0 ? bytes.size() : memory_source::never,
                 error_at_end),
          stream(std::make_unique<pair_stream>(source)) {}

    pair_file(const pair_file&) = delete;
    pair_file& operator=(const pair_file&) = delete;
    pair_file(pair_file&&) = delete;
    pair_file& operator=(pair_file&&) = delete;
    ~pair_file() = default;

    const std::string bytes;
    memory_source source;
    std::unique_ptr<pair_stream> stream;
};

}  // namespace quendral::test
