#include "standard_output.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>

namespace quendral::e2e {

standard_output::standard_output(output_kind kind) {
    switch (kind) {
        case output_kind::captured: pipe_ = make_pipe(); break;
        case output_kind::broken_pipe:
            pipe_ = make_pipe();
            pipe_.read.reset();
            break;
        case output_kind::full_device: device_ = open_checked("/dev/full", O_WRONLY); break;
        case output_kind::closed: break;
        case output_kind::file: file_.emplace(temporary_path::kind::file); break;
    }
}

int standard_output::child_fd() const {
    if (pipe_.write.get() >= 0) return pipe_.write.get();
    if (device_.get() >= 0) return device_.get();
    return file_ ? file_->fd() : -1;
}

void standard_output::close_child_end() {
    pipe_.write.reset();
    device_.reset();
}

std::string standard_output::file_contents() const {
    if (!file_) return "";
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file_->path())), '\0');
    check(::pread(file_->fd(), bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
          "read the output file");
    return bytes;
}

}  // namespace quendral::e2e
