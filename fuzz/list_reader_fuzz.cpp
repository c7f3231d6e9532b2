// The list reader over arbitrary bytes, against itself and the bytes, with no model. What it
// checks and fuzz_list_reader_model does not: a read(2) that fails part way; that the outcome
// of a failed read, where the reader stopped included, is the same however the bytes arrive;
// and that a quoted text is the file's own bytes. The model target checks what the values and
// the outcomes should be; this one only what must hold whatever they are:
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
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "each_variant.hpp"
#include "fuzz_check.hpp"
#include "list_reader.hpp"
#include "padding_line.hpp"
#include "pair_file.hpp"
#include "read_once.hpp"

namespace quendral::fuzz {
namespace {

using test::pair_file;
using test::read_record;
using test::stream_reader;

// A read, and whether the stream had asked for bytes past the data by its end.
struct watched_read {
    read_record read;
    bool reached_end = false;
};

// The two reads of a run.
struct two_reads {
    watched_read first;
    watched_read second;
    bool second_ran = false;

    // The same reads, bit for bit; where the stream asked past the data is not compared.
    friend bool operator==(const two_reads& a, const two_reads& b) {
        return a.first.read == b.first.read && a.second_ran == b.second_ran &&
               (!a.second_ran || a.second.read == b.second.read);
    }
};

watched_read read_watched(stream_reader& reader, const pair_file& file) {
    watched_read watched{test::read_once(reader)};
    watched.reached_end = file.source.asked_past_end();
    return watched;
}

// The two reads of a run over `file`; the second only after the first succeeded, as in the
// program. `reads_before` reads come first, which must succeed.
two_reads run(pair_file& file, std::size_t reads_before = 0) {
    stream_reader reader(*file.stream);
    for (std::size_t i = 0; i < reads_before; ++i) {
        FUZZ_CHECK(read_watched(reader, file).read.result.failure == read_failure::none,
                   "a padding read failed");
    }
    two_reads reads;
    reads.first = read_watched(reader, file);
    if (reads.first.read.result.failure == read_failure::none) {
        reads.second = read_watched(reader, file);
        reads.second_ran = true;
    }
    return reads;
}

// Line numbers as they would be without `lines` lines in front of the data.
void shift_lines(read_record& record, std::uint64_t lines) {
    record.result.start_line -= lines;
    record.after.line -= lines;
    if (is_value_error(record.result.failure)) record.result.where.line -= lines;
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
    const offending_text& text = result.text;
    FUZZ_CHECK(result.system_errno == 0, "a value error carries an errno");
    FUZZ_CHECK(result.where.line >= result.start_line, "an error before the read's first line");
    FUZZ_CHECK(result.where.column >= 1, "a column below 1");
    const std::size_t at = offset_of(data, result.where);
    FUZZ_CHECK(at < data.size(), "an error position outside the data");
    FUZZ_CHECK(text.size >= 1 && text.size <= offending_text::capacity, "quoted text size");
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
    FUZZ_CHECK(!text.truncated || text.size == offending_text::capacity,
               "truncated text below capacity");
}

void check_read(std::string_view data, const read_record& record) {
    const read_result& result = record.result;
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
    const std::size_t at = offset_of(data, record.after);
    FUZZ_CHECK(at <= data.size(), "a successful read went past the end of the data");
    FUZZ_CHECK(at == data.size() || (record.after.column == 1 && data[at - 1] == '\n'),
               "a successful read stopped inside a line");
    FUZZ_CHECK(record.after.line > result.start_line || at == data.size(),
               "a successful read stayed on its first line");
}

void check_run(std::string_view data, const two_reads& reads) {
    check_read(data, reads.first.read);
    FUZZ_CHECK(reads.first.read.result.start_line == 1, "the first read did not start on line 1");
    if (!reads.second_ran) return;
    check_read(data, reads.second.read);
    FUZZ_CHECK(reads.second.read.result.start_line == reads.first.read.after.line,
               "the second read did not start where the first one left off");
}

// One read of a run whose input fails with EIO part way, against the same read of the data cut
// there. Up to the cut both see the same bytes, so both reach it in the same read or neither
// does. A read that does not reach it comes out the same; a read that does fails with EIO,
// whatever the text before the cut looked like, unless it had its items and was only skipping
// the rest of its line.
bool consistent_with_cut(const watched_read& failing, const watched_read& cut) {
    if (failing.reached_end != cut.reached_end) return false;
    const read_failure failure = failing.read.result.failure;
    if (!failing.reached_end) {
        return failure != read_failure::read_error && failure != read_failure::end_of_file &&
               failing.read == cut.read;
    }
    if (failure == read_failure::read_error) return failing.read.result.system_errno == EIO;
    return failure == read_failure::none && failing.read == cut.read;
}

void check_read_failure(std::string_view data, std::size_t fail_at) {
    pair_file cut_file(std::string(data.substr(0, fail_at)));
    pair_file failing_file(std::string(data), {.fail_at = fail_at, .error = EIO});
    const two_reads cut = run(cut_file);
    const two_reads failing = run(failing_file);
    FUZZ_CHECK(consistent_with_cut(failing.first, cut.first), "first read over a failing input");
    if (!failing.second_ran) return;
    if (failing.first.reached_end) {
        // The first read met the failure in the rest of its line; the second starts there.
        FUZZ_CHECK(failing.second.read.result.failure == read_failure::read_error &&
                       failing.second.read.result.system_errno == EIO,
                   "a read after a failure in a skipped line did not report it");
        return;
    }
    FUZZ_CHECK(consistent_with_cut(failing.second, cut.second), "second read over a failing input");
}

}  // namespace
}  // namespace quendral::fuzz

// Every variant of the block scanner that this processor runs, each held to the same outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace quendral::fuzz;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    std::optional<two_reads> first_variant;
    quendral::test::for_each_variant([&](const quendral::test::scanner&) {
        pair_file whole{std::string(data)};
        const two_reads reference = run(whole);
        if (!first_variant) first_variant = reference;
        FUZZ_CHECK(reference == *first_variant, "the block scanner's variants differ");
        check_run(data, reference);

        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}}) {
            pair_file trickle(std::string(data), {.chunk = chunk});
            FUZZ_CHECK(run(trickle) == reference, "the bytes per read() changed the outcome");
        }

        // A padding line that one read consumes puts the middle of the data at the buffer's edge.
        pair_file padded(behind_padding_line(data));
        two_reads at_edge = run(padded, 1);
        shift_lines(at_edge.first.read, 1);
        if (at_edge.second_ran) shift_lines(at_edge.second.read, 1);
        FUZZ_CHECK(at_edge == reference, "the buffer's edge changed the outcome");

        check_read_failure(data, size * 2 / 3);
    });
    return 0;
}
