#include "failing_stdout_close.hpp"

#include <linux/seccomp.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <iterator>

#include "run_quendral.hpp"
#include "seccomp_filter.hpp"
#include "syscall_abi.hpp"

namespace quendral::e2e {

failing_stdout_close::failing_stdout_close() : filter_(filter_of_this_abi()) {
    const sock_filter rest[] = {
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0]) + low_half),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, STDOUT_FILENO, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    filter_.insert(filter_.end(), std::begin(rest), std::end(rest));
}

bool failing_stdout_close::install_in_child() const { return install_filter(filter_, 0) == 0; }

bool can_fail_stdout_close() {
    // A filter on Wine's or qemu's process would fail their calls, not those of the program
    // they run.
    static const bool can = has_this_processes_abi() && abi_is_known &&
                            filter_installs({BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)}, 0);
    return can;
}

}  // namespace quendral::e2e
