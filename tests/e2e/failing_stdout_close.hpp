#pragma once
// close(2) of standard output fails with EIO and leaves the descriptor open, as on a file
// system (NFS, say) that reports a failed write only when the file is closed. A seccomp filter
// in the child does it; every other call goes through.

#include <linux/filter.h>

#include <vector>

namespace quendral::e2e {

// Made before the fork, for a run with run_setup::stdout_close_fails.
class failing_stdout_close {
public:
    failing_stdout_close();

    // In the child, as one of its last steps: the filter would also fail the child's own
    // closes of standard output. Async-signal-safe; false if the filter could not be installed.
    [[nodiscard]] bool install_in_child() const;

private:
    std::vector<sock_filter> filter_;
};

}  // namespace quendral::e2e
