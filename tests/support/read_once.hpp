#pragma once
// One list read of two items as the fuzz targets compare them: from items that hold a marked
// NaN, with the items' bits afterwards and the position where the next read starts. The same
// read goes through the real reader (stream_reader) or through its slow model (model_reader).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "byte_source.hpp"
#include "list_reader.hpp"
#include "pair_stream.hpp"

namespace quendral::test {

// What an item holds before a read; a value the reader gives can never have these bits, so an
// item that still holds them was left without a value.
inline constexpr std::uint64_t untouched_bits = 0x7ff8'0000'dead'beefU;

struct read_outcome {
    read_result result{};
    std::array<std::uint64_t, 2> items{};
    text_position after{};  // the position once the read returned: where the next read starts
};

// read_list over a stream of `source`, behind the interface of model_reader.
class stream_reader {
public:
    explicit stream_reader(byte_source& source) : stream_(source) {}
    read_result read(std::span<double> items) { return read_list(stream_, items); }
    [[nodiscard]] text_position position() const { return stream_.position(); }

private:
    pair_stream stream_;
};

// One read with `reader`, a stream_reader or a model_reader.
template <class Reader>
read_outcome read_once(Reader& reader) {
    std::array<double, 2> items{};
    items.fill(std::bit_cast<double>(untouched_bits));
    read_outcome outcome;
    outcome.result = reader.read(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        outcome.items[i] = std::bit_cast<std::uint64_t>(items[i]);
    }
    outcome.after = reader.position();
    return outcome;
}

}  // namespace quendral::test
