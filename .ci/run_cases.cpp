// .ci/check-identity's runner: starts one program on each case folder named on standard input
// (NUL-terminated paths), a few at a time, and writes each run's outcome beside its tmpfile.
//
//   run_cases TAG JOBS WORD...
//
// WORD... is the command (a start-quendral file's words: an emulator's, then the program). Each
// run has that folder as its directory, an empty environment and /dev/null as input; its
// standard output and error go to TAG.out and TAG.err there, and TAG.record gets
//
//   == FOLDER: status STATUS
//   -- out
//   <standard output>
//   -- err
//   <standard error>
//
// STATUS is the exit status, or 128 and the signal's number for a run a signal ended, as a shell
// says it. One process started per case, and no shell: starting `sh`, `env` and two `cat`s for
// each of some 5,000 cases cost five times the runs themselves.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "run_cases: " << what << ": " << std::strerror(errno) << '\n';
    std::exit(1);
}

// In the child: becomes the run of `words` in `folder`. Only calls that are safe after fork.
[[noreturn]] void become_run(const std::string& folder, const std::string& tag,
                             char* const* words) {
    static char* const no_environment[] = {nullptr};
    const std::string out = tag + ".out";
    const std::string err = tag + ".err";
    if (chdir(folder.c_str()) != 0) _exit(1);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (input < 0 || output < 0 || errors < 0) _exit(1);
    if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0) _exit(1);
    execve(words[0], words, no_environment);
    static constexpr char cannot_start[] = "run_cases: the command cannot start\n";
    [[maybe_unused]] const auto written = write(2, cannot_start, sizeof cannot_start - 1);
    _exit(127);
}

std::string contents_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_record(const std::string& folder, const std::string& tag, int wait_status) {
    const int status =
        WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    const std::string name = folder.substr(folder.find_last_of('/') + 1);
    std::ostringstream record;
    record << "== " << name << ": status " << status << "\n-- out\n"
           << contents_of(folder + "/" + tag + ".out") << "-- err\n"
           << contents_of(folder + "/" + tag + ".err");
    std::ofstream file(folder + "/" + tag + ".record", std::ios::binary | std::ios::trunc);
    file << record.str();
    if (!file.flush()) fail("cannot write " + folder + "/" + tag + ".record");
}

}  // namespace

int main(int argc, char** argv) {
    unsigned jobs = 0;
    if (argc < 4 ||
        std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), jobs).ec != std::errc{} ||
        jobs == 0) {
        std::cerr << "usage: run_cases TAG JOBS WORD... <NUL-terminated case folders\n";
        return 2;
    }
    const std::string tag = argv[1];
    char* const* words = argv + 3;
    std::map<pid_t, std::string> running;
    const auto wait_for_one = [&] {
        int wait_status = 0;
        const pid_t pid = wait(&wait_status);
        if (pid < 0) fail("wait");
        const auto run = running.find(pid);
        if (run == running.end()) return;
        write_record(run->second, tag, wait_status);
        running.erase(run);
    };
    std::string folder;
    while (std::getline(std::cin, folder, '\0')) {
        while (running.size() >= jobs) wait_for_one();
        const pid_t pid = fork();
        if (pid < 0) fail("fork");
        if (pid == 0) become_run(folder, tag, words);
        running.emplace(pid, folder);
    }
    while (!running.empty()) wait_for_one();
}
