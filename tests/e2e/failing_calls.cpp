#include "failing_calls.hpp"

#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "descriptor_passing.hpp"
#include "run_quendral.hpp"
#include "seccomp_filter.hpp"
#include "syscall_abi.hpp"

namespace quendral::e2e {

namespace {

// The calls handed to this process for each kind of failure: fstat(2) is newfstatat or statx
// in most C libraries.
std::vector<int> watched_calls(failing_call call) {
    switch (call) {
        case failing_call::none: return {};
        case failing_call::pair_file_fstat:
            return {
#ifdef __NR_fstat
                __NR_fstat,
#endif
#ifdef __NR_newfstatat
                __NR_newfstatat,
#endif
#ifdef __NR_statx
                __NR_statx,
#endif
            };
        case failing_call::pair_file_close: return {__NR_close};
        case failing_call::second_pair_file_read: return {__NR_read};
        case failing_call::report_write_returns_zero: return {__NR_write};
    }
    return {};
}

// This ABI's calls among `calls` go to the listener; everything else is allowed.
std::vector<sock_filter> notifying_filter(const std::vector<int>& calls) {
    std::vector<sock_filter> filter = filter_of_this_abi();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // A match jumps past the other tests and the allow, to the notification.
        const auto past = static_cast<unsigned char>(calls.size() - i);
        filter.push_back(
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(calls[i]), past, 0));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    return filter;
}

}  // namespace

bool can_fail_calls() {
    // A filter on Wine's or qemu's process would fail their calls, not those of the program
    // they run.
    static const bool can =
        has_this_processes_abi() && abi_is_known &&
        filter_installs(notifying_filter({__NR_close}), SECCOMP_FILTER_FLAG_NEW_LISTENER);
    return can;
}

call_failer::call_failer(failing_call call, int error, std::string pair_file)
    : call_(call),
      error_(error),
      pair_file_(std::move(pair_file)),
      filter_(notifying_filter(watched_calls(call))) {
    int ends[2];
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
    child_end_.reset(ends[0]);
    parent_end_.reset(ends[1]);
}

call_failer::~call_failer() {
    if (thread_.joinable()) thread_.join();
}

bool call_failer::install_in_child() const {
    const long listener = install_filter(filter_, SECCOMP_FILTER_FLAG_NEW_LISTENER);
    if (listener < 0) return false;
    // The listener is close-on-exec: it goes with the execve that follows.
    return send_descriptor(child_end_.get(), static_cast<int>(listener));
}

void call_failer::supervise() {
    // Only the child holds its end now: a child that fails before sending closes it.
    child_end_.reset();
    unique_fd listener(receive_descriptor(parent_end_.get()));
    if (listener.get() < 0) return;  // the child says why
    thread_ = std::thread([this, listener = std::move(listener)] { answer_calls(listener.get()); });
}

bool call_failer::is_pair_file(int pid, unsigned long long fd) const {
    const int number = static_cast<int>(fd);
    if (number < 0) return false;  // AT_FDCWD and the like
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(number);
    std::string target(4096, '\0');
    const ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
    return size > 0 && target.substr(0, static_cast<std::size_t>(size)) == pair_file_;
}

void call_failer::answer_calls(int listener) {
    for (;;) {
        // The listener hangs up once the child, the only process under the filter, has ended.
        pollfd ready{listener, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((ready.revents & POLLIN) == 0) return;
        seccomp_notif call{};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
            if (errno == EINTR || errno == ENOENT) continue;  // ENOENT: the caller has gone
            return;
        }
        seccomp_notif_resp answer{};
        answer.id = call.id;
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        const auto fails = [&] {
            answer.flags = 0;
            answer.error = -error_;
        };
        const int pid = static_cast<int>(call.pid);
        const unsigned long long fd = call.data.args[0];
        switch (call_) {
            case failing_call::none: break;
            case failing_call::pair_file_fstat:
            case failing_call::pair_file_close:
                if (is_pair_file(pid, fd)) fails();
                break;
            case failing_call::second_pair_file_read:
                if (is_pair_file(pid, fd) && ++pair_file_reads_ == 2) fails();
                break;
            case failing_call::report_write_returns_zero:
                if (fd == STDOUT_FILENO) {
                    answer.flags = 0;
                    answer.val = 0;
                }
                break;
        }
        // ENOENT here too only means that the caller has gone.
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }
}

}  // namespace quendral::e2e
