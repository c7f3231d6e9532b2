#include "seccomp_filter.hpp"

#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstddef>
#include <string_view>

#include "run_quendral.hpp"
#include "syscall_abi.hpp"

namespace quendral::e2e {

std::vector<sock_filter> filter_of_this_abi() {
    return {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, audit_arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
}

long install_filter(const std::vector<sock_filter>& filter, unsigned flags) {
    sock_fprog program{};
    program.len = static_cast<unsigned short>(filter.size());
    program.filter = const_cast<sock_filter*>(filter.data());
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    return ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program);
}

bool filter_installs(const std::vector<sock_filter>& filter, unsigned flags) {
    const pid_t child = ::fork();
    if (child == 0) {
        sock_filter allow[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
        sock_fprog program{1, allow};
        const bool ok = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
                        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
                        install_filter(filter, flags) >= 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string why_no_filter(const std::vector<sock_filter>& filter, unsigned flags) {
    if (runs_on_windows()) {
        return "the program runs under Wine: a seccomp filter on Wine's process would fail "
               "Wine's calls, not the program's";
    }
    if (runs_under_emulator()) {
        std::string_view name = program_starter();
        name.remove_prefix(name.rfind('/') + 1);
        return "the program runs under " + std::string(name) +
               ": a seccomp filter on its process would fail the emulator's calls, not the "
               "program's";
    }
    if (!has_this_processes_abi()) {
        return "the program has another system call ABI than this harness (an i386 program "
               "started by an x86-64 harness), whose calls a filter made here would not know";
    }
    if (!abi_is_known) return "the harness knows no seccomp audit architecture of this target";
    if (filter_installs(filter, flags)) return "";
    return "this kernel refuses the seccomp filter";
}

}  // namespace quendral::e2e
