// The list reader over arbitrary bytes. It checks what must hold whatever the bytes are:
// - a read gives a result or an error, never both, and an error's quoted text is the file's own
//   bytes at the position it names, starting where a value would;
// - a successful read stops at the start of a line (or at the end of the data), never beyond
//   the data, and the next read starts on that line;
// - how the bytes arrive cannot matter: delivered 1 or 7 bytes per read(), all at once, or with
//   the buffer's edge in the middle of the data, both reads come out the same, bit for bit;
// - a read(2) failure part way is reported as that failure by the read that runs into it, unless
//   the read already had its items and was skipping the rest of its line (the next read reports
//   it then); a read that never gets there comes out as over the data cut at that point.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "list_reader.hpp"
#include "memory_source.hpp"
#include "padding_line.hpp"
#include "read_once.hpp"

namespace {

using quendral::is_value_error;
using quendral::read_failure;
using quendral::read_result;
using quendral::text_position;
using quendral::test::memory_source;

using quendral::test::stream_reader;

struct read_outcome : quendral::test::read_outcome {
    bool reached_end = false;  // the stream had asked for bytes past the data by then
};

// Passes another source's bytes on and notes when it is asked for bytes past its data, where
// it gives the end of the input or an error.
class end_watch final : public quendral::byte_source {
public:
    explicit end_watch(quendral::byte_source& source) : source_(source) {}
    std::ptrdiff_t read(std::span<char> out) override {
        const std::ptrdiff_t got = source_.read(out);
        if (got <= 0) reached_ = true;
        return got;
    }
    [[nodiscard]] bool reached() const { return reached_; }

private:
    quendral::byte_source& source_;
    bool reached_ = false;
};

struct run_outcome {
    read_outcome first;
    read_outcome second;
    bool second_ran = false;
};

// One read, and whether `watch` had seen the stream ask past the data by its end.
read_outcome read_watched(stream_reader& reader, const end_watch* watch = nullptr) {
    read_outcome outcome{quendral::test::read_once(reader)};
    outcome.reached_end = watch != nullptr && watch->reached();
    return outcome;
}

// The two reads of a run; the second only after the first succeeded, as in the program.
run_outcome run(quendral::byte_source& source, std::size_t reads_before = 0,
                const end_watch* watch = nullptr) {
    stream_reader reader(source);
    for (std::size_t i = 0; i < reads_before; ++i) {
        FUZZ_CHECK(read_watched(reader).result.failure == read_failure::none,
                   "a padding read failed");
    }
    run_outcome outcome;
    outcome.first = read_watched(reader, watch);
    if (outcome.first.result.failure == read_failure::none) {
        outcome.second = read_watched(reader, watch);
        outcome.second_ran = true;
    }
    return outcome;
}

// Line numbers as they would be without `lines` lines in front of the data.
void shift_lines(read_outcome& outcome, std::uint64_t lines) {
    outcome.result.start_line -= lines;
    outcome.after.line -= lines;
    if (is_value_error(outcome.result.failure)) outcome.result.where.line -= lines;
}

bool same(const read_outcome& a, const read_outcome& b) {
    const read_result& x = a.result;
    const read_result& y = b.result;
    return x.failure == y.failure && x.start_line == y.start_line && x.where.line == y.where.line &&
           x.where.column == y.where.column && x.text.size == y.text.size &&
           x.text.truncated == y.text.truncated &&
           std::memcmp(x.text.bytes, y.text.bytes, x.text.size) == 0 &&
           x.system_errno == y.system_errno && a.items == b.items && a.after.line == b.after.line &&
           a.after.column == b.after.column;
}

bool same(const run_outcome& a, const run_outcome& b) {
    return same(a.first, b.first) && a.second_ran == b.second_ran &&
           (!a.second_ran || same(a.second, b.second));
}

// The byte offset of a position in `data`, or max() when its line is not in the data. The
// start of the line after a last line without newline is the end of the data: a read that
// skips the rest of such a line may count it as ended.
std::size_t offset_of(std::string_view data, text_position where) {
    std::size_t line_start = 0;
    for (std::uint64_t line = 1; line < where.line; ++line) {
        const std::size_t newline = data.find('\n', line_start);
        if (newline == std::string_view::npos) {
            const bool after_last =
                line + 1 == where.line && where.column == 1 && line_start < data.size();
            return after_last ? data.size() : std::numeric_limits<std::size_t>::max();
        }
        line_start = newline + 1;
    }
    return line_start + static_cast<std::size_t>(where.column - 1);
}

bool ends_a_value(std::string_view data, std::size_t at) {
    if (at >= data.size()) return true;
    const char c = data[at];
    return c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\n' ||
           (c == '\r' && at + 1 < data.size() && data[at + 1] == '\n');
}

void check_value_error(std::string_view data, const read_result& result) {
    const quendral::offending_text& text = result.text;
    FUZZ_CHECK(result.system_errno == 0, "a value error carries an errno");
    FUZZ_CHECK(result.where.line >= result.start_line, "an error before the read's first line");
    FUZZ_CHECK(result.where.column >= 1, "a column below 1");
    const std::size_t at = offset_of(data, result.where);
    FUZZ_CHECK(at < data.size(), "an error position outside the data");
    FUZZ_CHECK(text.size >= 1 && text.size <= quendral::offending_text::capacity,
               "quoted text size");
    FUZZ_CHECK(data.substr(at, text.size) == std::string_view(text.bytes, text.size),
               "the quoted text is not the data at the error position");
    // The text is a whole token: it starts after a separator and runs to a value's end, or it
    // is cut at the capacity and says so.
    FUZZ_CHECK(at == 0 || std::string_view(" \t\n,").find(data[at - 1]) != std::string_view::npos,
               "the quoted text starts inside a token");
    for (std::size_t i = at; i < at + text.size; ++i) {
        FUZZ_CHECK(!ends_a_value(data, i), "the quoted text runs past the token");
    }
    FUZZ_CHECK(text.truncated == !ends_a_value(data, at + text.size), "the quoted text's end");
    FUZZ_CHECK(!text.truncated || text.size == quendral::offending_text::capacity,
               "truncated text below capacity");
}

void check_read(std::string_view data, const read_outcome& outcome) {
    const read_result& result = outcome.result;
    if (is_value_error(result.failure)) {
        check_value_error(data, result);
        return;
    }
    FUZZ_CHECK(result.text.size == 0 && !result.text.truncated,
               "text quoted without a value error");
    if (result.failure != read_failure::none) {
        FUZZ_CHECK(result.system_errno == 0 || result.failure == read_failure::read_error,
                   "an errno without a read error");
        return;
    }
    FUZZ_CHECK(result.system_errno == 0, "a successful read carries an errno");
    const std::size_t at = offset_of(data, outcome.after);
    FUZZ_CHECK(at <= data.size(), "a successful read went past the end of the data");
    FUZZ_CHECK(at == data.size() || (outcome.after.column == 1 && data[at - 1] == '\n'),
               "a successful read stopped inside a line");
    FUZZ_CHECK(outcome.after.line > result.start_line || at == data.size(),
               "a successful read stayed on its first line");
}

void check_run(std::string_view data, const run_outcome& outcome) {
    check_read(data, outcome.first);
    FUZZ_CHECK(outcome.first.result.start_line == 1, "the first read did not start on line 1");
    if (!outcome.second_ran) return;
    check_read(data, outcome.second);
    FUZZ_CHECK(outcome.second.result.start_line == outcome.first.after.line,
               "the second read did not start where the first one left off");
}

// One read of a run whose input fails with EIO part way, against the same read of the data cut
// there. Up to the cut both see the same bytes, so both reach it in the same read or neither
// does. A read that does not reach it comes out the same; a read that does fails with EIO,
// whatever the text before the cut looked like, unless it had its items and was only skipping
// the rest of its line.
bool consistent_with_cut(const read_outcome& failing, const read_outcome& cut) {
    if (failing.reached_end != cut.reached_end) return false;
    const read_failure failure = failing.result.failure;
    if (!failing.reached_end) {
        return failure != read_failure::read_error && failure != read_failure::end_of_file &&
               same(failing, cut);
    }
    if (failure == read_failure::read_error) return failing.result.system_errno == EIO;
    return failure == read_failure::none && same(failing, cut);
}

void check_read_failure(std::string_view data, std::size_t fail_at) {
    memory_source cut_bytes(data.substr(0, fail_at), memory_source::whole);
    memory_source failing_bytes(data, memory_source::whole, fail_at, EIO);
    end_watch cut_source(cut_bytes);
    end_watch failing_source(failing_bytes);
    const run_outcome cut = run(cut_source, 0, &cut_source);
    const run_outcome failing = run(failing_source, 0, &failing_source);
    FUZZ_CHECK(consistent_with_cut(failing.first, cut.first), "first read over a failing input");
    if (!failing.second_ran) return;
    if (failing.first.reached_end) {
        // The first read met the failure in the rest of its line; the second starts there.
        FUZZ_CHECK(failing.second.result.failure == read_failure::read_error &&
                       failing.second.result.system_errno == EIO,
                   "a read after a failure in a skipped line did not report it");
        return;
    }
    FUZZ_CHECK(consistent_with_cut(failing.second, cut.second), "second read over a failing input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);

    memory_source whole(data, memory_source::whole);
    const run_outcome reference = run(whole);
    check_run(data, reference);

    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}}) {
        memory_source trickle(data, chunk);
        FUZZ_CHECK(same(run(trickle), reference), "the bytes per read() changed the outcome");
    }

    // A padding line that one read consumes puts the middle of the data at the buffer's edge.
    const std::string padded = quendral::fuzz::behind_padding_line(data);
    memory_source padded_source(padded, memory_source::whole);
    run_outcome at_edge = run(padded_source, 1);
    shift_lines(at_edge.first, 1);
    if (at_edge.second_ran) shift_lines(at_edge.second, 1);
    FUZZ_CHECK(same(at_edge, reference), "the buffer's edge changed the outcome");

    check_read_failure(data, size * 2 / 3);
    return 0;
}
