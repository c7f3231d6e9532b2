// Every short sequence of pieces of pair-file text, read by the reader and by its slow model.
//
// The faults that tables and fuzzing miss come from a few long runs meeting at an exact
// boundary: a run that ends where a read(2) ends, a CR whose next byte is past the buffered
// data, a value that ends inside a blank run. Here a small table of pieces (the grammar's bytes,
// long runs, long values and exponents, fillers up to the buffer's edge) is enumerated into
// every sequence of up to three pieces, and its long pieces into every sequence of up to four.
// Each file is read as the whole file, after a first read and before two more pairs, served
// whole and in small reads: both reads of the run must agree with the model's, in their results
// and in where they leave the stream. Beside them, the boundary cases that were found by
// breaking the code on purpose are rows with their outcomes stated.
//
// Every file is read with each block scanner that the machine can run, and by the model once
// for them all.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "byte_scan/block_scanner.hpp"
#include "each_variant.hpp"
#include "list_reader.hpp"
#include "model_agreement.hpp"
#include "model_reader.hpp"
#include "pair_file.hpp"
#include "pair_stream.hpp"
#include "read_once.hpp"
#include "reader_buffer.hpp"
#include "reader_results.hpp"
#include "repeated.hpp"

namespace quendral {
namespace {

using test::repeated;
using test::serving;

using test::buffer;

// ---- The block scanners (block_scanner.hpp, each_variant.hpp): the reader reads each file
// with each one this machine can run in use.
using test::scanner;

// ---- The pieces.

// A text piece is its bytes. A filler is blanks, as many as bring the piece after it to
// `short_of_edge` bytes before the edge of the buffer's first fill (none where the text before
// it has passed that point already): a file served whole meets the edge there.
struct piece {
    std::string name;
    std::string bytes;
    bool long_piece = false;  // among the pieces that meet in sequences of four
    bool filler = false;
    std::size_t short_of_edge = 0;
};

// 1 + 2^-53, halfway between 1 and the next double up, in 801 digits: it rounds to 1 (to even)
// unless a nonzero digit follows, which only the dropped-digit bit then tells.
std::string tie_in_801_digits() {
    const std::string tie = "1.00000000000000011102230246251565404236316680908203125";
    return tie + std::string(801 + 1 - tie.size(), '0');
}

// Either side of the 16 bytes that a run is stepped through byte by byte, and of the 128-byte
// block that it is then scanned in.
constexpr std::array<std::size_t, 6> run_lengths = {15, 16, 17, 127, 128, 129};

std::vector<piece> piece_table() {
    std::vector<piece> table;
    // The grammar's bytes; "1" is also the value of one digit, and CR on its own a lone CR.
    for (const char byte : std::string_view("0+-.eEdD,/*\t")) {
        table.push_back({testing::PrintToString(std::string(1, byte)), std::string(1, byte)});
    }
    table.push_back({"1", "1", true});
    table.push_back({"blank", " ", true});
    table.push_back({"LF", "\n", true});
    table.push_back({"lone CR", "\r", true});
    // Runs of blanks and line ends.
    for (const auto& [unit_name, unit] :
         {std::pair<const char*, const char*>{"blanks", " "}, {"LF", "\n"}, {"CR LF", "\r\n"}}) {
        for (const std::size_t length : run_lengths) {
            table.push_back(
                {std::to_string(length) + " " + unit_name, repeated(unit, length), true});
        }
    }
    // Values: a tie between two doubles in 16 digits, and values that fill the normaliser's
    // 800 kept digits and pass them.
    table.push_back({"2^53 + 1 in 16 digits", "9007199254740993", true});
    table.push_back({"800 ones", std::string(800, '1'), true});
    table.push_back({"1 + 2^-53 in 801 digits", tie_in_801_digits(), true});
    table.push_back({"801 zeros", std::string(801, '0'), true});
    // Exponents just inside binary64's range for a value of one digit, and far outside it.
    for (const char* exponent : {"e308", "e-323", "e+99999", "e-100000"}) {
        table.push_back({exponent, exponent, true});
    }
    table.push_back({"filler to the buffer's edge", "", false, true, 0});
    table.push_back({"filler to 1 byte short of the edge", "", false, true, 1});
    return table;
}

const std::vector<piece>& pieces() {
    static const std::vector<piece> table = piece_table();
    return table;
}

// ---- The sequences and the files made of them.

using sequence = std::vector<std::size_t>;  // indices into pieces()

// The sequences of 1 to `max_length` pieces drawn from `members`.
struct sequence_family {
    sequence members;
    std::size_t max_length;
};

// How long the sequences are: every piece in sequences of up to three, and the long pieces
// (runs, long values, exponents and the bytes that end them) in sequences of up to four, which
// in all three frames and every read size take about a minute in an optimised build. The
// sanitizers and an unoptimised build run many times slower and take sequences a piece shorter,
// and so do the cross builds, whose tests run under an emulator: there every piece in sequences
// of three took some 35 seconds a suite, for seven suites, where all of them are read on the
// build machine by the same portable scanner. Under an emulator the long pieces meet in threes
// in the first frame alone, and in twos in the others: in threes in all three frames they took
// some 100 seconds of a 2-core machine's 176 for the arm64 suite (in_frame()). A build that
// compiles the ci build's reader otherwise (clang, libc++) takes them shorter as well, on request.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__) || \
    defined(QUENDRAL_SHORTER_PIECE_SEQUENCES)
constexpr bool slow_build = true;
#else
constexpr bool slow_build = false;
#endif
#ifdef QUENDRAL_TESTS_UNDER_EMULATION
constexpr bool under_emulation = true;
#else
constexpr bool under_emulation = false;
#endif

sequence_family every_piece() {
    sequence_family f{{}, slow_build || under_emulation ? 2U : 3U};
    for (std::size_t index = 0; index < pieces().size(); ++index) f.members.push_back(index);
    return f;
}

sequence_family long_pieces() {
    sequence_family f{{}, slow_build || under_emulation ? 3U : 4U};
    for (std::size_t index = 0; index < pieces().size(); ++index) {
        if (pieces()[index].long_piece) f.members.push_back(index);
    }
    return f;
}

// Calls `use` with every sequence of `f`.
template <class Use>
void for_each_sequence(const sequence_family& f, Use use) {
    for (std::size_t length = 1; length <= f.max_length; ++length) {
        sequence at(length, 0);  // indices into f.members
        sequence s(length, f.members[0]);
        for (;;) {
            use(s);
            // The next sequence of this length, the last piece counting fastest.
            std::size_t place = length;
            for (; place > 0 && ++at[place - 1] == f.members.size(); --place) {
                at[place - 1] = 0;
                s[place - 1] = f.members[0];
            }
            if (place == 0) break;
            s[place - 1] = f.members[at[place - 1]];
        }
    }
}

std::string names_of(const sequence& s) {
    std::string names;
    for (const std::size_t index : s) {
        if (!names.empty()) names += " | ";
        names += pieces()[index].name;
    }
    return names;
}

// What stands around a sequence in its file.
struct frame {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const frame& f, std::ostream* out) { *out << f.name; }

const frame frames[] = {
    // The reads of a run begin with the sequence's first byte.
    {"as_the_whole_file", "", ""},
    // The second read of a run meets the sequence, in a buffer that the first read has begun.
    {"after_a_first_read", "1 2\n", ""},
    // Values after the sequence fill what it leaves unfilled, so that more reads succeed and
    // the position where each leaves the stream is held to the model's.
    {"before_two_pairs", "", " 3 4\n5 6\n"},
};

// The family `f` as frame `frame_name` takes it: under an emulator, a piece shorter where the
// frame is not the first.
sequence_family in_frame(sequence_family f, std::string_view frame_name) {
    if (under_emulation && frame_name != frames[0].name && f.max_length > 2) --f.max_length;
    return f;
}

std::string file_of(const sequence& s, const frame& f) {
    std::string text = f.before;
    for (const std::size_t index : s) {
        const piece& p = pieces()[index];
        if (!p.filler) {
            text += p.bytes;
        } else if (text.size() + p.short_of_edge < buffer) {
            text.append(buffer - p.short_of_edge - text.size(), ' ');
        }
    }
    return text + f.after;
}

// The sizes of reads a file is served in: whole, and the small reads of the reader's tables.
// A filler's file is served whole only: small reads never fill the buffer, so they never meet
// the edge that the filler is there for, and over its blanks they would take most of the time
// that the check takes (long_runs_test reads long blank runs in small reads).
std::vector<std::size_t> chunks_for(const std::string& text) {
    if (text.size() > buffer / 2) return {serving::whole};
    return {serving::whole, 7, 1};
}

// A family as the tests name it; each is read in every frame, with every scanner.
struct named_family {
    const char* name;
    sequence_family (*sequences)();
};

void PrintTo(const named_family& fam, std::ostream* out) { *out << fam.name; }

const named_family named_families[] = {{"every_piece", every_piece}, {"long_pieces", long_pieces}};

using sequence_case = std::tuple<named_family, frame>;

class piece_sequences : public testing::TestWithParam<sequence_case> {};

// Both reads of each file, in each read size and with each scanner, agree with the model's.
TEST_P(piece_sequences, read_as_the_model_does) {
    const named_family& fam = std::get<0>(GetParam());
    const frame& f = std::get<1>(GetParam());
    const std::vector<scanner> scanners = test::scanners();
    constexpr std::size_t reported = 10;  // the rest are only counted
    std::size_t files = 0;
    std::size_t shown = 0;
    std::vector<std::size_t> disagreeing(scanners.size(), 0);  // files, by scanner
    // The model reads each file once; each scanner then reads it, taking its turn as cheaply
    // as a pointer's copy, as the probe runs once a process.
    for_each_sequence(in_frame(fam.sequences(), f.name), [&](const sequence& s) {
        const std::string text = file_of(s, f);
        test::model_reader model(text);
        const test::run_reads reads = test::read_run(model);
        ++files;
        for (std::size_t i = 0; i < scanners.size(); ++i) {
            const test::in_variant in_use(scanners[i]);
            for (const std::size_t chunk : chunks_for(text)) {
                const testing::AssertionResult agrees =
                    test::agrees_with_model_run(text, reads, {.chunk = chunk});
                if (agrees) continue;
                if (++shown <= reported) {
                    ADD_FAILURE() << scanners[i].name << ": " << names_of(s) << ": "
                                  << agrees.message();
                }
                ++disagreeing[i];
                break;
            }
        }
    });
    for (std::size_t i = 0; i < scanners.size(); ++i) {
        EXPECT_EQ(disagreeing[i], 0U) << "files that the reader with " << scanners[i].name
                                      << " reads otherwise than its model, of " << files
                                      << " (the first " << reported << " of every scanner's shown)";
    }
}

std::string sequence_case_name(const testing::TestParamInfo<sequence_case>& info) {
    const auto& [fam, f] = info.param;
    return std::string(fam.name) + "_" + f.name;
}

INSTANTIATE_TEST_SUITE_P(every_file, piece_sequences,
                         testing::Combine(testing::ValuesIn(named_families),
                                          testing::ValuesIn(frames)),
                         sequence_case_name);

// ---- Boundary cases found by breaking the code on purpose, each with its outcome stated: a
// first read that succeeds, and what the second read gives. Each is read in every read size,
// and against the model as well.

struct stated_case {
    const char* name;
    std::string bytes;
    std::array<double, 2> first;  // the items of the first read
    read_result second;
    std::array<double, 2> second_items{};  // where the second read succeeds
};

void PrintTo(const stated_case& c, std::ostream* out) { *out << c.name; }

read_result second_read(read_failure failure, std::uint64_t start_line) {
    read_result result{};
    result.failure = failure;
    result.start_line = start_line;
    return result;
}

read_result second_read_not_a_number(std::uint64_t start_line, text_position where,
                                     std::string_view quote) {
    read_result result = second_read(read_failure::not_a_number, start_line);
    result.where = where;
    result.text = test::quote_of(quote);
    return result;
}

// 1 + 2^-53 as a whole number of 1,000 digits, for an exponent of -999 to scale.
std::string tie_in_1000_digits() {
    const std::string tie = "100000000000000011102230246251565404236316680908203125";
    return tie + std::string(1000 - tie.size(), '0');
}

const stated_case stated_cases[] = {
    // The blanks run to the end of a short last read(2), past which the buffer holds stale
    // blanks from the read before.
    {"blank_run_to_the_end_of_a_short_last_read",
     "1 2\n" + std::string(65'832, ' '),
     {1, 2},
     second_read(read_failure::end_of_file, 2)},
    // The lone CR is the last byte of the file, and the blank block before it ends where the
    // buffered data ends: only the byte after the CR, the end of the file, says it ends no line.
    {"lone_cr_after_a_blank_block_where_the_buffered_data_ends",
     "1 2\n" + repeated("\r\n", 32'767) + "  " + repeated("\r\n", 127) + "\r",
     {1, 2},
     second_read_not_a_number(2, {32'896, 1}, "\r")},
    // The 7 stands where the newlines before it have gone on for 16 bytes, so that the block
    // scanner looks at a block that starts on it; its line ends in a run of 128 newlines.
    {"value_ending_its_line_inside_a_long_blank_run",
     std::string(16, '\n') + "7\n" + std::string(127, '\n') + "1 2\n3 4\n",
     {7, 1},
     second_read(read_failure::none, 146),
     {3, 4}},
    // Exactly 1 + 2^-53 behind 801 leading zeros: a tie, which goes to the even 1.
    {"rounding_tie_behind_801_leading_zeros",
     std::string(801, '0') + tie_in_1000_digits() + "e-999 2\n",
     {1, 2},
     second_read(read_failure::end_of_file, 2)},
    // The normaliser's 800 kept digits, all of them used, with an exponent far below the range.
    {"800_digits_far_below_the_range",
     std::string(800, '1') + "e-100000 2\n",
     {0, 2},
     second_read(read_failure::end_of_file, 2)},
};

testing::AssertionResult items_are(const test::read_record& read,
                                   const std::array<double, 2>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (read.items[i] != std::bit_cast<std::uint64_t>(items[i])) {
            return testing::AssertionFailure()
                   << "item " << i + 1 << " is " << std::bit_cast<double>(read.items[i]) << ", not "
                   << items[i];
        }
    }
    return testing::AssertionSuccess();
}

class stated_outcome : public testing::TestWithParam<std::tuple<stated_case, scanner>> {
protected:
    const test::in_variant scanner_{std::get<1>(GetParam())};
};

TEST_P(stated_outcome, is_read_in_every_read_size_and_by_the_model) {
    const stated_case& c = std::get<0>(GetParam());
    for (const std::size_t chunk : {serving::whole, std::size_t{7}, std::size_t{1}}) {
        SCOPED_TRACE(testing::Message() << "reads of " << chunk);
        test::pair_file file(c.bytes, {.chunk = chunk});
        test::stream_reader reader(*file.stream);
        const test::run_reads run = test::read_run(reader);
        ASSERT_EQ(run.count, 2U) << "the first read failed: "
                                 << testing::PrintToString(run.reads[0]);
        EXPECT_TRUE(items_are(run.reads[0], c.first));
        EXPECT_EQ(run.reads[1].result, c.second);
        if (c.second.failure == read_failure::none) {
            EXPECT_TRUE(items_are(run.reads[1], c.second_items));
        }
        EXPECT_TRUE(test::reads_as_the_model_does(c.bytes, {.chunk = chunk}));
    }
}

std::string stated_case_name(const testing::TestParamInfo<std::tuple<stated_case, scanner>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           std::string(std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(boundary_cases, stated_outcome,
                         testing::Combine(testing::ValuesIn(stated_cases),
                                          testing::ValuesIn(test::scanners())),
                         stated_case_name);

}  // namespace
}  // namespace quendral
