// quendral: the percent errors of a compared pair against a reference pair.
//
// Reads a1 a2 and then r1 r2 from ./tmpfile, prints 100 x (1 - a/r) for both positions as one
// line of two exponent fields, and exits 0. Any failure prints one diagnostic naming the step
// that failed on standard error and exits 1. Standard output then holds nothing, or, where the
// write of the line itself failed part way, the part that went in: it cannot be taken back.

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "diagnostic.hpp"
#include "list_reader.hpp"
#include "pair_stream.hpp"
#include "percent_error.hpp"
#include "report_line.hpp"
#include "system_io.hpp"

namespace {

using quendral::diagnostic;

// The steps of a run that can fail, by the number that their diagnostics name
// ("quendral:<locus>: ..."). The numbers are a fixed part of the program's output, which
// callers match on: they are not line numbers of this file, and stay as they are when it
// changes.
enum locus : int {
    open_pair_file = 20,
    read_compared_pair = 21,
    read_reference_pair = 22,
    close_pair_file = 23,
    write_report = 28,
};

// The one spelling of the pair file's name, for the open and for every diagnostic.
constexpr char pair_file_name[] = "tmpfile";
constexpr int failure_status = 1;

[[noreturn]] void fail(const diagnostic& message) {
    message.emit();
    std::_Exit(failure_status);
}

// `message` says what failed; the system's reason follows.
[[noreturn]] void fail_system(diagnostic message, int error) {
    fail(message.text(": ").text(std::strerror(error)));
}

[[noreturn]] void fail_open(int error) {
    fail_system(diagnostic(open_pair_file).text("cannot open ").text(pair_file_name), error);
}

int open_for_reading() {
    const int fd = quendral::open_for_reading(pair_file_name);
    if (fd < 0) fail_open(-fd);
    return fd;
}

// What is wrong with the text of a value error. Every kind has its case and none a default,
// so that -Wswitch asks for the words of a kind added later.
std::string_view failure_words(quendral::read_failure failure) {
    using quendral::read_failure;
    switch (failure) {
        case read_failure::not_a_number: return "not a number";
        case read_failure::no_digits: return "no digits in number";
        case read_failure::exponent_without_digits: return "exponent without digits";
        case read_failure::unexpected_character: return "unexpected character in number";
        case read_failure::zero_repeat_count: return "repeat count of zero";
        case read_failure::none:
        case read_failure::end_of_file:
        case read_failure::read_error: break;  // no value errors: read_pair words them itself
    }
    return {};
}

// The stream is in static storage, not on the stack: a hardened build probes every page of a
// stack frame as it enters it, which would fault in the whole read buffer, when a pair file of
// two lines needs its first page only. It is constructed in place, with no guard and nothing
// to destroy at exit.
std::optional<quendral::pair_stream> stream_storage;

void read_pair(quendral::pair_stream& stream, std::span<double, 2> pair, locus step,
               std::string_view name) {
    const quendral::read_result result = quendral::read_list(stream, pair);
    if (result.failure == quendral::read_failure::none) return;
    if (quendral::is_value_error(result.failure)) {
        fail(diagnostic(step)
                 .text(pair_file_name)
                 .text(":")
                 .number(result.where.line)
                 .text(":")
                 .number(result.where.column)
                 .text(": ")
                 .text(failure_words(result.failure))
                 .text(": ")
                 .quoted({result.text.bytes, result.text.size}, result.text.truncated));
    }
    if (result.failure == quendral::read_failure::read_error) {
        fail(diagnostic(step)
                 .text(pair_file_name)
                 .text(": cannot read the ")
                 .text(name)
                 .text(": ")
                 .text(std::strerror(result.system_errno)));
    }
    fail(diagnostic(step)
             .text(pair_file_name)
             .text(": end of file before the ")
             .text(name)
             .text(" was complete (the read began on line ")
             .number(result.start_line)
             .text(")"));
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
    // An item that a read leaves without a value (a null value, r* or an early slash) is NaN.
    constexpr double no_value = std::numeric_limits<double>::quiet_NaN();
    double compared[2] = {no_value, no_value};
    double reference[2] = {no_value, no_value};

    quendral::report_invalid_arguments_as_errors();
    // Told at the write, in its turn: the steps before it run, and fail, as they would anyway.
    const int output_mode_error = quendral::write_standard_streams_as_bytes();
    const int fd = open_for_reading();
    {
        quendral::fd_source source(fd);
        quendral::pair_stream& stream = stream_storage.emplace(source);
        read_pair(stream, compared, read_compared_pair, "compared pair");
        read_pair(stream, reference, read_reference_pair, "reference pair");
    }
    if (const int error = quendral::close_file(fd); error != 0) {
        fail_system(diagnostic(close_pair_file).text("cannot close ").text(pair_file_name), error);
    }

    const double p1 = quendral::percent_error(compared[0], reference[0]);
    const double p2 = quendral::percent_error(compared[1], reference[1]);

    if (output_mode_error != 0) {
        fail_system(diagnostic(write_report).text("cannot set standard output to binary mode"),
                    output_mode_error);
    }
    int error = quendral::write_all(STDOUT_FILENO, quendral::report_line(p1, p2));
    // Some file systems, NFS among them, report a failed write only when the file is closed.
    if (error == 0) error = quendral::close_file(STDOUT_FILENO);
    if (error != 0) {
        fail_system(diagnostic(write_report).text("cannot write the report line"), error);
    }
    return 0;
}
