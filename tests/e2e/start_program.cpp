#include "start_program.hpp"

#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

#include "file_size_limit.hpp"
#include "unique_fd.hpp"

namespace quendral::e2e {

namespace {

template <std::size_t size>
[[noreturn]] void child_failed(const char (&message)[size]) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message, size - 1);
    ::_exit(127);
}

void take_descriptor(int fd, int standard) {
    if (fd >= 0) {
        ::dup2(fd, standard);
    } else {
        ::close(standard);
    }
}

// The program is meant to meet the default SIGPIPE and no blocked signals, whatever this
// process was given.
void reset_signals() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    ::sigprocmask(SIG_SETMASK, &no_signals, nullptr);
}

[[noreturn]] void become_quendral(const char* file, char* const* argv, const child_plan& plan) {
    take_descriptor(plan.stdin_fd, STDIN_FILENO);
    take_descriptor(plan.stdout_fd, STDOUT_FILENO);
    take_descriptor(plan.stderr_fd, STDERR_FILENO);
    reset_signals();
    if (plan.file_size_limit != 0 && !limit_file_size(plan.file_size_limit)) {
        child_failed("run_quendral: cannot limit the file size\n");
    }
    if (plan.user && !become(*plan.user)) {
        child_failed("run_quendral: cannot drop root's privileges\n");
    }
    if (::chdir(plan.directory) != 0) {
        child_failed("run_quendral: cannot enter the run's directory\n");
    }
    // The filters last, just before execve: they act on the child's own calls too.
    if (plan.stdout_close != nullptr && !plan.stdout_close->install_in_child()) {
        child_failed("run_quendral: cannot install the seccomp filter\n");
    }
    if (plan.failer != nullptr && !plan.failer->install_in_child()) {
        child_failed("run_quendral: cannot install the filter that fails a system call\n");
    }
    char* const no_environment[] = {nullptr};
    ::execve(file, argv, no_environment);
    child_failed("run_quendral: cannot start the program\n");
}

}  // namespace

pid_t start_program(const program_command& command, const child_plan& plan) {
    std::vector<std::string> arguments = command.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) become_quendral(command.file.c_str(), argv.data(), plan);
    return child;
}

}  // namespace quendral::e2e
