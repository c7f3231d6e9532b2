#include "system_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace quendral {

// A pair file of 2 GiB or more, or on a file system with 64-bit inode numbers, must not fail the
// fstat below on a 32-bit target (cmake/options.cmake asks for the large-file interface).
static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8, "fstat needs the large-file interface");

int open_for_reading(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    // A directory opens for reading on Linux; it is no pair file all the same.
    struct stat status {};
    if (::fstat(fd, &status) != 0) return -errno;
    if (S_ISDIR(status.st_mode)) return -EISDIR;
    return fd;
}

// POSIX's calls fail with errno as they are.
void report_invalid_arguments_as_errors() {}

// POSIX descriptors never translate what they carry.
int write_standard_streams_as_bytes() { return 0; }

std::ptrdiff_t fd_source::read(std::span<char> out) {
    for (;;) {
        const ssize_t got = ::read(fd_, out.data(), out.size());
        if (got >= 0) return got;
        if (errno != EINTR) return -errno;
    }
}

int write_all(int fd, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write(2) never returns 0 for a nonzero count on a descriptor that accepts data; if
        // one does, treat it as a full device rather than spin.
        if (wrote == 0) return ENOSPC;
        bytes = bytes.subspan(static_cast<std::size_t>(wrote));
    }
    return 0;
}

int close_file(int fd) { return ::close(fd) == 0 ? 0 : errno; }

}  // namespace quendral
