#pragma once
// A run with run_setup::file_size_limit: the largest file that the program may write. SIGXFSZ
// is ignored, so that it no longer ends the program: a write past the limit goes in as far as
// the limit, and the next one fails with EFBIG, as on a device that fills up part way through.

#include <sys/resource.h>
#include <csignal>

namespace quendral::e2e {

// In the child. Async-signal-safe; false if a step failed.
[[nodiscard]] inline bool limit_file_size(rlim_t size) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    const rlimit limit{size, size};
    return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0 && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace quendral::e2e
