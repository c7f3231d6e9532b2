// The system boundary of system_io.hpp on Windows, through the C runtime's descriptors: POSIX's
// calls under the names the runtime gives them (_open, _read, _write, _close), and its errno.
//
// A descriptor of the runtime translates what it carries unless it is opened, or set, in binary
// mode: in text mode a read turns CR LF into LF and ends at a Ctrl-Z byte, and a write turns LF
// into CR LF. Every descriptor here is binary, so the bytes are the same as on Linux.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "system_io.hpp"

namespace quendral {

namespace {

// _read and _write count in an int, where POSIX counts in a size_t.
constexpr std::size_t largest_transfer = INT_MAX;

unsigned transfer_size(std::size_t wanted) {
    return static_cast<unsigned>(std::min(wanted, largest_transfer));
}

bool is_directory(const char* name) {
    // The 64-bit stat, so that a file of 4 GiB or more does not fail with EOVERFLOW.
    struct _stat64 status {};
    return ::_stat64(name, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR;
}

}  // namespace

int open_for_reading(const char* name) {
    const int fd = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0) return fd;
    const int error = errno;
    // Windows refuses to open a directory as a file, and says EACCES: the name is asked again
    // to tell that from a file that may not be read.
    if (error == EACCES && is_directory(name)) return -EISDIR;
    return -error;
}

void write_standard_streams_as_bytes() {
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
}

std::ptrdiff_t fd_source::read(std::span<char> out) {
    for (;;) {
        const int got = ::_read(fd_, out.data(), transfer_size(out.size()));
        if (got >= 0) return got;
        if (errno != EINTR) return -errno;
    }
}

int write_all(int fd, std::span<const char> bytes) {
    while (!bytes.empty()) {
        const int wrote = ::_write(fd, bytes.data(), transfer_size(bytes.size()));
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // As in system_io.cpp: a descriptor that takes nothing is taken to be full.
        if (wrote == 0) return ENOSPC;
        bytes = bytes.subspan(static_cast<std::size_t>(wrote));
    }
    return 0;
}

int close_file(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

}  // namespace quendral
