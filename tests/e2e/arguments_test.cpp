// The program takes no options: whatever its arguments, a run prints, says and returns what
// it does without any.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome_checks.hpp"
#include "row_name.hpp"
#include "run_quendral.hpp"
#include "worked_example.hpp"

namespace quendral::e2e {
namespace {

struct arguments_case {
    const char* name;
    std::vector<std::string> arguments;
};
// Failing rows are shown by name rather than as raw bytes.
void PrintTo(const arguments_case& row, std::ostream* out) { *out << row.name; }

// CreateProcess takes a command line of 32,767 characters at most.
constexpr std::size_t windows_command_line_limit = 32767;

class arguments_run : public ::testing::TestWithParam<arguments_case> {};

// A good pair file, and one that fails at the second read: neither run may change.
TEST_P(arguments_run, change_nothing) {
    run_setup setup;
    setup.arguments = GetParam().arguments;
    std::size_t length = 0;
    for (const std::string& argument : setup.arguments) length += argument.size() + 1;
    if (runs_on_windows() && length >= windows_command_line_limit) {
        GTEST_SKIP() << "a Windows command line holds " << windows_command_line_limit
                     << " characters at most, the program's name among them";
    }
    EXPECT_TRUE(reports(run_quendral(quendral::test::worked_pair_file, setup),
                        quendral::test::worked_report_line));
    EXPECT_TRUE(
        fails_with(run_quendral("1 2\n", setup),
                   "quendral:22: tmpfile: end of file before the reference pair was complete "
                   "(the read began on line 2)"));
}

std::vector<std::string> many_arguments() {
    std::vector<std::string> arguments;
    for (int i = 0; i < 2000; ++i) arguments.push_back("argument-" + std::to_string(i));
    return arguments;
}

const arguments_case arguments_cases[] = {
    {"none", {}},
    {"empty_strings", {"", "", ""}},
    {"help", {"--help"}},
    {"version_and_short_options", {"--version", "-h", "-v", "--", "-x"}},
    {"dash", {"-"}},
    {"file_names", {"tmpfile", "/dev/null", "other-file"}},
    {"many", many_arguments()},
    // Just under the kernel's limit on one argument (MAX_ARG_STRLEN, 128 KiB).
    {"very_long", {std::string(128 * 1024 - 1, 'a')}},
    // What Windows takes, with the program's path beside it.
    {"long_for_windows", {std::string(30 * 1024, 'a')}},
    {"not_utf8", {"\xff\xfe", "\xc3\x28", "\x80", "\xed\xa0\x80"}},
    {"control_bytes", {"\x1b[2J", "\t\n\r", "\x7f"}},
};

INSTANTIATE_TEST_SUITE_P(, arguments_run, ::testing::ValuesIn(arguments_cases),
                         quendral::test::row_name{});

}  // namespace
}  // namespace quendral::e2e
