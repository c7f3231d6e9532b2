#pragma once
// The program's boundary with the system: the pair file is opened, its bytes come in through
// read(2), every line goes out through write(2), and the files are closed with close(2), here and
// nowhere else. A read or a write that a signal interrupted is retried; none of these prints or
// exits, they return what failed.
//
// system_io.cpp is the POSIX boundary, system_io_windows.cpp the Windows one (its C runtime's
// descriptors); the build takes one of them. Both give the same bytes and the same errno values.

#include <cstddef>
#include <span>

#include "byte_source.hpp"

namespace quendral {

// Opens the file `name` for reading its bytes as they are; returns its descriptor, or -errno. A
// directory is no file to read, and fails with EISDIR wherever the system would open it.
[[nodiscard]] int open_for_reading(const char* name);

// Has every call below report an argument that it finds invalid, such as a descriptor that is
// not open, by its result and errno, as POSIX's calls do. Windows' C runtimes call a handler
// instead, whose default may end the program there, before it has said why: a handler that
// returns is installed. Elsewhere it does nothing. Called first, before any of them.
void report_invalid_arguments_as_errors();

// Has standard output and standard error take bytes as they are, so that a line ends in a
// newline alone; a system that translates line ends (Windows' C runtime, whose descriptors do
// unless told not to) is told not to. Returns 0, or the errno of the change to standard output,
// which then must take no line: it would not carry the line's bytes. Standard error's failure is
// not told: it is where a diagnostic would go. Elsewhere it does nothing and returns 0.
[[nodiscard]] int write_standard_streams_as_bytes();

// Reads an open file descriptor with read(2).
class fd_source final : public byte_source {
public:
    explicit fd_source(int fd) : fd_(fd) {}
    std::ptrdiff_t read(std::span<char> out) override;

private:
    int fd_;
};

// Writes all of `bytes` to `fd`, going on after a short write; returns 0, or the errno of the
// write that failed. Bytes written before the failure stay written.
[[nodiscard]] int write_all(int fd, std::span<const char> bytes);

// Closes `fd`; returns 0, or the errno of close(2). A close that fails is not retried: the
// descriptor is gone on Linux whatever close(2) says, and a retry could close another file.
[[nodiscard]] int close_file(int fd);

}  // namespace quendral
