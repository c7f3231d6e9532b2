#pragma once
// One list read of two items as the fuzz targets compare them: from items that hold the
// untouched NaN, with the items' bits afterwards and the position where the next read starts.
// The same read goes through the real reader (stream_reader) or through its slow model
// (model_reader).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "list_reader.hpp"
#include "pair_stream.hpp"
#include "untouched.hpp"

namespace quendral::test {

// What one read did.
struct read_record {
    read_result result{};
    std::array<std::uint64_t, 2> items{};
    text_position after{};  // the position once the read returned: where the next read starts

    friend bool operator==(const read_record&, const read_record&) = default;
};

// read_list over `stream` (a pair_file's, say), behind the interface of model_reader.
class stream_reader {
public:
    explicit stream_reader(pair_stream& stream) : stream_(stream) {}
    read_result read(std::span<double> items) { return read_list(stream_, items); }
    [[nodiscard]] text_position position() const { return stream_.position(); }

private:
    pair_stream& stream_;
};

// Whether a read by the reader agrees with the same read by its model. A successful read agrees
// in full. After a failure only the result can: the reader stops where its scan of the text
// stopped and the model where the text began, and nothing reads on from there.
[[nodiscard]] inline bool agrees_with_model(const read_record& real, const read_record& modelled) {
    return real.result.failure == read_failure::none ? real == modelled
                                                     : real.result == modelled.result;
}

// One read with `reader`, a stream_reader or a model_reader.
template <class Reader>
read_record read_once(Reader& reader) {
    std::array<double, 2> items{};
    items.fill(untouched);
    read_record record;
    record.result = reader.read(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        record.items[i] = std::bit_cast<std::uint64_t>(items[i]);
    }
    record.after = reader.position();
    return record;
}

}  // namespace quendral::test
