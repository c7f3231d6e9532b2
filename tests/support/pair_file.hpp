#pragma once
// A pair file in memory being read: its bytes, a memory_source over them and a stream over that.
// This is how every test, fuzz target and benchmark makes a pair_stream over bytes in memory.
//
// The stream holds its buffer, so it lives on the heap, away from the caller's stack. The source
// views `bytes` in place, so a pair_file can be neither copied nor moved: a moved short string
// leaves its characters behind in the old object, and the source would read them from there.
// Make one where it is used.

#include <memory>
#include <string>
#include <utility>

#include "memory_source.hpp"
#include "pair_stream.hpp"

namespace quendral::test {

struct pair_file {
    explicit pair_file(std::string text, serving how = {})
        : bytes(std::move(text)),
          source(bytes, how),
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
