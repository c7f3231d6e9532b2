// A run, step by step. Each unusual setup has a file of its own:
//   what stands as tmpfile        pair_file_placement, fifo_writer (a FIFO's bytes)
//   where standard output goes    standard_output
//   the user nobody               unprivileged_user
//   a file-size limit             file_size_limit
//   system calls that fail        failing_stdout_close, failing_calls (both seccomp_filter)
//   the command line, emulator    program_command
//   the fork and the child's steps  start_program
//   what must not change          untouched_check
//   what the program read         read_count
#include "run_quendral.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <optional>
#include <stdexcept>

#include "drain_pipes.hpp"
#include "fifo_writer.hpp"
#include "pair_file_placement.hpp"
#include "read_count.hpp"
#include "standard_output.hpp"
#include "start_program.hpp"
#include "temporary_path.hpp"
#include "unique_fd.hpp"
#include "untouched_check.hpp"

namespace quendral::e2e {

namespace {

// A run takes milliseconds; past this it hangs, and is killed so that the test fails instead.
constexpr auto run_time_limit = std::chrono::seconds(20);

// The program's path: the built one, or, for the user nobody, a copy that the user can reach.
std::string program_for(const run_setup& setup, const temporary_path& directory,
                        std::optional<temporary_path>& copy_directory, child_plan& plan) {
    if (!setup.unprivileged || ::geteuid() != 0) return built_program();
    plan.user = find_unprivileged_user();
    if (!plan.user) throw std::runtime_error("no user nobody to run quendral as");
    copy_directory.emplace(temporary_path::kind::directory);
    return make_reachable(directory.path(), copy_directory->path()).string();
}

// Waits for the child while reading its output, and kills it if it runs too long.
void collect(pid_t child, int out_fd, int err_fd, run_outcome& outcome) {
    if (!drain_pipes(out_fd, outcome.out, err_fd, outcome.err, run_time_limit)) {
        ADD_FAILURE() << "quendral ran longer than " << run_time_limit.count() << " s; killed";
        ::kill(child, SIGKILL);
    }
    // Once it has ended, and before it is reaped, the kernel still tells what it read.
    siginfo_t ended{};
    check(::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) == 0, "waitid");
    outcome.bytes_read = bytes_read_by(child);
    int status = 0;
    rusage usage{};
    check(::wait4(child, &status, 0, &usage) == child, "wait4");
    outcome.exited = WIFEXITED(status);
    outcome.exit_status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.peak_rss_kib = usage.ru_maxrss;
}

}  // namespace

run_outcome run_quendral(const file_pieces& content, const run_setup& setup) {
    const temporary_path directory(temporary_path::kind::directory);
    place_pair_file(directory.path(), setup, content);
    const std::string directory_name = directory.path().string();

    child_plan plan;
    std::optional<temporary_path> copy_directory;
    const program_command command = quendral_command(
        program_for(setup, directory, copy_directory, plan), setup.arguments, setup.start);
    plan.directory = directory_name.c_str();
    plan.file_size_limit = static_cast<rlim_t>(setup.file_size_limit);

    unique_fd null_input = open_checked("/dev/null", O_RDONLY);
    plan.stdin_fd = setup.stdin_closed ? -1 : null_input.get();
    standard_output output(setup.output);
    plan.stdout_fd = output.child_fd();
    pipe_ends err_pipe = make_pipe();
    plan.stderr_fd = err_pipe.write.get();

    std::optional<failing_stdout_close> stdout_close;
    if (setup.stdout_close_fails) plan.stdout_close = &stdout_close.emplace();
    std::optional<call_failer> failer;
    if (setup.failing != failing_call::none) {
        const auto pair_file = std::filesystem::canonical(directory.path()) / pair_file_name;
        plan.failer = &failer.emplace(setup.failing, setup.failing_errno, pair_file.string());
    }

    const directory_state before = state_of(directory.path(), setup.file);
    const pid_t child = start_program(command, plan);
    if (failer) failer->supervise();
    // Only the child holds the write ends now, so the pipes end when it does.
    output.close_child_end();
    err_pipe.write.reset();
    null_input.reset();

    run_outcome outcome;
    {
        std::optional<fifo_writer> writer;
        if (setup.file == pair_file_kind::fifo) {
            writer.emplace(directory.path() / pair_file_name, content, setup);
        }
        collect(child, output.pipe_fd(), err_pipe.read.get(), outcome);
    }
    if (setup.output == output_kind::file) outcome.out = output.file_contents();
    expect_untouched(directory.path(), setup, content, before);
    return outcome;
}

run_outcome run_quendral(std::string_view content, const run_setup& setup) {
    return run_quendral(file_pieces{{std::string(content), 1}}, setup);
}

}  // namespace quendral::e2e
