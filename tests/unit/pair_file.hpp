#pragma once
// A pair file being read in a test: its bytes, a memory_source over them and a stream over
// that (the stream holds its buffer, so it lives on the heap).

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

    std::string bytes;
    memory_source source;
    std::unique_ptr<pair_stream> stream;
};

}  // namespace quendral::test
