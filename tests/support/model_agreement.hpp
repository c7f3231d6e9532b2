#pragma once
// The two reads of a run over bytes in memory, by the reader and by its slow model, and whether
// they agree (read_once.hpp): the check that the unit tests make of each file they build to hold
// the reader to its model. The second read is made only after the first succeeded, as a run
// makes it.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "list_reader.hpp"
#include "model_reader.hpp"
#include "pair_file.hpp"
#include "read_once.hpp"
#include "reader_results.hpp"

namespace quendral::test {

// The reads of one run: the first, and the second where the first succeeded.
struct run_reads {
    std::array<read_record, 2> reads{};
    std::size_t count = 0;
};

// The reads of a run with `reader`, a stream_reader or a model_reader.
template <class Reader>
run_reads read_run(Reader& reader) {
    run_reads run;
    while (run.count < run.reads.size()) {
        run.reads[run.count] = read_once(reader);
        if (run.reads[run.count++].result.failure != read_failure::none) break;
    }
    return run;
}

// Whether the reader, over `text` served as `how` says, agrees with `modelled`, the model's
// reads of the same bytes.
[[nodiscard]] inline testing::AssertionResult agrees_with_model_run(const std::string& text,
                                                                    const run_reads& modelled,
                                                                    serving how) {
    pair_file file(text, how);
    stream_reader reader(*file.stream);
    const run_reads real = read_run(reader);
    for (std::size_t read = 0; read < modelled.count; ++read) {
        if (!agrees_with_model(real.reads[read], modelled.reads[read])) {
            return testing::AssertionFailure()
                   << "read " << read + 1 << ": " << testing::PrintToString(real.reads[read])
                   << "; the model " << testing::PrintToString(modelled.reads[read])
                   << " (reads of " << how.chunk << ")";
        }
    }
    return testing::AssertionSuccess();
}

// Whether both reads of a run over `text`, served as `how` says, agree with the model's.
[[nodiscard]] inline testing::AssertionResult reads_as_the_model_does(const std::string& text,
                                                                      serving how) {
    model_reader model(text);
    return agrees_with_model_run(text, read_run(model), how);
}

}  // namespace quendral::test
