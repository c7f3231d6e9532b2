#pragma once
// Runs the built quendral as a user would: in a fresh temporary directory that holds the pair
// file, with the arguments a test chooses and an empty environment, its standard output and
// standard error captured in full.
//
// Every run also checks, as a test expectation, that the pair file came through untouched:
// byte for byte the same, the same inode, times and mode, and that no entry appeared in or
// vanished from the directory (so a missing tmpfile is still missing afterwards).

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failing_calls.hpp"

namespace quendral::e2e {

// A stretch of the pair file: `bytes`, `repeat` times over. A file of many megabytes is a few
// pieces of a megabyte, so this process never holds it whole (see run_outcome::peak_rss_kib).
struct file_piece {
    std::string bytes;
    std::size_t repeat = 1;
};
using file_pieces = std::vector<file_piece>;

// What stands in the directory under the name tmpfile.
enum class pair_file_kind {
    regular,           // a file holding the bytes
    sparse,            // the same, then a hole up to run_setup::sparse_size bytes in all
    missing,           // nothing at all
    directory,         // an empty directory
    unreadable,        // a file holding the bytes, mode 000
    fifo,              // a FIFO that a writer thread feeds the bytes into
    symlink,           // a symbolic link to a file in the same directory that holds the bytes
    dangling_symlink,  // a symbolic link to a name that nothing has
    foreign_symlink,   // a symbolic link to run_setup::link_target, whose bytes go unchecked
};

// Where the program's standard output goes.
enum class output_kind {
    captured,     // a pipe this process reads
    full_device,  // /dev/full
    closed,       // descriptor 1 is not open
    broken_pipe,  // a pipe whose read end was closed before the program started
    file,         // a regular file outside the run's directory, read back into run_outcome::out
};

// How a Windows program is started, where not directly under Wine: by the launcher of the
// Windows build (launcher_for_windows.cpp), which Wine runs in its place.
enum class windows_start {
    direct,              // as any other program, with the three standard handles of Wine
    without_stdin,       // with no standard input handle
    without_stdout,      // with no standard output handle
    without_stderr,      // with no standard error handle
    pair_file_unshared,  // while the launcher holds tmpfile open and shares it with no one
};

struct run_setup {
    std::vector<std::string> arguments;  // after the program name
    pair_file_kind file = pair_file_kind::regular;
    output_kind output = output_kind::captured;
    // FIFO only: the writer's largest write and its pause after each one; small writes with
    // pauses make the program's reads come back short.
    std::size_t fifo_write_size = std::size_t{1} << 20;
    std::chrono::microseconds fifo_pause{0};
    // FIFO only: the writer keeps its end open until the program has ended, so a program that
    // waits for the end of the input never gets it.
    bool fifo_held_open = false;
    // sparse only: the file's size; past its bytes it reads as zeros and takes no room on disk.
    std::uint64_t sparse_size = 0;
    // foreign_symlink only: where tmpfile points, such as a file of the system.
    std::string link_target;
    // close(2) of standard output fails with EIO, as on a file system (NFS, say) that reports
    // a failed write only when the file is closed. A seccomp filter in the child does it.
    bool stdout_close_fails = false;
    // The largest file the program may write (RLIMIT_FSIZE), 0 for no limit. SIGXFSZ is
    // ignored, so a write past it goes in as far as the limit and the next one fails with
    // EFBIG: a device that fills up part way through a write.
    std::size_t file_size_limit = 0;
    // When this process is root, the program runs as the user nobody instead, so that file
    // permissions bind it (root reads a file of mode 000 all the same). The run's directory and
    // a copy of the program are made reachable for that user.
    bool unprivileged = false;
    // One system call of the program fails for real, with `failing_errno` (failing_calls.hpp);
    // where can_fail_calls() is false, the run fails instead.
    failing_call failing = failing_call::none;
    int failing_errno = EIO;
    // Descriptor 0 is closed rather than /dev/null, so that the program's open gets it.
    bool stdin_closed = false;
    // Windows only (runs_on_windows()).
    windows_start start = windows_start::direct;
};

// False where run_setup::unprivileged cannot be met: this process is root and the system has
// no user nobody to run the program as.
[[nodiscard]] bool can_run_unprivileged();
// Whether stdout_close_fails works here: its seccomp filter knows the system call ABI, and the
// child can install a filter (under qemu-user it cannot).
[[nodiscard]] bool can_fail_stdout_close();
// Why not, for a test that skips there; empty where it can.
[[nodiscard]] const std::string& why_stdout_close_cannot_fail();
// The built program that the tests run (program_command.cpp says which build's).
[[nodiscard]] const std::string& built_program();
// Whether the program runs under an emulator, as a cross build's does (qemu-user, Wine).
[[nodiscard]] bool runs_under_emulator();
// The emulator's file, the first word of what starts the program; empty where none does.
[[nodiscard]] std::string program_starter();
// Whether the program runs on this machine with this process's system call ABI, where a seccomp
// filter installed here acts on its calls: not under an emulator, whose own calls it would fail,
// nor an i386 program started by an x86-64 harness, whose calls it would not know.
[[nodiscard]] bool has_this_processes_abi();
// Whether the program is a Windows program, run under Wine. What Linux has and Windows lacks (a
// FIFO, a file-size limit, seccomp, /proc, other users) cannot be set up for it: a test that needs
// one skips there, saying which.
[[nodiscard]] bool runs_on_windows();

struct run_outcome {
    std::string out;  // empty unless the output was captured or a file
    std::string err;
    bool exited = false;  // false when a signal ended the program
    int exit_status = -1;
    int signal = 0;
    // The child's ru_maxrss. The kernel counts in it the pages the child still shared with this
    // process before execve, so it is at least this process's resident size at the fork: keep
    // that small (hence file_pieces) for the figure to speak of the program.
    long peak_rss_kib = 0;
    // The bytes the program took in with read(2) and its kin, as the kernel counts them
    // (read_count.hpp), and under an emulator the emulator's reads with them; nothing where the
    // kernel does not tell.
    std::optional<std::uint64_t> bytes_read;
};

[[nodiscard]] run_outcome run_quendral(const file_pieces& content, const run_setup& setup = {});
[[nodiscard]] run_outcome run_quendral(std::string_view content, const run_setup& setup = {});

}  // namespace quendral::e2e
