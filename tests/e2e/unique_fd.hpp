#pragma once
// The harness's own descriptors, each closed when its owner goes, and how a failed system call
// of the harness (not of the program) ends the test: as an exception that names the call.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>
#include <utility>

namespace quendral::e2e {

inline void check(bool ok, const char* what) {
    if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

class unique_fd {
public:
    unique_fd() = default;
    explicit unique_fd(int fd) : fd_(fd) {}
    unique_fd(unique_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    unique_fd& operator=(unique_fd&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    ~unique_fd() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

inline unique_fd open_checked(const char* path, int flags, mode_t mode = 0) {
    unique_fd fd(::open(path, flags | O_CLOEXEC, mode));
    check(fd.get() >= 0, path);
    return fd;
}

struct pipe_ends {
    unique_fd read;
    unique_fd write;
};

inline pipe_ends make_pipe() {
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0, "pipe2");
    return {unique_fd(ends[0]), unique_fd(ends[1])};
}

}  // namespace quendral::e2e
