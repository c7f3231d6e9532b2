// The list reader against its slow model (tests/support/model_reader), over arbitrary bytes.
// What it checks and fuzz_list_reader does not: that each outcome is the right one (the model
// is written from the grammar, and fuzz_list_reader only holds the reader to itself), and that
// the stream's buffer filled by reads of 4,096 bytes, of one byte less and one more than the
// buffer, changes nothing. Both make the two reads of a run, the second only after the first
// succeeded; every read must agree on its failure, its first line, the position and quote of a
// value error, and after a successful read, the values bit for bit and where the next read
// starts.
//
// The reader gets its bytes in pieces of 1, 7 and 4,096 bytes, of one byte less and one more
// than its buffer, and all at once; then, in the larger pieces, again behind a padding line
// that one read takes, so that the buffer's edge falls in the middle of the data. The model
// reads the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "each_variant.hpp"
#include "fuzz_check.hpp"
#include "list_reader.hpp"
#include "model_reader.hpp"
#include "padding_line.hpp"
#include "pair_file.hpp"
#include "pair_stream.hpp"
#include "read_once.hpp"

namespace quendral::fuzz {
namespace {

using test::agrees_with_model;
using test::model_reader;
using test::pair_file;
using test::read_once;
using test::read_record;
using test::serving;
using test::stream_reader;

// `reads_before` reads first, which must succeed; then the two reads of a run.
void compare_runs(stream_reader& reader, model_reader& model, std::size_t reads_before,
                  const char* what) {
    for (std::size_t i = 0; i < reads_before; ++i) {
        const read_record real = read_once(reader);
        FUZZ_CHECK(
            real.result.failure == read_failure::none && agrees_with_model(real, read_once(model)),
            "a padding read failed");
    }
    for (int read = 0; read < 2; ++read) {
        const read_record real = read_once(reader);
        const read_record modelled = read_once(model);
        if (!agrees_with_model(real, modelled)) {
            std::fprintf(stderr,
                         "%s, read %d: reader failure %d line %llu:%llu, model %d %llu:%llu\n",
                         what, read + 1, static_cast<int>(real.result.failure),
                         static_cast<unsigned long long>(real.result.where.line),
                         static_cast<unsigned long long>(real.result.where.column),
                         static_cast<int>(modelled.result.failure),
                         static_cast<unsigned long long>(modelled.result.where.line),
                         static_cast<unsigned long long>(modelled.result.where.column));
            FUZZ_CHECK(false, "the reader and its model differ");
        }
        if (real.result.failure != read_failure::none) return;
    }
}

void compare(std::string_view data, std::size_t piece, std::size_t reads_before, const char* what) {
    pair_file file(std::string(data), {.chunk = piece});
    stream_reader reader(*file.stream);
    model_reader model(data);
    compare_runs(reader, model, reads_before, what);
}

}  // namespace
}  // namespace quendral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace quendral::fuzz;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    constexpr std::size_t buffer = quendral::pair_stream::buffer_size;
    constexpr std::array<std::size_t, 6> pieces = {1,          7,          4096,
                                                   buffer - 1, buffer + 1, serving::whole};

    // Every variant of the block scanner that this processor runs.
    quendral::test::for_each_variant([&](const quendral::test::scanner&) {
        for (const std::size_t piece : pieces) compare(data, piece, 0, "plain");

        // A line "0 0", blanks and a newline before the data put its middle at the buffer's edge.
        const std::string padded = behind_padding_line(data);
        // Pieces much smaller than the buffer never fill it, so its edge only matters for the rest.
        for (const std::size_t piece : pieces) {
            if (piece >= 4096) compare(padded, piece, 1, "behind a padding line");
        }
    });
    return 0;
}
