#pragma once
// What the harness's seccomp filters share: they act on this ABI's calls only (syscall_abi.hpp),
// are installed the same way, by the child, just before it starts the program, and are tried
// the same way before a test counts on them.

#include <linux/filter.h>

#include <string>
#include <vector>

namespace quendral::e2e {

// The filter's first steps: a call of another ABI is allowed, and the call's number is loaded
// for the tests that follow.
[[nodiscard]] std::vector<sock_filter> filter_of_this_abi();

// Installs `filter` with seccomp(2)'s `flags`, after no_new_privs, which lets an unprivileged
// process do it. Async-signal-safe; returns what seccomp(2) returns (a listener, with
// SECCOMP_FILTER_FLAG_NEW_LISTENER), -1 if either step failed.
[[nodiscard]] long install_filter(const std::vector<sock_filter>& filter, unsigned flags);

// Whether the child can install `filter` with `flags`: tried in a child of its own, which then
// ends. qemu-user refuses PR_SET_SECCOMP (EINVAL), so the child first installs a filter that
// allows every call that way: a seccomp(2) handed on to the host would act on the emulator,
// not on the program, and would pass.
[[nodiscard]] bool filter_installs(const std::vector<sock_filter>& filter, unsigned flags);

// Why the program's calls cannot be filtered here with `filter` and `flags`, in the words a
// test that skips gives: the program runs under Wine, the target's ABI is not known, or the
// filter does not install (under qemu-user, or on this kernel). Empty where they can.
[[nodiscard]] std::string why_no_filter(const std::vector<sock_filter>& filter, unsigned flags);

}  // namespace quendral::e2e
