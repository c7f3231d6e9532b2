// The pair file as the system boundary opens and reads it, on every system the program is built
// for: every byte as it is in the file, CR LF, a lone CR and a Ctrl-Z byte among them (a Windows
// descriptor in text mode would turn the first into LF and end at the last), and the errno that
// names what stands in the file's place when it cannot be read.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "row_name.hpp"
#include "system_io.hpp"

namespace quendral {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the temporary directory, removed with what it holds.
class scratch_folder {
public:
    scratch_folder() {
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("quendral-unit-" + std::to_string(seed()));
        fs::create_directory(path_);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    ~scratch_folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Everything the boundary reads from `path`, small reads and all, or the errno of what failed.
struct read_outcome {
    std::string bytes;
    int error = 0;
};
read_outcome read_through_boundary(const fs::path& path) {
    read_outcome outcome;
    const int fd = open_for_reading(path.string().c_str());
    if (fd < 0) {
        outcome.error = -fd;
        return outcome;
    }
    fd_source source(fd);
    char chunk[3];
    for (std::ptrdiff_t got; (got = source.read(chunk)) != 0;) {
        if (got < 0) {
            outcome.error = static_cast<int>(-got);
            break;
        }
        outcome.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(close_file(fd), 0);
    return outcome;
}

struct bytes_row {
    const char* name;
    std::string_view bytes;
};

class reads_as_they_are : public testing::TestWithParam<bytes_row> {};

TEST_P(reads_as_they_are, every_byte_of_the_file) {
    const scratch_folder folder;
    write_file(folder / "tmpfile", GetParam().bytes);
    const read_outcome outcome = read_through_boundary(folder / "tmpfile");
    EXPECT_EQ(outcome.error, 0) << std::strerror(outcome.error);
    EXPECT_EQ(outcome.bytes, GetParam().bytes);
}

using namespace std::string_view_literals;
const bytes_row bytes_rows[] = {
    {"crlf_lines", "1 2\r\n3 4\r\n"sv},
    {"lone_cr", "1 2\r3 4\n"sv},
    {"ctrl_z_between_lines",
     "1 2\n\x1a"
     "3 4\n"sv},
    {"ctrl_z_at_the_end", "1 2\n3 4\n\x1a"sv},
    {"ctrl_z_first", "\x1a\r\n1 2\n3 4\n"sv},
    {"cr_cr_lf", "1 2\r\r\n3 4\r\n\r"sv},
    {"nul_bytes",
     "1 2\n\0\0"
     "3 4\n"sv},
};
INSTANTIATE_TEST_SUITE_P(file_bytes, reads_as_they_are, testing::ValuesIn(bytes_rows),
                         test::row_name{});

TEST(open_for_reading, names_a_missing_file_enoent) {
    const scratch_folder folder;
    EXPECT_EQ(read_through_boundary(folder / "tmpfile").error, ENOENT);
}

TEST(open_for_reading, names_a_directory_eisdir) {
    const scratch_folder folder;
    fs::create_directory(folder / "tmpfile");
    EXPECT_EQ(read_through_boundary(folder / "tmpfile").error, EISDIR);
}

TEST(open_for_reading, names_a_missing_folder_on_the_way_enoent) {
    const scratch_folder folder;
    EXPECT_EQ(read_through_boundary(folder / "no folder" / "tmpfile").error, ENOENT);
}

TEST(write_all, reports_a_descriptor_that_is_not_open_ebadf) {
    EXPECT_EQ(write_all(-1, std::string_view("line\n")), EBADF);
    EXPECT_EQ(close_file(-1), EBADF);
}

}  // namespace
}  // namespace quendral
