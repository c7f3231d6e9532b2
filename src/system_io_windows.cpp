// The system boundary of system_io.hpp on Windows, through the C runtime's descriptors: POSIX's
// calls under the names the runtime gives them (_open, _read, _write, _close), and its errno.
//
// A descriptor of the runtime translates what it carries unless it is opened, or set, in binary
// mode: in text mode a read turns CR LF into LF and ends at a Ctrl-Z byte, and a write turns LF
// into CR LF. Every descriptor here is binary, so the bytes are the same as on Linux.

// The runtime that the program links is msvcrt.dll (MinGW-w64's default). Windows' C runtimes
// may call an invalid-parameter handler where a call finds an argument invalid: a descriptor
// that is not open, as standard output is in a process started without it. The default one ends
// the process, with no diagnostic and a status other than 1; the one here returns, and the call
// fails with EBADF, as on POSIX.
//
// The program's calls, and what they are given:
//   _setmode   standard output and standard error: a process may be started without either
//   _write     the report line to standard output, a diagnostic to standard error
//   _close     the pair file, and standard output after the line
//   _open, _read, _stat64   tmpfile, by name and by the descriptor that _open gave

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

void __cdecl return_from_the_call(const wchar_t* /*expression*/, const wchar_t* /*function*/,
                                  const wchar_t* /*file*/, unsigned /*line*/,
                                  std::uintptr_t /*reserved*/) {}

}  // namespace

void report_invalid_arguments_as_errors() {
#ifdef _UCRT
    ::_set_invalid_parameter_handler(return_from_the_call);
#else
    // MinGW-w64's library for msvcrt.dll has a _set_invalid_parameter_handler of its own, which
    // only keeps the handler: the DLL never sees it. The DLL's own export is called instead,
    // where it has one; a msvcrt.dll without it (Wine 8's) has no handler to call, and its calls
    // fail with errno as they are.
    const HMODULE runtime = ::GetModuleHandleW(L"msvcrt.dll");
    if (runtime == nullptr) return;
    const FARPROC found = ::GetProcAddress(runtime, "_set_invalid_parameter_handler");
    if (found == nullptr) return;
    // Through void (*)(), which a function pointer converts to and from without a warning.
    const auto set_handler =
        reinterpret_cast<_invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler)>(
            reinterpret_cast<void (*)()>(found));
    set_handler(return_from_the_call);
#endif
}

int open_for_reading(const char* name) {
    const int fd = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0) return fd;
    const int error = errno;
    // Windows refuses to open a directory as a file, and says EACCES: the name is asked again
    // to tell that from a file that may not be read.
    if (error == EACCES && is_directory(name)) return -EISDIR;
    return -error;
}

int write_standard_streams_as_bytes() {
    // Standard error first: a failure there must not overwrite standard output's errno.
    ::_setmode(_fileno(stderr), _O_BINARY);
    if (::_setmode(_fileno(stdout), _O_BINARY) != -1) return 0;
    // Wine's msvcrt fails a descriptor that was closed with errno left as it was.
    return errno != 0 ? errno : EBADF;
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
