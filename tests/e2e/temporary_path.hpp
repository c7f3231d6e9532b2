#pragma once
// A fresh name under the temporary directory, for one run: the run's directory, a copy of the
// program, or the file that takes the program's standard output. It is removed, with all that
// it holds, when its owner goes.

#include <fcntl.h>
#include <stdlib.h>
#include <filesystem>
#include <string>
#include <system_error>

#include "unique_fd.hpp"

namespace quendral::e2e {

class temporary_path {
public:
    enum class kind { directory, file };

    // A file is made empty and kept open for reading and writing: fd().
    explicit temporary_path(kind what) {
        const bool directory = what == kind::directory;
        std::string name = (std::filesystem::temp_directory_path() /
                            (directory ? "quendral-e2e-XXXXXX" : "quendral-e2e-out-XXXXXX"))
                               .string();
        if (directory) {
            check(::mkdtemp(name.data()) != nullptr, "mkdtemp");
        } else {
            fd_.reset(::mkostemp(name.data(), O_CLOEXEC));
            check(fd_.get() >= 0, "mkostemp");
        }
        path_ = name;
    }
    temporary_path(const temporary_path&) = delete;
    temporary_path& operator=(const temporary_path&) = delete;
    ~temporary_path() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] int fd() const { return fd_.get(); }  // a file's; -1 for a directory

private:
    std::filesystem::path path_;
    unique_fd fd_;
};

}  // namespace quendral::e2e
