#include "system_io.hpp"

#include <unistd.h>
#include <cerrno>

namespace quendral {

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
