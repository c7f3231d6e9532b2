#pragma once
// System calls of the program made to fail for real. A seccomp filter in the child hands every
// call of the kinds that matter to this process, which looks at the call's arguments and at what
// its descriptor is (/proc/<pid>/fd), fails the one call asked for and lets every other call go
// on as made. A filter on descriptor numbers alone would not do: the dynamic loader and the
// sanitizer runtimes open, read and close files of their own under the same numbers first.

#include <linux/filter.h>

#include <string>
#include <thread>
#include <vector>

#include "unique_fd.hpp"

namespace quendral::e2e {

enum class failing_call {
    none,
    pair_file_fstat,            // the fstat(2) of tmpfile, right after its open
    pair_file_close,            // the close(2) of tmpfile
    second_pair_file_read,      // the second read(2) of tmpfile
    report_write_returns_zero,  // every write(2) to standard output returns 0, writing nothing
};

// False where this cannot be done: the target's system call ABI is not known here, or a filter
// with a listener cannot be installed (qemu-user refuses PR_SET_SECCOMP with EINVAL).
[[nodiscard]] bool can_fail_calls();
// Why not, for a test that skips there; empty where it can.
[[nodiscard]] const std::string& why_calls_cannot_fail();

// Made before the fork; one per run.
class call_failer {
public:
    // `pair_file` is the path that tmpfile's descriptor shows under /proc/<pid>/fd; a failing call
    // fails with `error`.
    call_failer(failing_call call, int error, std::string pair_file);
    call_failer(const call_failer&) = delete;
    call_failer& operator=(const call_failer&) = delete;
    ~call_failer();

    // In the child, as its last step before execve: installs the filter and sends its listener
    // to this process. Async-signal-safe; false if either step failed.
    [[nodiscard]] bool install_in_child() const;

    // In this process, after the fork: takes the listener and answers the child's calls on a
    // thread of its own until the child has ended.
    void supervise();

private:
    void answer_calls(int listener);
    [[nodiscard]] bool is_pair_file(int pid, unsigned long long fd) const;

    failing_call call_;
    int error_;
    std::string pair_file_;
    std::vector<sock_filter> filter_;
    unique_fd child_end_;   // the child's end of the socket that brings the listener
    unique_fd parent_end_;  // this process's end
    int pair_file_reads_ = 0;
    std::thread thread_;
};

}  // namespace quendral::e2e
